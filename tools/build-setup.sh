# Sourced by tools/run.sh and tools/test.sh, from the checkout's top folder, so
# both build the same way: ORV_JOBS (default: every core) compile jobs, the
# compiler cache shared between clones, and the packages installed first.
# Callers set orv_tool to their own name for the messages.
orv_jobs="${ORV_JOBS:-$(nproc)}"
if ! [[ "$orv_jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "$orv_tool: ORV_JOBS must be a number of jobs, 1 or more (it is '$orv_jobs')" >&2
  exit 2
fi
# Compiler cache entries are keyed on paths relative to the checkout, so a fresh
# clone in another folder reuses what earlier builds on this machine compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

tools/install-deps.sh

# orv_build DIR [CMAKE-ARGS...] -- TARGET...: configures DIR and builds the targets.
orv_build() {
  local dir="$1" args=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    args+=("$1")
    shift
  done
  shift
  cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
  cmake --build "$dir" -j "$orv_jobs" --target "$@"
}
