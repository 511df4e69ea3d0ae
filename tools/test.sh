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
orv_tool=test
source tools/build-setup.sh
jobs="$orv_jobs"

run_ctest() {  # run_ctest DIR [ctest args...]
  local dir="$1"
  shift
  # No rerun: a test that fails now and then is a fault to find, not to hide.
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300 "$@"
}

orv_build build -- all
run_ctest build

if [ "$ci" = 1 ]; then
  echo "== ASan + UBSan (threaded and parser tests)"
  orv_build build-asan -DORV_SANITIZE=address -DORV_BENCH=OFF -- tests-asan
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan -L ':asan'

  echo "== TSan (threaded tests)"
  orv_build build-tsan -DORV_SANITIZE=thread -DORV_BENCH=OFF -- tests-tsan
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_ctest build-tsan -L ':tsan'

  echo "== fuzzers (ASan + UBSan, a short run each)"
  orv_build build-fuzz -DORV_FUZZ=ON -DORV_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -- fuzzers
  seconds="${ORV_FUZZ_SECONDS:-10}"
  for f in build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name="$(basename "$f")"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
    echo "-- $name (${seconds}s)"
    # A per-input limit, so an input that hangs fails the run instead of
    # outliving it (libFuzzer's own limit is 20 minutes an input).
    "$f" -max_total_time="$seconds" -timeout=10 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>"build-fuzz/$name.log" \
      || { tail -50 "build-fuzz/$name.log"; exit 1; }
  done

  echo "== format of changed C++ files"
  tools/check-format.sh
fi
