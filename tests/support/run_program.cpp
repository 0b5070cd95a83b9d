/*
 * Runs a program in a child process and collects its standard output and error through one pipe.
 * Both public functions use runUntil and differ in when it stops waiting and which signal it then
 * sends. A run whose pipe cannot be made returns the default result, with status -1.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace defgen::test {

namespace {

enum class Ending { TerminateAtFinalLine, WaitForExit };

ProgramRun runUntil(const std::string& program, const std::vector<std::string>& args, const std::string& working_dir,
                    Ending ending) {
  ProgramRun run;
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) return run;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fd[1], 1);
    dup2(pipe_fd[1], 2);
    close(pipe_fd[0]);
    close(pipe_fd[1]);
    // Comes before execv, so a relative program path is looked up from working_dir.
    if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  // While the parent held this end open, read would never report the end of output.
  close(pipe_fd[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  char chunk[4096];
  const auto waiting = [&] {
    // Searches all output so far, so a sequence split between two reads is still found.
    return ending == Ending::WaitForExit || run.output.find("\x1b[0m\n") == std::string::npos;
  };
  while (waiting() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{pipe_fd[0], POLLIN, 0};
    // The short timeout lets a silent program still meet the deadline.
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(pipe_fd[0], chunk, sizeof chunk);
    if (n <= 0) break;
    run.output.append(chunk, size_t(n));
  }
  // A program that has exited stays a zombie until waited for: the signal
  // reaches no one then.
  kill(pid, ending == Ending::WaitForExit ? SIGKILL : SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  // Collects what was printed after the last read, such as during shutdown.
  while (true) {
    ssize_t n = read(pipe_fd[0], chunk, sizeof chunk);
    if (n <= 0) break;
    run.output.append(chunk, size_t(n));
  }
  close(pipe_fd[0]);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.ended_by_signal = true;
  return run;
}

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& working_dir) {
  return runUntil(program, args, working_dir, Ending::TerminateAtFinalLine);
}

ProgramRun runProgramToExit(const std::string& program, const std::vector<std::string>& args,
                            const std::string& working_dir) {
  return runUntil(program, args, working_dir, Ending::WaitForExit);
}

std::string greenLine() { return "\x1b[32mSuccessful completed !\x1b[0m\n"; }

std::string redLine(const std::string& message) { return "\x1b[31m" + message + "\x1b[0m\n"; }

}  // namespace defgen::test
