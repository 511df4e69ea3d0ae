#!/usr/bin/env bash
# Reports the memory the client holds with all its child processes (the web
# engine's helpers among them) at three points of a run under an X server of
# its own (Xvfb): the login screen, the main UI after logging in as "demo",
# and the demo home. It builds and starts the demo with tools/run.sh, drives
# the client's window with xdotool (clicks and keys, as a person would), and
# prints one line per point: resident memory (RSS) summed over the processes,
# their proportional share (PSS, which counts shared pages once) and the
# processes counted. The client and the stand-ins end with the script.
#
#   tools/rss-report.sh             build, run and report
#   ORV_BUILD_DIR=dir tools/rss-report.sh   another build folder (default build)
#   ORV_RSS_SHOTS=dir tools/rss-report.sh   also saves a screenshot of each
#       point (login.png, main-UI.png, home.png) in dir
#   tools/rss-report.sh --help      prints this and starts nothing
# Needs Xvfb, xdotool and ImageMagick (tools/install-deps.sh installs them).
set -euo pipefail
case "${1:-}" in
  -h | --help)
    sed -n '2,/^set -euo pipefail/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
    exit 0
    ;;
esac
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${ORV_BUILD_DIR:-build}"
logs="$build/run-logs"
work="$(mktemp -d)"
xvfb_pid=""
run_pid=""

finish() {
  if [ -n "$run_pid" ]; then
    kill -TERM "$run_pid" 2>/dev/null || true
    wait "$run_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

# wait_for SECONDS COMMAND...: runs the command every 0.2 s until it succeeds;
# fails after SECONDS.
wait_for() {
  local limit=$(($1 * 5))
  shift
  local tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -gt "$limit" ] && return 1
    sleep 0.2
  done
}

# The process and all its descendants, one id a line.
tree_of() {
  local pid="$1" child
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree_of "$child"; done
}

# memory_of PID: "RSS_KB PSS_KB COUNT NAMES" over the process tree.
memory_of() {
  local rss=0 pss=0 count=0 names="" pid value
  for pid in $(tree_of "$1"); do
    [ -r /proc/"$pid"/status ] || continue
    value="$(awk '/^VmRSS:/ {print $2}' /proc/"$pid"/status 2>/dev/null || true)"
    [ -n "$value" ] || continue
    rss=$((rss + value))
    value="$(awk '/^Pss:/ {print $2}' /proc/"$pid"/smaps_rollup 2>/dev/null || echo 0)"
    pss=$((pss + ${value:-0}))
    count=$((count + 1))
    names="$names $(cat /proc/"$pid"/comm 2>/dev/null || true)"
  done
  echo "$rss $pss $count$names"
}

# settled PID: true once the tree's RSS moved by less than 2 MB over 2 s.
settled() {
  local before after
  before="$(memory_of "$1" | cut -d' ' -f1)"
  sleep 2
  after="$(memory_of "$1" | cut -d' ' -f1)"
  [ $((after > before ? after - before : before - after)) -lt 2048 ]
}

report() {
  local point="$1" rss pss count names
  wait_for 60 settled "$client" || true
  read -r rss pss count names < <(memory_of "$client")
  if [ -n "${ORV_RSS_SHOTS:-}" ]; then
    mkdir -p "$ORV_RSS_SHOTS"
    import -window root "$ORV_RSS_SHOTS/$(echo "$point" | tr ' ' -).png" || true
  fi
  printf '%-12s RSS %4d MB  PSS %4d MB  in %d processes (%s)\n' "$point" $((rss / 1024)) $((pss / 1024)) \
    "$count" "$names"
}

# The colour of the pixel in the middle of the client's window.
centre_colour() {
  import -window "$window" -crop "1x1+$((width / 2))+$((height / 2))" -depth 8 txt:- 2>/dev/null | tail -1 |
    awk '{print $3}'
}

# The client's window, and its size as "WIDTHxHEIGHT".
window_size() {
  xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: *//p'
}

command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || {
  echo "rss-report: needs Xvfb, xdotool and ImageMagick" >&2
  exit 1
}
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_for 30 test -s "$work/display" || {
  echo "rss-report: Xvfb did not start" >&2
  exit 1
}
export DISPLAY=":$(head -1 "$work/display")"
mkdir -p "$logs"
echo "rss-report: X display $DISPLAY; building and starting the demo (log: $logs/rss-report-run.log)"
tools/run.sh >"$logs/rss-report-run.log" 2>&1 &
run_pid=$!

client_pid() {
  local child
  for child in $(cat /proc/"$run_pid"/task/*/children 2>/dev/null); do
    if [ "$(cat /proc/"$child"/comm 2>/dev/null)" = Orvine ]; then
      client="$child"
      return 0
    fi
  done
  return 1
}
wait_for 1800 client_pid || {
  echo "rss-report: the client did not start (see $logs/rss-report-run.log)" >&2
  exit 1
}
window="$(xdotool search --sync --pid "$client" --onlyvisible --name . | head -1)"
login_size="$(window_size)"
report "login"

# The user-name box, the password box (Tab) and Return, as in the README.
xdotool mousemove --window "$window" 160 195 click 1
xdotool type --delay 50 demo
xdotool key Tab
xdotool type --delay 50 secret
xdotool key Return
main_ui() { [ "$(window_size)" != "$login_size" ]; }
wait_for 60 main_ui || {
  echo "rss-report: the main UI did not open" >&2
  exit 1
}
report "main UI"

# "回到我的家" at the bottom of the friends panel on the left; the home
# scene then takes the middle of the window, where the welcome card was.
width="$(window_size | cut -dx -f1)"
height="$(window_size | cut -dx -f2)"
card="$(centre_colour)"
xdotool mousemove --window "$window" 125 $((height - 32)) click 1
in_home() { [ "$(centre_colour)" != "$card" ]; }
wait_for 60 in_home || {
  echo "rss-report: the home did not open" >&2
  [ -n "${ORV_RSS_SHOTS:-}" ] && import -window root "$ORV_RSS_SHOTS/no-home.png"
  exit 1
}
report "home"
