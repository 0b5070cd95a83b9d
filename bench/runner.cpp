// Runs whole commands side by side, round after round, and prints the
// medians of their wall time, peak memory (maximum resident set) and CPU
// time, with ratios between them. Interleaving the commands in one run
// makes the ratios hold on a shared, noisy machine where absolute times do
// not.
//
//   defgen_runner [--runs N] [--title TEXT] [--ratio A/B]... \
//       --- name=A [cpus=LIST] [runs=N] [line] COMMAND ARG... \
//       --- name=B ...
//
// `line`: the command is a generator run that prints one final line and then
// waits for SIGTERM; its time ends when the line is read, it is then sent
// SIGTERM, and the line must be the green success line. Other commands run
// to their end and must exit with status 0. `cpus=0-3` (or `0,2,4`) pins the
// command to those CPUs, as taskset does. `--ratio A/B` prints A's figures
// divided by B's.
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

namespace {

constexpr const char* kSuccessLine = "\x1b[32mSuccessful completed !\x1b[0m";

struct Contender {
  std::string name;
  std::vector<std::string> argv;
  std::vector<int> cpus;  // empty: every CPU
  bool until_line = false;
  int runs = 0;           // 0: the common count
  std::vector<double> wall, cpu, peak_mib;
};

struct Sample {
  double wall = 0, cpu = 0, peak_mib = 0;
};

[[noreturn]] void die(const std::string& text) {
  std::fprintf(stderr, "defgen_runner: %s\n", text.c_str());
  std::exit(1);
}

std::vector<int> parseCpus(const std::string& list) {
  std::vector<int> cpus;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t comma = list.find(',', pos);
    std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    size_t dash = item.find('-');
    int lo = std::atoi(item.c_str());
    int hi = dash == std::string::npos ? lo : std::atoi(item.c_str() + dash + 1);
    for (int c = lo; c <= hi; ++c) cpus.push_back(c);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return cpus;
}

double seconds(const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; }

Sample runOnce(const Contender& c) {
  int out[2];
  if (pipe(out) != 0) die("pipe failed");
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) die("fork failed");
  if (pid == 0) {
    if (!c.cpus.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : c.cpus) CPU_SET(cpu, &set);
      if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
    }
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : c.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char chunk[4096];
  auto end = start;
  bool have_line = false;
  for (;;) {
    ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got <= 0) break;
    output.append(chunk, size_t(got));
    if (c.until_line && output.find('\n') != std::string::npos) {
      end = std::chrono::steady_clock::now();
      have_line = true;
      kill(pid, SIGTERM);
      break;
    }
  }
  close(out[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!have_line) end = std::chrono::steady_clock::now();
  if (c.until_line) {
    std::string line = output.substr(0, output.find('\n'));
    if (!have_line || line != kSuccessLine) die(c.name + " did not end green: " + line);
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    die(c.name + " failed (status " + std::to_string(status) + "): " + output);
  }
  Sample s;
  s.wall = std::chrono::duration<double>(end - start).count();
  s.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  s.peak_mib = double(usage.ru_maxrss) / 1024.0;
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

const Contender& find(const std::vector<Contender>& all, const std::string& name) {
  for (const Contender& c : all) {
    if (c.name == name) return c;
  }
  die("no command named " + name);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::string title;
  std::vector<std::string> ratios;
  std::vector<Contender> contenders;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "---") != 0; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (arg == "--title" && i + 1 < argc) title = argv[++i];
    else if (arg == "--ratio" && i + 1 < argc) ratios.push_back(argv[++i]);
    else die("unknown option " + arg);
  }
  while (i < argc) {
    ++i;  // past "---"
    Contender c;
    for (; i < argc && std::strcmp(argv[i], "---") != 0; ++i) {
      std::string arg = argv[i];
      if (!c.argv.empty()) c.argv.push_back(arg);
      else if (arg.starts_with("name=")) c.name = arg.substr(5);
      else if (arg.starts_with("cpus=")) c.cpus = parseCpus(arg.substr(5));
      else if (arg.starts_with("runs=")) c.runs = std::atoi(arg.c_str() + 5);
      else if (arg == "line") c.until_line = true;
      else c.argv.push_back(arg);
    }
    if (c.argv.empty()) die("a command is missing after ---");
    if (c.name.empty()) c.name = c.argv[0];
    if (c.runs == 0) c.runs = runs;
    contenders.push_back(std::move(c));
  }
  if (contenders.empty()) die("usage: defgen_runner [--runs N] [--ratio A/B]... --- name=A [cpus=L] [line] CMD...");

  // Round after round, each command once per round; one unmeasured round
  // first warms the page cache and the binaries.
  int rounds = 0;
  for (const Contender& c : contenders) rounds = std::max(rounds, c.runs);
  for (int round = -1; round < rounds; ++round) {
    for (Contender& c : contenders) {
      if (round >= c.runs) continue;
      if (round < 0 && c.runs < runs) continue;  // costly commands skip the warm-up
      Sample s = runOnce(c);
      if (round < 0) continue;
      c.wall.push_back(s.wall);
      c.cpu.push_back(s.cpu);
      c.peak_mib.push_back(s.peak_mib);
    }
  }

  if (!title.empty()) std::printf("%s\n", title.c_str());
  std::printf("  %-14s %5s %9s %9s %10s %9s\n", "command", "runs", "wall s", "cpu s", "peak MiB", "range s");
  for (const Contender& c : contenders) {
    auto [lo, hi] = std::minmax_element(c.wall.begin(), c.wall.end());
    std::printf("  %-14s %5zu %9.3f %9.3f %10.1f %4.2f-%.2f\n", c.name.c_str(), c.wall.size(), median(c.wall),
                median(c.cpu), median(c.peak_mib), *lo, *hi);
  }
  for (const std::string& ratio : ratios) {
    size_t slash = ratio.find('/');
    if (slash == std::string::npos) die("a ratio is A/B: " + ratio);
    const Contender& a = find(contenders, ratio.substr(0, slash));
    const Contender& b = find(contenders, ratio.substr(slash + 1));
    std::printf("  %-24s time %6.2f   memory %6.2f\n", ratio.c_str(), median(a.wall) / median(b.wall),
                median(a.peak_mib) / median(b.peak_mib));
  }
  std::fflush(stdout);
  return 0;
}
