#!/usr/bin/env bash
# Runs the demo: installs what is missing, builds, assembles the program
# folder (build/program), starts the stand-in community server and the
# static-content stand-in on 127.0.0.1, and starts the client in the program
# folder: in a window when a display is there, else on SDL's offscreen driver,
# running until interrupted (Ctrl-C or SIGTERM). The stand-ins stop when the
# client ends; the client's exit code is the script's.
#
#   tools/run.sh                 build and run
#   ORV_BUILD_DIR=dir tools/run.sh   another build folder (default build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${ORV_BUILD_DIR:-build}"
program="$build/program"
server_files="$build/server"
logs="$build/run-logs"

pids=()
stop_standins() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_standins EXIT

build_all() {
  tools/install-deps.sh
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" -j "$(nproc)" --target program orvine-community-server orv-standin
}

# start_standin NAME LINE-PATTERN COMMAND...: starts a stand-in on a free
# port and sets standin_port to the port it reports.
start_standin() {
  local name="$1" pattern="$2"
  shift 2
  mkdir -p "$logs"
  "$@" >"$logs/$name.log" 2>&1 &
  pids+=("$!")
  local tries=0 port=""
  while [ -z "$port" ]; do
    port="$(sed -n "s/.*$pattern\([0-9][0-9]*\).*/\1/p" "$logs/$name.log" 2>/dev/null | head -1 || true)"
    [ -n "$port" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "run: $name did not start:" >&2; cat "$logs/$name.log" >&2; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && { echo "run: $name gave no port" >&2; exit 1; }
    sleep 0.1
  done
  standin_port="$port"
}

# Writes the program folder's deploy.ini for the stand-ins' ports.
write_deploy_ini() {
  local community_port="$1" web_port="$2"
  cat >"$program/deploy.ini" <<INI
# Written by tools/run.sh for the stand-ins it started.
community_host = 127.0.0.1
community_port = $community_port
web_host = 127.0.0.1:$web_port
static_host = 127.0.0.1:$web_port
INI
}

run_client() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
    echo "run: no display; the client runs on SDL's offscreen driver until interrupted"
  fi
  (cd "$program" && exec ./Orvine "$@") &
  local client=$!
  # Ctrl-C or SIGTERM to this script closes the client's window.
  trap 'kill -TERM "$client" 2>/dev/null || true' INT TERM
  local code=0
  wait "$client" || code=$?
  # A trapped signal ends the first wait early; the client is still ending.
  if kill -0 "$client" 2>/dev/null; then
    code=0
    wait "$client" || code=$?
  fi
  trap - INT TERM
  return "$code"
}

build_all
start_standin community 'community server on 127.0.0.1:' \
  "$build/tools/community-server/orvine-community-server" --port 0
community_port="$standin_port"
start_standin static 'listening on 127.0.0.1:' "$build/tools/standin/orv-standin" --root "$server_files" --port 0
web_port="$standin_port"
echo "run: community server on 127.0.0.1:$community_port, static content on 127.0.0.1:$web_port"
write_deploy_ini "$community_port" "$web_port"
code=0
run_client "$@" || code=$?
echo "run: client ended with code $code; stopping the stand-ins"
exit "$code"
