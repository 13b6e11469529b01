#!/usr/bin/env bash
# scripts/check-doc-paths.sh on small trees of its own: each case a document
# and whether the check passes it; then the tree's own documents.
#   tests/doc_paths_test.sh SOURCE WORK
set -euo pipefail
source=$1 work=$2
check=$source/scripts/check-doc-paths.sh
failed=0

# case NAME PASSES DOC-TEXT: a tree with src/platform/console.h, tools/common/spawn.h and
# docs/formats.md (with a heading "The log, and a run's description"), whose README.md is
# DOC-TEXT.
case_() {
    local name=$1 passes=$2 text=$3 tree=$work/$1 status=0
    rm -rf "$tree"
    mkdir -p "$tree/src/platform" "$tree/tools/common" "$tree/docs"
    touch "$tree/src/platform/console.h" "$tree/tools/common/spawn.h"
    printf '# Formats\n\n## The log, and a run'"'"'s description\n' >"$tree/docs/formats.md"
    printf '%s\n' "$text" >"$tree/README.md"
    [[ $name == *with-programs* ]] && mkdir -p "$tree/src/programs"
    bash "$check" "$tree" 2>"$tree.err" || status=$?
    if [[ $passes == yes && $status -ne 0 ]] || [[ $passes == no && $status -eq 0 ]]; then
        echo "FAILED: $name: expected passes=$passes, status $status: $(cat "$tree.err")" >&2
        failed=1
    fi
}

case_ from-the-root yes 'see `src/platform/console.h` and `tools/common/spawn.h`'
case_ from-an-include-root yes 'see `platform/console.h` and `common/spawn.h`'
case_ missing no 'see `src/platform/consol.h`'
case_ missing-across-a-line-end no 'see `src/platform/consol.h
and more`'
case_ glob yes 'every `src/platform/*.h`'
case_ glob-matching-nothing no 'every `src/platform/*_windows.cpp`'
case_ placeholder yes 'written to `DIR/audio.wav` and `build/data`, `~/.config/x`, `/dev/full`, `../tools/x`, `30000/1001`'
case_ in-a-code-block no $'```sh\n./scripts/run.sh --data x\n```'
case_ link yes 'the [formats](docs/formats.md)'
case_ link-to-a-heading yes 'the [log](docs/formats.md#the-log-and-a-runs-description)'
case_ link-to-a-heading-of-its-own yes $'the [log](#more)\n\n## More'
case_ broken-link no 'the [formats](docs/format.md)'
case_ link-to-no-heading no 'the [log](docs/formats.md#the-log)'
case_ web-link yes 'the [site](https://example.org/a/b)'
case_ programs-before-the-move yes 'it starts in `src/programs/vornitch/main.cpp`'
case_ programs-with-programs-there no 'it starts in `src/programs/vornitch/main.cpp`'
case_ only-programs-tolerated no 'it starts in `src/program/vornitch/main.cpp`'

bash "$check" "$source" || { echo "FAILED: the tree's own documents name paths that are not there" >&2; failed=1; }
[[ $failed -eq 0 ]] && echo "every path the documents name is there, and the check finds one that is not"
exit $failed
