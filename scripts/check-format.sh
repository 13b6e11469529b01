#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format says,
# with the clang-format of Debian's clang-format-14 package (another version formats
# some constructs differently), and every JavaScript file as .prettierrc.json says, with
# Prettier, and that ESLint finds nothing in it (web/lint/eslint.config.mjs). Prettier and
# ESLint come from npm, pinned by web/lint/package-lock.json, installed once in the cache
# (scripts/lib.sh). With --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh npm
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
mapfile -t scripts < <(git ls-files '*.js' '*.mjs')
# ESLint finds its plugins beside its configuration: the cache's modules, linked there.
ln -sfn "$(vornitch_npm_modules web/lint)" web/lint/node_modules
bin=web/lint/node_modules/.bin
if [[ "${1:-}" == "--fix" ]]; then
    clang-format-14 -i "${files[@]}"
    "$bin/prettier" --log-level warn --write "${scripts[@]}"
    "$bin/eslint" --config web/lint/eslint.config.mjs --fix "${scripts[@]}"
else
    clang-format-14 --dry-run -Werror "${files[@]}"
    echo "formatting: ${#files[@]} files as .clang-format says"
    "$bin/prettier" --log-level warn --check "${scripts[@]}"
    echo "formatting: ${#scripts[@]} JavaScript files as .prettierrc.json says"
    "$bin/eslint" --config web/lint/eslint.config.mjs --max-warnings 0 "${scripts[@]}"
    echo "linting: ${#scripts[@]} JavaScript files, nothing found"
fi
