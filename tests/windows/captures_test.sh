#!/usr/bin/env bash
# vornitch-capture.exe from the release, in a folder with the default data, writes the native
# capture's per-frame log for two seeds and a --key-at, and with --out the same WAV, sample for
# sample, and the same frames.
#   tests/windows/captures_test.sh RELEASE WORK NATIVE_CAPTURE RUNNER...
# RELEASE is the unpacked zip's vornitch/ folder, WORK a folder to work in, RUNNER the command
# that runs a Windows program (scripts/wine-run.sh PREFIX).
set -euo pipefail
release=$1 work=$2 native=$3
shift 3
runner=("$@")
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
rm -rf "$work"
for run in "--seed 1" "--seed 42" "--seed 7 --key-at 100" "--seed 3 --every 100 --out frames"; do
    name=${run//[^0-9a-z]/}
    for side in native windows; do
        mkdir -p "$work/$side-$name"
        cp "$release"/{rirare.xm,index.dat,gfx.pak} "$work/$side-$name/"
    done
    # shellcheck disable=SC2086  # the options are separate words
    (cd "$work/native-$name" && "$native" $run --log log.tsv >out.txt 2>err.txt) ||
        fail "native capture $run"
    # shellcheck disable=SC2086
    (cd "$work/windows-$name" && "${runner[@]}" "$release/vornitch-capture.exe" $run --log log.tsv \
        >out.txt 2>err.txt) || fail "vornitch-capture.exe $run: $(cat "$work/windows-$name/err.txt")"
    cmp -s "$work/native-$name/log.tsv" "$work/windows-$name/log.tsv" ||
        fail "vornitch-capture.exe $run: the log differs from the native one"
    [[ $(wc -l <"$work/windows-$name/log.tsv") -gt 500 ]] ||
        fail "vornitch-capture.exe $run: the log is short"
    if [[ -d $work/native-$name/frames ]]; then
        cmp -s "$work/native-$name/frames/audio.wav" "$work/windows-$name/frames/audio.wav" ||
            fail "vornitch-capture.exe $run: the WAV differs from the native one"
        for png in "$work/native-$name"/frames/*.png; do
            cmp -s "$png" "$work/windows-$name/frames/$(basename "$png")" ||
                fail "vornitch-capture.exe $run: $(basename "$png") differs"
        done
    fi
done
[[ $failed -eq 0 ]] && echo "the captures of vornitch-capture.exe are the native ones"
exit $failed
