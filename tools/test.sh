#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   tools/test.sh              the normal build and the whole suite
#   tools/test.sh --ci         also the ASan+UBSan and TSan builds, the fuzzers and the format check
#   tools/test.sh --help       prints this and does nothing else
#   ORV_JOBS=n tools/test.sh   at most n compile jobs and n tests at once (default: every core)
set -euo pipefail
ci=0
case "${1:-}" in
  "") ;;
  --ci) ci=1 ;;
  -h | --help)
    sed -n '2,/^set -euo pipefail/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
    exit 0
    ;;
  *)
    echo "test: unknown argument '$1' (tools/test.sh --help shows the usage)" >&2
    exit 2
    ;;
esac
if [ $# -gt 1 ]; then
  echo "test: unexpected argument '$2' (tools/test.sh --help shows the usage)" >&2
  exit 2
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${ORV_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "test: ORV_JOBS must be a number of jobs, 1 or more (it is '$jobs')" >&2
  exit 2
fi
# Compiler cache entries are keyed on paths relative to the checkout, so a fresh
# clone in another folder reuses what earlier builds on this machine compiled.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

tools/install-deps.sh

build() {  # build DIR TARGET CMAKE-ARGS...
  local dir="$1" target="$2"
  shift 2
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --target "$target" -j "$jobs"
}

run_ctest() {  # run_ctest DIR [ctest args...]
  local dir="$1"
  shift
  # No rerun: a test that fails now and then is a fault to find, not to hide.
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 "$@"
}

build build all
run_ctest build

if [ "$ci" = 1 ]; then
  echo "== ASan + UBSan (threaded and parser tests)"
  build build-asan tests-asan -DORV_SANITIZE=address -DORV_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan -L ':asan'

  echo "== TSan (threaded tests)"
  build build-tsan tests-tsan -DORV_SANITIZE=thread -DORV_BENCH=OFF
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build-tsan -L ':tsan'

  echo "== fuzzers (ASan + UBSan, a short run each)"
  build build-fuzz fuzzers -DORV_FUZZ=ON -DORV_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  seconds="${ORV_FUZZ_SECONDS:-10}"
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name="$(basename "$f")"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    echo "-- $name (${seconds}s)"
    "$f" -max_total_time="$seconds" -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"build-fuzz/$name.log" \
      || { tail -50 "build-fuzz/$name.log"; exit 1; }
  done

  echo "== format of changed C++ files"
  tools/check-format.sh
fi
