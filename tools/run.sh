#!/usr/bin/env bash
# Runs the demo: installs what is missing, builds, assembles the program
# folder (build/program), starts the stand-in community server and the
# static-content stand-in on 127.0.0.1, and starts the client in the program
# folder: in a window when a display is there, else on SDL's offscreen driver,
# running until interrupted (Ctrl-C or SIGTERM). The stand-ins stop when the
# client ends; the client's exit code is the script's (the updater's, when
# it ended before starting a client).
#
#   tools/run.sh                 build and run
#   ORV_BUILD_DIR=dir tools/run.sh   another build folder (default build)
#   ORV_JOBS=n tools/run.sh          build with n jobs (default: every core)
#   ORV_UPDATE_DEMO=1 tools/run.sh   an update is waiting: the static-content
#       stand-in serves a newer demo content (content/update-demo), and the
#       updater Wendrel runs first in a fresh copy of the program folder
#       (build/update-demo/program), shows its status, applies the update and
#       starts the client; a second client in build/program joins it too
#   ORV_CROWD=n tools/run.sh     n visitors (1 to 500; tools/crowd) log in and
#       run about the demo user's home, for trying a full home
#   tools/run.sh ARGS...         ARGS go to the client (words such as
#       "acc demo MD5"; the client takes no options, so a word that starts
#       with "-" is refused)
#   tools/run.sh --help          prints this and starts nothing
# The stand-ins log every connection, login and request to build/run-logs/.
# They know the demo's two users, "demo" (password "secret") and "guest"
# (password "secret2"), who are friends of each other.
# The stand-ins' ports go into deploy.ini of build/program (and of the update
# demo's copy), so a second client started there joins the demo; the run
# prints that command.
# One demo runs from a build folder at a time: a second tools/run.sh while it
# runs refuses, naming the running one (its deploy.ini and logs are in use; a
# second client joins it as the README says, or ORV_BUILD_DIR runs another).
set -euo pipefail
case "${1:-}" in
  -h | --help)
    sed -n '2,/^set -euo pipefail/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
    exit 0
    ;;
esac
for arg in "$@"; do
  if [[ "$arg" == -* ]]; then
    echo "run: unknown option '$arg' (tools/run.sh --help shows the usage)" >&2
    exit 2
  fi
done
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
orv_tool=run
source tools/build-setup.sh
build="${ORV_BUILD_DIR:-build}"
program="$build/program"
server_files="$build/server"
logs="$build/run-logs"
update_demo="${ORV_UPDATE_DEMO:-0}"
crowd="${ORV_CROWD:-0}"
lock="$build/run.lock"

# NAME:PASSWORD:ID of the users both stand-ins know.
demo_users=(demo:secret:1001 guest:secret2:1002)
user_args=()
for user in "${demo_users[@]}"; do user_args+=(--user "$user"); done

pids=()
stop_standins() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap stop_standins EXIT

# Holds the build folder's lock for as long as this script runs (fd 8, which
# its children do not keep), or refuses naming the demo that holds it.
claim_build_folder() {
  mkdir -p "$build"
  exec 8>>"$lock"
  if ! flock -n 8; then
    echo "run: a demo already runs from $build ($(cat "$lock" 2>/dev/null || true)); end it first, or start a second client as the README says" >&2
    exit 1
  fi
  echo "process $$, starting" >"$lock"
}

# What a refused second run names.
describe_demo() {
  echo "process $$, community server on 127.0.0.1:$community_port, static content on 127.0.0.1:$web_port, since $(date +%H:%M:%S)" >"$lock"
}

build_all() {
  orv_build "$build" -- program orvine-community-server orv-standin update-demo orvine-crowd
}

# The crowd's visitors become users of both stand-ins.
add_crowd_users() {
  [ "$crowd" = 0 ] && return
  local arg
  for arg in $("$build/tools/crowd/orvine-crowd" --visitors "$crowd" --print-users); do user_args+=("$arg"); done
}

start_crowd() {
  [ "$crowd" = 0 ] && return
  "$build/tools/crowd/orvine-crowd" --port "$community_port" --visitors "$crowd" >"$logs/crowd.log" 2>&1 8>&- &
  pids+=("$!")
  echo "run: $crowd visitors run about the home of user 1001 (log in $logs/crowd.log)"
}

