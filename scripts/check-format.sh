#!/usr/bin/env bash
# Checks that every C++ file of src/, tests/, fuzz/ and bench/ is formatted
# as the checked-in .clang-format says; prints what is not and fails. Fix a
# file with `clang-format -i FILE`. Installs clang-format when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh clang-format
find src tests fuzz bench -type f \( -name '*.cc' -o -name '*.h' \) -print0 |
  sort -z | xargs -0 clang-format --dry-run -Werror
