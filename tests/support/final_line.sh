# Sourced by the scripts that run a generator program the way a user does.
#
# end_at_final_line OUT PID [LIMIT]: waits until OUT holds the final line (it
# ends with the colour reset) or PID has exited, for at most LIMIT seconds
# of real time (600 by default: a loaded machine can stall a program for a
# long while, and the test's own timeout bounds the whole run); then ends
# PID with SIGTERM and returns its exit status. Without a final line it says
# on standard error why: the program ended first (and how), or the time ran
# out.
end_at_final_line() {
  local out=$1 pid=$2 limit=${3:-600} start=$SECONDS ended= status
  while ! grep -q $'\x1b\\[0m' "$out"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      ended=1
      break
    fi
    [ $((SECONDS - start)) -ge "$limit" ] && break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  if ! grep -q $'\x1b\\[0m' "$out"; then
    if [ -n "$ended" ]; then
      echo "no final line: the program ended first, exit status $status" >&2
    else
      echo "no final line within $limit s" >&2
    fi
  fi
  return "$status"
}
