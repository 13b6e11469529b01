#!/usr/bin/env bash
# Captures a table of runs (seeds, a key, the calm variant and sound settings) with two capture
# tools and compares what they made byte for byte: the per-frame log, the WAV and every 500th
# frame as a PNG. For a build made another way (another CPU, compiler or flags) against the
# native build's tool.
#   scripts/compare-captures.sh WORK DATA REFERENCE OTHER
# WORK is a folder to work in (emptied first), DATA holds the default data, REFERENCE and OTHER
# are the two vornitch-capture programs (a script that runs one under an emulator will do).
# Prints one line for each run; the status is 0 when every run made the same files.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
[[ $# -eq 4 ]] || {
    echo "usage: $0 WORK DATA REFERENCE OTHER" >&2
    exit 2
}
work=$1 data=$2 reference=$3 other=$4

# NAME OPTIONS...: the sound settings are those of the setup page.
runs=(
    "seed-1 --seed 1"
    "seed-42 --seed 42"
    "key-100 --seed 7 --key-at 100"
    "calm --seed 3 --calm"
    "calm-key --seed 9 --calm --key-at 40"
    "reverb-chorus --seed 5 --sound reverb=100,chorus=100"
    "reverb-60-chorus-40 --seed 5 --sound reverb=60,chorus=40"
    "surround --seed 5 --sound surround=on,panning=100"
    "no-interpolation --seed 5 --sound interpolation=none"
    "linear --seed 5 --sound interpolation=linear"
    "spline --seed 5 --sound interpolation=spline,amplify=300"
    "8-bit --seed 5 --sound bits=8"
    "22050-mono --seed 5 --sound rate=22050,stereo=no"
)

capture() { # TOOL FOLDER OPTIONS...
    local tool=$1 folder=$2
    shift 2
    mkdir -p "$folder"
    "$tool" --data "$data" --log "$folder/log.tsv" --out "$folder/frames" --every 500 "$@" \
        >"$folder/out.txt" 2>"$folder/err.txt"
}

# SIDE NAME OPTIONS...: one capture, its status in NAME/SIDE/status.
capture_side() {
    local side=$1 name=$2 tool=$reference status=0
    shift 2
    [[ $side == other ]] && tool=$other
    capture "$tool" "$work/$name/$side" "$@" || status=$?
    echo "$status" >"$work/$name/$side/status"
}

rm -rf "$work"
mkdir -p "$work"
jobs=$(vornitch_jobs)
for run in "${runs[@]}"; do
    # shellcheck disable=SC2086  # NAME OPTIONS...
    set -- $run
    for side in reference other; do
        while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
        capture_side "$side" "$@" &
    done
done
wait

failed=0
for run in "${runs[@]}"; do
    name=${run%% *} options=${run#* } verdict=""
    ref=$work/$name/reference out=$work/$name/other
    if [[ $(cat "$ref/status") != 0 ]]; then
        verdict="the reference capture failed: $(head -n 1 "$ref/err.txt")"
    elif [[ $(cat "$out/status") != 0 ]]; then
        verdict="the capture failed: $(head -n 1 "$out/err.txt")"
    elif ! cmp -s "$ref/log.tsv" "$out/log.tsv"; then
        verdict="the log differs, from frame $(cmp "$ref/log.tsv" "$out/log.tsv" | sed -n 's/.* line \([0-9]*\).*/\1/p' | awk '{ print $1 - 2 }') on"
    elif ! cmp -s "$ref/frames/audio.wav" "$out/frames/audio.wav"; then
        verdict="the WAV differs ($(cmp -l "$ref/frames/audio.wav" "$out/frames/audio.wav" 2>/dev/null | wc -l) bytes)"
    else
        for png in "$ref"/frames/*.png; do
            cmp -s "$png" "$out/frames/${png##*/}" || verdict="${verdict:-differs:} ${png##*/}"
        done
    fi
    if [[ -n $verdict ]]; then
        echo "FAILED: $options: $verdict" >&2
        failed=1
    else
        echo "same: $options ($(($(wc -l <"$ref/log.tsv") - 1)) frames, $(stat -c %s "$ref/frames/audio.wav") bytes of WAV, $(ls "$ref"/frames/*.png | wc -l) PNGs)"
    fi
done
exit "$failed"
