#!/usr/bin/env bash
# Checks clang-format on the C++ files changed by the last commit (or against BASE).
#   tools/check-format.sh               the files changed since HEAD~1
#   BASE=main tools/check-format.sh     the files changed since main
#   tools/check-format.sh --help        prints this and does nothing else
set -euo pipefail
case "${1:-}" in
  "") ;;
  -h | --help)
    sed -n '2,/^set -euo pipefail/{/^#/s/^# \{0,1\}//p}' "${BASH_SOURCE[0]}"
    exit 0
    ;;
  *)
    echo "check-format: unknown argument '$1' (tools/check-format.sh --help shows the usage)" >&2
    exit 2
    ;;
esac
cd "$(dirname "${BASH_SOURCE[0]}")/.."
base="${BASE:-HEAD~1}"
git rev-parse --verify -q "$base" >/dev/null || exit 0
mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
