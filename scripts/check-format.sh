#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format says,
# with the clang-format of Debian's clang-format-14 package (another version formats
# some constructs differently). With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [[ "${1:-}" == "--fix" ]]; then
    clang-format-14 -i "${files[@]}"
else
    clang-format-14 --dry-run -Werror "${files[@]}"
    echo "formatting: ${#files[@]} files as .clang-format says"
fi
