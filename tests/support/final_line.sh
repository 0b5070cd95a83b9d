# Sourced by the scripts that run a generator program the way a user does.
#
# end_at_final_line OUT PID: waits until OUT holds the final line (it ends
# with the colour reset), PID has exited, or a minute has passed; then ends
# PID with SIGTERM and returns its exit status.
end_at_final_line() {
  local out=$1 pid=$2
  for _ in $(seq 1 1200); do
    grep -q $'\x1b\\[0m' "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
}
