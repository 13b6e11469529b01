#!/usr/bin/env bash
# Proves the Windows build (build-windows/, made by scripts/windows.sh) under
# Wine, against the native build in build/:
#   1. the GoogleTest suites built for Windows;
#   2. vornitch-capture.exe, in a folder with the default data, writes the same
#      per-frame log as the native capture for two seeds and a --key-at, and
#      the same WAV, sample for sample;
#   3. vornitch.exe from the unpacked zip, on a private X server: its window
#      shows the presentation (build-windows/check/window.png), a key ends
#      the main scene, the credit lines come out and the status is 0;
#   4. the same started from a console: the setup page there, Return twice
#      starts, the credit lines there.
#   5. the programs in the zip carry their resources: all three the
#      manifest, vornitch.exe the icon too.
# The Wine prefix is build-windows/wine, made on first use.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win=$root/build-windows
check=$win/check
wine_run=("$root/scripts/wine-run.sh" "$win/wine")
native=$root/build/tools/vornitch-capture
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
seconds() { date +%s.%N; }
took() { awk -v from="$1" -v to="$(seconds)" 'BEGIN { printf "%.1f s", to - from }'; }

for f in "$win/vornitch-windows.zip" "$native"; do
    [[ -e $f ]] || {
        echo "$0: $f is missing: run scripts/windows.sh first" >&2
        exit 1
    }
done
rm -rf "$check"
mkdir -p "$check"
export SDL_AUDIODRIVER=none # the quiet device: no sound card here

start=$(seconds)
"${wine_run[@]}" cmd /c exit 0 # makes the prefix, if need be
echo "Wine ready: $(took "$start")"

# 1. The test suites.
start=$(seconds)
ctest --test-dir "$win" -j "$(nproc)" --output-on-failure >"$check/ctest.log" 2>&1 ||
    fail "the test suites under Wine (see $check/ctest.log)"
echo "test suites under Wine: $(grep -E 'tests passed' "$check/ctest.log") in $(took "$start")"

