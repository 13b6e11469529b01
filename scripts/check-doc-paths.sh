#!/usr/bin/env bash
# Checks that every path the documents name is there: README.md, DEVELOPERS.md
# and docs/*.md.
#   scripts/check-doc-paths.sh [ROOT]     ROOT: the tree to check (this one by default)
#
# A path is a word with a slash in `backquotes` (outside code blocks), a word
# beginning with ./ in a code block (./scripts/run.sh), or a link's target. A word in backquotes
# is looked for from the tree's root, then from src/ and tools/ (the code's
# include roots: `platform/console.h`); a link's target from the document's
# folder, and its #anchor among that document's headings. A * or <target> in a word stands for any name. Left out: what a
# build, a user or the system makes (build*/, ~/, $VAR/, absolute paths,
# ../ from a build folder) and words with a placeholder in capitals (DIR,
# NAME, FILE, PREFIX...). A path under src/programs/ may be missing while there is
# no src/programs/ yet, which moves of files on their way bring.
# Each missing path is named with its document; the status is 1 if any is.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

placeholders=' DIR DIR2 NAME FILE STEP PROGRAM OUT PREFIX VERSION SHA16 XXXXXXXX KEY VALUE QUERY N M K S '

# exists WORD FOLDER...: whether WORD names something from one of the folders.
exists() {
    local word=$1 folder match
    shift
    word=$(sed 's/<[^>]*>/*/g' <<<"$word")
    for folder in "$@"; do
        if [[ $word == *'*'* ]]; then
            for match in $folder/$word; do
                [[ -e $match ]] && return 0
            done
        elif [[ -e $folder/$word ]]; then
            return 0
        fi
    done
    return 1
}

# anchors DOC: the anchor of each of DOC's headings, as GitHub makes them.
anchors() {
    grep -E '^#+ ' "$1" | sed -E 's/^#+ +//' | tr '[:upper:]' '[:lower:]' |
        sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

# words DOC: "b WORD" for each word in backquotes, "l TARGET" for each link.
words() {
    awk '
        /^[ \t]*```/ { fenced = !fenced; next }
        fenced {
            for (i = 1; i <= NF; i++) if ($i ~ /^\.\/.*\//) print "b " $i
            next
        }
        { text = text " " $0 }
        END {
            rest = text
            while (match(rest, /\]\([^) ]+\)/)) {
                print "l " substr(rest, RSTART + 2, RLENGTH - 3)
                rest = substr(rest, RSTART + RLENGTH)
            }
            n = split(text, parts, "`")
            for (i = 2; i <= n; i += 2) {
                m = split(parts[i], tokens, /[ \t]+/)
                for (j = 1; j <= m; j++) print "b " tokens[j]
            }
        }' "$1"
}

missing=0
for doc in README.md DEVELOPERS.md docs/*.md; do
    [[ -f $doc ]] || continue
    while read -r kind word; do
        if [[ $kind == l ]]; then
            [[ $word == *://* || $word == mailto:* ]] && continue
            target=${word%%#*} anchor=
            [[ $word == *#* ]] && anchor=${word#*#}
            if [[ -n $target ]] && ! exists "$target" "$(dirname "$doc")"; then
                echo "$doc: no $target" >&2
                missing=1
                continue
            fi
            target=$(dirname "$doc")/$target
            [[ $word == \#* ]] && target=$doc
            if [[ -n $anchor && -f $target ]] && ! anchors "$target" | grep -qxF "$anchor"; then
                echo "$doc: no heading #$anchor in $target" >&2
                missing=1
            fi
            continue
        fi
        word=${word##*=}                       # VAR=path: the path
        word=${word#(}
        word=${word%%[,;:)]}
        word=${word#./}
        [[ $word == */* ]] || continue
        [[ $word =~ ^[A-Za-z0-9_.*\<\>+-]+(/[A-Za-z0-9_.*\<\>+-]*)+$ ]] || continue
        [[ $word =~ ^[0-9/]+$ ]] && continue   # 115/128
        [[ $word == build* || $word == -* || $word == ../* ]] && continue
        placeholder=0
        for part in $(tr '/._-' '    ' <<<"$word"); do
            [[ $placeholders == *" $part "* ]] && placeholder=1
        done
        ((placeholder)) && continue
        exists "$word" . src tools && continue
        if [[ ! -d src/programs && ($word == src/programs || $word == src/programs/* || $word == programs/*) ]]; then
            continue
        fi
        echo "$doc: no $word" >&2
        missing=1
    done < <(words "$doc")
done
exit $missing