# start_standin NAME LINE-PATTERN COMMAND...: starts a stand-in on a free
# port and sets standin_port to the port it reports.
start_standin() {
  local name="$1" pattern="$2"
  shift 2
  mkdir -p "$logs"
  # Emptied here, not by the background start: the port is read from this
  # file at once, and a previous run's line must not be taken for it.
  : >"$logs/$name.log"
  "$@" >"$logs/$name.log" 2>&1 8>&- &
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

# Writes deploy.ini for the stand-ins' ports into the program folder the
# demo runs from and into build/program, where the README starts a second
# client (the update demo runs from its own copy of the folder).
write_deploy_ini() {
  local community_port="$1" web_port="$2" folder
  for folder in "$program" "$build/program"; do
    cat >"$folder/deploy.ini" <<INI
# Written by tools/run.sh for the stand-ins it started.
community_host = 127.0.0.1
community_port = $community_port
web_host = 127.0.0.1:$web_port
static_host = 127.0.0.1:$web_port
INI
  done
}

use_offscreen_without_display() {
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
    echo "run: no display; the client runs on SDL's offscreen driver until interrupted"
  fi
}

# wait_child PID: waits until the child has ended and sets child_code to its
# exit code. A trapped signal ends a wait early while the child is still
# ending, so the wait goes on as long as it lives.
wait_child() {
  local pid="$1"
  child_code=0
  wait "$pid" || child_code=$?
  while kill -0 "$pid" 2>/dev/null; do
    child_code=0
    wait "$pid" || child_code=$?
  done
}

run_client() {
  use_offscreen_without_display
  (cd "$program" && exec ./Orvine "$@") 8>&- &
  local client=$!
  # Ctrl-C or SIGTERM to this script closes the client's window.
  trap 'kill -TERM "$client" 2>/dev/null || true' INT TERM
  wait_child "$client"
  trap - INT TERM
  return "$child_code"
}

# The update demo runs in a fresh copy of the program folder, so every run
# finds the update waiting; the static-content stand-in serves the newer content.
prepare_update_demo() {
  program="$build/update-demo/program"
  server_files="$build/update-demo/server"
  rm -rf "$program"
  cp -a "$build/program" "$program"
  echo "run: an update is waiting on the static-content stand-in; Wendrel runs first in $program"
}

# Wendrel brings the program folder up to date and starts the client itself
# (without a display it prints its status lines). It runs in a process group
# of its own, which the client it starts joins: the script waits for that
# group and passes Ctrl-C or SIGTERM on to it.
run_updater_then_client() {
  use_offscreen_without_display
  set -m
  (cd "$program" && exec ./Wendrel) 8>&- &
  local group=$!
  set +m
  trap 'interrupted=1; kill -TERM -- "-$group" 2>/dev/null || true' INT TERM
  wait_child "$group"
  local code="$child_code"
  if [ "$code" -eq 0 ]; then
    client_started=1
    echo "run: Wendrel applied the update and started the client; Ctrl-C ends it"
    while kill -0 -- "-$group" 2>/dev/null; do sleep 0.2; done
  elif [ "$interrupted" = 1 ]; then
    echo "run: interrupted while Wendrel ran (code $code), before any client started"
  else
    echo "run: Wendrel ended with code $code, before any client started"
  fi
  trap - INT TERM
  return "$code"
}

claim_build_folder
build_all
add_crowd_users
if [ "$update_demo" = 1 ]; then prepare_update_demo; fi
start_standin community 'community server on 127.0.0.1:' \
  "$build/tools/community-server/orvine-community-server" --port 0 "${user_args[@]}"
community_port="$standin_port"
start_standin static 'listening on 127.0.0.1:' "$build/tools/standin/orv-standin" --root "$server_files" --port 0 \
  "${user_args[@]}"
web_port="$standin_port"
echo "run: community server on 127.0.0.1:$community_port, static content on 127.0.0.1:$web_port (logs in $logs)"
write_deploy_ini "$community_port" "$web_port"
describe_demo
start_crowd
echo "run: a second client joins as the README says: (cd $build/program && ./Orvine)"
code=0
# Whether a client ran, and whether Ctrl-C or SIGTERM came: the last line
# speaks of the client's end only when there was one.
client_started=0
interrupted=0
if [ "$update_demo" = 1 ]; then
  run_updater_then_client || code=$?
else
  client_started=1
  run_client "$@" || code=$?
fi
if [ "$client_started" = 1 ]; then
  echo "run: client ended with code $code; stopping the stand-ins"
else
  echo "run: stopping the stand-ins"
fi
exit "$code"
