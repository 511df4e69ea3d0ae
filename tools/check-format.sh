#!/usr/bin/env bash
# Checks clang-format on the C++ files changed by the last commit (or against BASE).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
base="${BASE:-HEAD~1}"
git rev-parse --verify -q "$base" >/dev/null || exit 0
mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
