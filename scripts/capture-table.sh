#!/usr/bin/env bash
# Captures a table of runs with one build's capture tool, for comparing builds byte for byte:
#   scripts/capture-table.sh OUT_DIR PROGRAM [ARGS...]
# runs `PROGRAM ARGS... --data build/data ...` once for each row below, each into OUT_DIR/NAME/
# (log.tsv, audio.wav and every 500th frame's PNG). PROGRAM may be a runner and the tool
# (`qemu-aarch64 -L /usr/aarch64-linux-gnu build-arm64/bin/vornitch-capture`). Two such folders
# from two builds must be equal, file for file (a PNG by its pixels):
# `scripts/capture-table.sh --compare DIR DIR2`.
# The rows: whole runs of three seeds and one with a key, every sound setting whose mixing
# differs (reverb and chorus, surround, each interpolation, 8 bit, 22050 Hz mono), and the calm
# variant whole and with keys. The sound rows end early (a key at main-scene frame 300, about
# 16 s of sound): the setting is what they check.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --compare ]]; then
    [[ $# -eq 3 ]] || {
        echo "usage: $0 --compare DIR DIR2" >&2
        exit 2
    }
    status=0
    count=0
    while IFS= read -r file; do
        count=$((count + 1))
        if [[ ! -f $3/$file ]]; then
            echo "$3/$file: missing" >&2
            status=1
        elif [[ $file == *.png ]]; then
            # The pixels: a build compresses them with its own deflate (ISA-L's igzip on
            # x86-64, zlib where the build has no ISA-L), so the files' bytes may differ.
            if ! cmp -s <(convert "$2/$file" rgb:-) <(convert "$3/$file" rgb:-); then
                echo "$file: its pixels differ" >&2
                status=1
            fi
        elif ! cmp -s "$2/$file" "$3/$file"; then
            echo "$file differs: $(cmp "$2/$file" "$3/$file" 2>&1 | head -n 1)" >&2
            status=1
        fi
    done < <(cd "$2" && find . -type f | sort)
    [[ $count -gt 0 ]] || {
        echo "$2 holds no captures" >&2
        exit 1
    }
    [[ $status -eq 0 ]] && echo "$count files equal (the logs and WAVs byte for byte, the PNGs by their pixels): $2, $3"
    exit "$status"
fi

[[ $# -ge 2 ]] || {
    echo "usage: $0 OUT_DIR PROGRAM [ARGS...] | --compare DIR DIR2" >&2
    exit 2
}
out=$1
shift
data=$PWD/build/data
[[ -f $data/rirare.xm ]] || {
    echo "$data has no default data: build build/ first (scripts/test.sh)" >&2
    exit 1
}
rows=(
    "defaults-seed-3|--seed 3"
    "seed-1|--seed 1"
    "seed-42|--seed 42"
    "key-100|--seed 7 --key-at 100"
    "reverb-chorus-100|--seed 7 --key-at 300 --sound reverb=100,chorus=100"
    "reverb-60-chorus-40|--seed 7 --key-at 300 --sound reverb=60,chorus=40"
    "surround|--seed 7 --key-at 300 --sound surround=on,panning=100"
    "interpolation-none|--seed 7 --key-at 300 --sound interpolation=none"
    "interpolation-linear|--seed 7 --key-at 300 --sound interpolation=linear"
    "interpolation-spline|--seed 7 --key-at 300 --sound interpolation=spline,amplify=300"
    "8-bit|--seed 7 --key-at 300 --sound bits=8"
    "22050-hz|--seed 7 --key-at 300 --sound rate=22050,stereo=no"
    "calm|--seed 1 --key-at 300 --calm"
    "calm-seed-3|--seed 3 --calm"
    "calm-key|--seed 9 --calm --key-at 40"
)
rm -rf "$out"
mkdir -p "$out"
capture_row() { # ROW PROGRAM...
    local row=$1 name options
    shift
    name=${row%%|*}
    read -r -a options <<<"${row#*|}"
    mkdir -p "$out/$name"
    "$@" --data "$data" "${options[@]}" --log "$out/$name/log.tsv" --out "$out/$name" \
        --every 500 >"$out/$name.out" 2>"$out/$name.err" || {
        echo "$name: the capture failed (status $?): $(head -n 1 "$out/$name.err")" >&2
        return 1
    }
    # What it says names its files: the same words whatever folder it wrote in.
    sed -i "s#$out/##g" "$out/$name.err"
}
# As many captures at once as there are jobs (scripts/lib.sh): each is one process, mostly on one
# core (under qemu-user wholly).
source scripts/lib.sh
jobs=$(vornitch_jobs)
running=0 status=0
for row in "${rows[@]}"; do
    if ((running >= jobs)); then
        wait -n || status=1
        running=$((running - 1))
    fi
    capture_row "$row" "$@" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || status=1
    running=$((running - 1))
done
[[ $status -eq 0 ]] || exit 1
echo "${#rows[@]} captures in $out"