# 2. The capture tool, here and under Wine, in folders with the default data.
(cd "$check" && cmake -E tar xf "$win/vornitch-windows.zip")
program=$check/vornitch
start=$(seconds)
for run in "--seed 1" "--seed 42" "--seed 7 --key-at 100" "--seed 3 --every 100 --out frames"; do
    name=${run//[^0-9a-z]/}
    for side in native windows; do
        mkdir -p "$check/$side-$name"
        cp "$program"/{rirare.xm,index.dat,gfx.pak} "$check/$side-$name/"
    done
    # shellcheck disable=SC2086  # the options are separate words
    (cd "$check/native-$name" && "$native" $run --log log.tsv >out.txt 2>err.txt) ||
        fail "native capture $run"
    # shellcheck disable=SC2086
    (cd "$check/windows-$name" && "${wine_run[@]}" "$program/vornitch-capture.exe" $run --log log.tsv \
        >out.txt 2>err.txt) || fail "vornitch-capture.exe $run: $(cat "$check/windows-$name/err.txt")"
    cmp -s "$check/native-$name/log.tsv" "$check/windows-$name/log.tsv" ||
        fail "vornitch-capture.exe $run: the log differs from the native one"
    [[ $(wc -l <"$check/windows-$name/log.tsv") -gt 500 ]] ||
        fail "vornitch-capture.exe $run: the log is short"
    if [[ -d $check/native-$name/frames ]]; then
        cmp -s "$check/native-$name/frames/audio.wav" "$check/windows-$name/frames/audio.wav" ||
            fail "vornitch-capture.exe $run: the WAV differs from the native one"
        for png in "$check/native-$name"/frames/*.png; do
            cmp -s "$png" "$check/windows-$name/frames/$(basename "$png")" ||
                fail "vornitch-capture.exe $run: $(basename "$png") differs"
        done
    fi
done
echo "captures compared with the native ones: $(took "$start")"

# Ctrl+C (here SIGINT, which Wine hands to a console program as the console's
# control event) stops a capture at a frame: status 130, every file whole.
mkdir -p "$check/stopped"
cp "$program"/{rirare.xm,index.dat,gfx.pak} "$check/stopped/"
(cd "$check/stopped" && exec "${wine_run[@]}" "$program/vornitch-capture.exe" --seed 1 --out frames \
    --every 1 --log log.tsv >out.txt 2>err.txt) &
capture_pid=$!
sleep 1.5
kill -INT "$capture_pid" 2>/dev/null || true
status=0
wait "$capture_pid" || status=$?
wav=$check/stopped/frames/audio.wav
wav_bytes=$(stat -c %s "$wav" 2>/dev/null || echo 0)
le32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
if [[ $status -ne 130 ]]; then
    fail "vornitch-capture.exe stopped by Ctrl+C: status $status, not 130"
elif [[ $(tail -c 1 "$check/stopped/log.tsv" | od -An -c | tr -d ' ') != '\n' ]]; then
    fail "vornitch-capture.exe stopped by Ctrl+C: the log ends in a broken line"
elif [[ $wav_bytes -lt 44 || $(le32 "$wav" 4) -ne $((wav_bytes - 8)) || $(le32 "$wav" 40) -ne $((wav_bytes - 44)) ]]; then
    fail "vornitch-capture.exe stopped by Ctrl+C: the WAV header does not say what the file holds"
else
    echo "vornitch-capture.exe stopped by Ctrl+C after $(($(wc -l <"$check/stopped/log.tsv") - 1)) frames: status 130, log and WAV whole"
fi

# 3. The program in a window on a private X server, started from the
#    unpacked folder as a double-click starts it (no console: no setup page).
xvfb_display=""
for n in $(seq 90 130); do
    [[ -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$check/xvfb.log" 2>&1 &
    xvfb_pid=$!
    sleep 1
    if kill -0 "$xvfb_pid" 2>/dev/null; then
        xvfb_display=":$n"
        break
    fi
done
[[ -n $xvfb_display ]] || {
    fail "no X server could be started"
    exit 1
}
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY

# A first start: no calm choice remembered, so the notice about flashing comes first.
find "$win/wine/drive_c/users" -path '*/vornitch/sound.conf' -delete 2>/dev/null || true
start=$(seconds)
(cd "$program" && exec "${wine_run[@]}" ./vornitch.exe >"$check/live-out.txt" 2>"$check/live-err.txt" </dev/null) &
live_pid=$!
window_up=false
for _ in $(seq 1 300); do
    if xdotool search --name '^Vornitch$' >/dev/null 2>&1; then
        window_up=true
        break
    fi
    kill -0 "$live_pid" 2>/dev/null || break
    sleep 0.1
done
if $window_up; then
    echo "window open after $(took "$start")"
    # The notice stands still in the window until a key answers it (x: as made).
    sleep 2
    xwd -root -silent >"$check/notice-1.xwd"
    sleep 0.5
    xwd -root -silent >"$check/notice-2.xwd"
    lit=$(tr -d '\000-\020' <"$check/notice-1.xwd" | wc -c)
    if [[ $lit -gt 20000 ]] && cmp -s "$check/notice-1.xwd" "$check/notice-2.xwd"; then
        echo "the notice about flashing before the presentation"
    else
        fail "no notice before the presentation ($lit lit bytes)"
    fi
    xdotool search --name '^Vornitch$' windowfocus --sync key x || fail "no key could be sent"
    # The intro lasts 11.5 s; then the main scene moves on every frame.
    sleep 13
    xwd -root -silent >"$check/window-1.xwd"
    sleep 0.3
    xwd -root -silent >"$check/window-2.xwd"
    # Bytes brighter than 16 of 255 in the screen's picture: a black screen has none.
    lit=$(tr -d '\000-\020' <"$check/window-1.xwd" | wc -c)
    [[ $lit -gt 100000 ]] || fail "the window is black ($lit lit bytes)"
    cmp -s "$check/window-1.xwd" "$check/window-2.xwd" && fail "the picture does not move"
    if command -v ffmpeg >/dev/null; then
        ffmpeg -loglevel error -y -i "$check/window-1.xwd" "$check/window.png" || true
    fi
    xdotool search --name '^Vornitch$' windowfocus --sync key a || fail "no key could be sent"
    ended=false
    for _ in $(seq 1 200); do # the closing takes 3.4 s and a 64-frame fade
        if ! kill -0 "$live_pid" 2>/dev/null; then
            ended=true
            break
        fi
        sleep 0.1
    done
    if $ended; then
        status=0
        wait "$live_pid" || status=$?
        [[ $status -eq 0 ]] || fail "vornitch.exe ended with status $status"
        credits=$(printf '%s\n' "Vornitch. 7June1999,6:15am" "Code.Gfx.Idea.Krovan/Glimmerfen" \
            "Music.Gfx.Idea.Orvashe/Plenk" "" "4hour production, very weird.enjoy? :)")
        [[ "$(tr -d '\r' <"$check/live-out.txt")" == "$credits" ]] ||
            fail "vornitch.exe printed: $(cat "$check/live-out.txt")"
        echo "vornitch.exe: $lit lit bytes on screen, ended on a key with status $status, in $(took "$start")"
    else
        fail "the key did not end the presentation"
        kill "$live_pid" 2>/dev/null || true
    fi
else
    fail "vornitch.exe opened no window: $(grep -v '^ALSA' "$check/live-err.txt" | head -n 5)"
    kill "$live_pid" 2>/dev/null || true
fi

# 4. Started from a console (cmd.exe on a terminal): the setup page comes up
#    there, Return twice starts, and the credit lines are printed there.
start=$(seconds)
(
    sleep 5
    printf '\r'
    sleep 1
    printf '\r'
    for _ in $(seq 1 300); do
        xdotool search --name '^Vornitch$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 13
    xdotool search --name '^Vornitch$' windowfocus --sync key a
    sleep 12
) | (cd "$program" && script -qefc "$(printf '%q ' "${wine_run[@]}") cmd /c start /b /wait vornitch.exe" \
    "$check/console.txt" >/dev/null 2>&1) || fail "vornitch.exe from a console ended with status $?"
# The console's own rendering: escape sequences and cursor moves out, blanks aside.
page=$(tr -d '\r ' <"$check/console.txt" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g')
grep -q "Vornitchsoundsetup" <<<"$page" || fail "no setup page on the console (see $check/console.txt)"
grep -q "PressReturnagaintostart" <<<"$page" || fail "the setup page took no Return"
grep -q "Code.Gfx.Idea.Krovan/Glimmerfen" <<<"$page" || fail "no credit lines on the console"
echo "vornitch.exe from a console: setup page, window, credits, in $(took "$start")"

# 5. The resources, as the linker laid them out: each type (the type
#    table's IDs) with the number of resources under it. RT_ICON (3) holds
#    the icon's four pictures, RT_GROUP_ICON (14) the directory Explorer
#    reads them by, RT_MANIFEST (24) the manifest.
resource_types() {
    x86_64-w64-mingw32-objdump -x "$1" | awk '
        /^The \.rsrc Resource Directory section:/ { listing = 1; next }
        listing && /^[0-9a-f]+   Entry: ID: / {
            type = $4
            sub(/,$/, "", type)
            getline
            printf "%s%s:%s", separator, type, $NF
            separator = " "
        }'
}
for exe in vornitch vornitch-capture vornitch-pak; do
    expected="0x000018:1"
    [[ $exe == vornitch ]] && expected="0x000003:4 0x00000e:1 0x000018:1"
    found=$(resource_types "$program/$exe.exe")
    [[ $found == "$expected" ]] || fail "$exe.exe holds the resources $found, not $expected"
done
echo "resources: vornitch.exe the icon (4 pictures) and the manifest, the tools the manifest"

[[ $failed -eq 0 ]] && echo "the Windows build passes under Wine"
exit $failed
