#!/usr/bin/env bash
# Ctrl+C (here SIGINT, which Wine hands to a console program as the console's control event)
# stops vornitch-capture.exe at a frame: status 130, every file whole.
#   tests/windows/interrupt_test.sh RELEASE WORK RUNNER...
set -euo pipefail
release=$1 work=$2
shift 2
runner=("$@")
rm -rf "$work"
mkdir -p "$work"
cp "$release"/{rirare.xm,index.dat,gfx.pak} "$work/"
(cd "$work" && exec "${runner[@]}" "$release/vornitch-capture.exe" --seed 1 --out frames \
    --every 1 --log log.tsv >out.txt 2>err.txt) &
capture_pid=$!
# Stopped once it is well into the run (of 3000 frames and more).
for _ in $(seq 1 100); do
    [[ $(find "$work/frames" -name 'frame-*.png' 2>/dev/null | wc -l) -gt 300 ]] && break
    sleep 0.1
done
kill -INT "$capture_pid" 2>/dev/null || true
status=0
wait "$capture_pid" || status=$?
wav=$work/frames/audio.wav
wav_bytes=$(stat -c %s "$wav" 2>/dev/null || echo 0)
le32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
if [[ $status -ne 130 ]]; then
    echo "FAILED: vornitch-capture.exe stopped by Ctrl+C: status $status, not 130" >&2
elif [[ $(tail -c 1 "$work/log.tsv" | od -An -c | tr -d ' ') != '\n' ]]; then
    echo "FAILED: vornitch-capture.exe stopped by Ctrl+C: the log ends in a broken line" >&2
elif [[ $wav_bytes -lt 44 || $(le32 "$wav" 4) -ne $((wav_bytes - 8)) || $(le32 "$wav" 40) -ne $((wav_bytes - 44)) ]]; then
    echo "FAILED: vornitch-capture.exe stopped by Ctrl+C: the WAV header does not say what the file holds" >&2
else
    echo "vornitch-capture.exe stopped by Ctrl+C after $(($(wc -l <"$work/log.tsv") - 1)) frames: status 130, log and WAV whole"
    exit 0
fi
exit 1
