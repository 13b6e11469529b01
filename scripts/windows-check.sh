#!/usr/bin/env bash
# Proves the Windows build (build-windows/, made by scripts/windows.sh) under
# Wine, against the native build in build/:
#   1. the Windows build's CTest tests, run by ctest under Wine: the GoogleTest
#      suites built for Windows, and the release (the zip unpacked) checked as
#      a user has it (tests/windows/): vornitch-capture.exe writes the same
#      per-frame log as the native capture for two seeds and a --key-at, and
#      the same WAV and frames; the sound kit's lines come out as their bytes;
#      a Command Prompt of code page 437 shows a name beyond ASCII; every
#      program run from a folder of a name beyond ASCII, with such names for
#      its data, settings and outputs, under a Wine user of such a name (in a
#      Wine prefix of its own), gives the native programs' logs and WAVs, and
#      F12 saves into such a Pictures folder (tests/names_test.sh); Ctrl+C
#      stops a capture with every file whole; the programs carry their
#      resources (all four the manifest and their version information,
#      vornitch.exe and vornitch.com the icon at eight sizes too) and
#      THIRD-PARTY.txt lists what each holds; README.txt has the warning as
#      the README and the page have it, the calm variant's two ways, lines of
#      at most 80 columns;
#   2. vornitch.exe from the unpacked zip, on a private X server: its window
#      shows the presentation (build-windows/check/window.png), a key ends
#      the main scene, the credit lines come out and the status is 0;
#   3. "vornitch" typed in a Command Prompt (vornitch.com): the setup page
#      there, Return twice starts, the credit lines there, its status as
#      %errorlevel%; started without a console, a failure that ends it in a
#      message box with standard error's line, the no-data line naming its
#      folder once; broken data's lines in one box before the window; the
#      tools and vornitch.com double-clicked wait for a key, the tools without
#      arguments give their usage; the window as large in pixels at 144 dots
#      per inch as at 96.
# What needs no X server, no Wine user of its own and no kept session is a
# CTest test (tests/CMakeLists.txt), so `ctest --test-dir build-windows` runs
# it by itself too; what is left here needs those.
# The Wine prefix is build-windows/wine, made on first use (scripts/wine-run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
source scripts/check-lib.sh
root=$PWD
win=$root/build-windows
check=$win/check
wine_run=("$root/scripts/wine-run.sh" "$win/wine")
native=$root/build/bin/vornitch-capture
# Whether process PID ends within TENTHS tenths of a second; if not, it is
# ended (unless "keep" is given).
ends_within() { # TENTHS PID [keep]
    for _ in $(seq 1 "$1"); do
        kill -0 "$2" 2>/dev/null || return 0
        sleep 0.1
    done
    [[ ${3:-} == keep ]] || kill "$2" 2>/dev/null || true
    return 1
}
# Whether FILE holds TEXT as a console shows it: escape sequences, cursor moves and blanks out.
# True once a window titled Vornitch is up, within TENTHS tenths of a second; false sooner
# when the process PID, if given, has ended.
window_within() { # TENTHS [PID]
    local _
    for _ in $(seq 1 "$1"); do
        xdotool search --name '^Vornitch$' >/dev/null 2>&1 && return 0
        [[ -n ${2:-} ]] && ! kill -0 "$2" 2>/dev/null && return 1
        sleep 0.1
    done
    return 1
}
console_shows() { # FILE TEXT
    [[ -f $1 ]] && tr -d '\r ' <"$1" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -q "$2"
}
# A Wine session (a wineserver) kept up until the next one or the end of the check: most runs
# here are short, and each session's start costs more than a run. Wine names the session's user
# (and so %APPDATA%) after USER of its first program, and its desktop's display after DISPLAY.
# That first program starts the session's own, which stay to its end: with no standard handles,
# so that none holds a pipe a caller reads to its end.
wine_server() { WINEPREFIX=$win/wine wineserver "$@"; }
wine_session_end() {
    wine_server -k 2>/dev/null || true
    wine_server -w
}
wine_session() { # [VAR=VALUE...]: the first program's environment
    wine_session_end
    wine_server -p
    env "$@" "${wine_run[@]}" cmd /c exit 0 </dev/null >/dev/null 2>&1
}
xvfb_pid=""
cleanup() {
    [[ ! -d $win/wine ]] || wine_session_end || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

version=$(sed -n 's/^project(vornitch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=$win/vornitch-$version-windows.zip
require_made "scripts/windows.sh" "$zip" "$native"
rm -rf "$check"
mkdir -p "$check"
export SDL_AUDIODRIVER=none # the quiet device: no sound card here

start=$(seconds)
"${wine_run[@]}" cmd /c exit 0 # makes the prefix, if need be
wine_session
echo "Wine ready: $(took "$start")"

# 1. The CTest tests: the test suites and the release's own checks.
start=$(seconds)
ctest --test-dir "$win" -j "$(vornitch_jobs)" --output-on-failure >"$check/ctest.log" 2>&1 ||
    fail "the CTest tests under Wine (see $check/ctest.log)"
echo "CTest tests under Wine: $(grep -E 'tests passed' "$check/ctest.log") in $(took "$start")"
grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: WindowsRelease\.' "$check/ctest.log" || true

# The programs from the unpacked zip, which 3. and 4. start.
(cd "$check" && cmake -E tar xf "$zip")
program=$check/vornitch

# A private X server, for the window and what follows.
xvfb_display=""
for n in $(seq 90 130); do
    [[ -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp >"$check/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Up once the display's lock names it and it takes connections (another server's display
    # number makes it end).
    xvfb_up() { [[ $(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock") == "$xvfb_pid" ]] &&
        DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; }
    for _ in $(seq 1 50); do
        xvfb_up && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && xvfb_up; then
        xvfb_display=":$n"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[[ -n $xvfb_display ]] || {
    fail "no X server could be started"
    exit 1
}
export DISPLAY=$xvfb_display
unset WAYLAND_DISPLAY


# 2. The program in a window on the private X server, started from the
#    unpacked folder as a double-click starts it (no console: no setup page).
wine_session # its desktop on this display

# A first start: no calm choice remembered, so the notice about flashing comes first. Its data
# in a folder whose name has a blank and a letter outside ASCII, given with --data, and its log
# kept, to compare with the capture of the command it prints.
find "$win/wine/drive_c/users" -path '*/vornitch/sound.conf' -delete 2>/dev/null || true
shared_data="$win/wine/drive_c/a dir ü"
rm -rf "$shared_data"
mkdir -p "$shared_data"
cp "$program"/{rirare.xm,index.dat,gfx.pak} "$shared_data/"
rm -f "$check/live.tsv" "$check/printed.tsv"
start=$(seconds)
(cd "$program" && exec "${wine_run[@]}" ./vornitch.exe --data 'C:\a dir ü' --log ../live.tsv \
    >"$check/live-out.txt" 2>"$check/live-err.txt" </dev/null) &
live_pid=$!
window_up=false
window_within 300 "$live_pid" && window_up=true
if $window_up; then
    echo "window open after $(took "$start")"
    # The notice stands still in the window until a key answers it (x: as made),
    # while the presentation changes every frame. A loaded machine may take a
    # while to draw it: looked at in pairs of pictures, for 7 s at the most,
    # well within the notice's 10 s.
    notice=false
    lit=0
    for _ in $(seq 1 14); do
        xwd -root -silent >"$check/notice-1.xwd"
        sleep 0.5
        xwd -root -silent >"$check/notice-2.xwd"
        lit=$(tr -d '\000-\020' <"$check/notice-1.xwd" | wc -c)
        if [[ $lit -gt 20000 ]] && cmp -s "$check/notice-1.xwd" "$check/notice-2.xwd"; then
            notice=true
            break
        fi
    done
    if $notice; then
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
        # The credits, then the capture command that repeats the run.
        printed=$(tr -d '\r' <"$check/live-out.txt")
        [[ $printed == "$credits"$'\n'*"vornitch-capture --seed "* ]] ||
            fail "vornitch.exe printed: $(cat "$check/live-out.txt")"
        echo "vornitch.exe: $lit lit bytes on screen, ended on a key with status $status, in $(took "$start")"
        # The printed command, as if pasted into a Command Prompt: cmd is handed it in a variable
        # and parses the line it expands to (Wine's own start of cmd /c would quote its quotes
        # again), and gives the frames the window showed.
        command=$(tail -n 1 <<<"$printed")
        [[ $command == *' --data "C:\a dir ü"'* ]] || fail "the printed command is not quoted for cmd: $command"
        (cd "$program" && VORNITCH_PRINTED="$command --log ..\printed.tsv" "${wine_run[@]}" \
            cmd /c '%VORNITCH_PRINTED%' </dev/null >"$check/printed-out.txt" 2>&1) ||
            fail "the printed command failed in cmd: $(tail -n 3 "$check/printed-out.txt")"
        if cmp -s <(cut -f3,5 "$check/live.tsv") <(cut -f3,5 "$check/printed.tsv"); then
            echo "the printed command, run by cmd, gives the window's $(($(wc -l <"$check/live.tsv") - 1)) frames"
        else
            fail "the printed command's frames are not the window's: $command"
        fi
    else
        fail "the key did not end the presentation"
        kill "$live_pid" 2>/dev/null || true
    fi
else
    fail "vornitch.exe opened no window: $(grep -v '^ALSA' "$check/live-err.txt" | head -n 5)"
    kill "$live_pid" 2>/dev/null || true
fi

# 3. Typed in a Command Prompt (cmd.exe on a terminal): "vornitch" runs
#    vornitch.com, which runs vornitch.exe in that console; the setup page
#    comes up there, Return twice starts, the credit lines are printed there,
#    and the prompt waits for it and takes its status as %errorlevel%.
start=$(seconds)
# The keys come as what they answer shows on the console (the typescript, written as it comes);
# the input stays open until the prompt has printed the status.
wait_console() { # TEXT TENTHS
    for _ in $(seq 1 "$2"); do
        console_shows "$check/console.txt" "$1" && return 0
        sleep 0.1
    done
    return 1
}
rm -f "$check/console.txt"
(
    wait_console "Vornitchsoundsetup" 300
    printf '\r'
    wait_console "PressReturnagaintostart" 100
    printf '\r'
    window_within 300 || true
    sleep 13
    xdotool search --name '^Vornitch$' windowfocus --sync key a
    wait_console "status=" 300
) | (cd "$program" && script -qefc "$(printf '%q ' "${wine_run[@]}") cmd /c 'vornitch & echo status=%errorlevel%'" \
    "$check/console.txt" >/dev/null 2>&1) || fail "vornitch.exe from a console ended with status $?"
console_shows "$check/console.txt" "Vornitchsoundsetup" || fail "no setup page on the console (see $check/console.txt)"
console_shows "$check/console.txt" "PressReturnagaintostart" || fail "the setup page took no Return"
console_shows "$check/console.txt" "Code.Gfx.Idea.Krovan/Glimmerfen" || fail "no credit lines on the console"
console_shows "$check/console.txt" "status=0" || fail "the prompt did not take vornitch's status 0"
# With no data the status is 1, and the prompt has it too.
mkdir -p "$check/no-data"
cp "$program"/vornitch.{com,exe} "$check/no-data/"
(cd "$check/no-data" && "${wine_run[@]}" cmd /c 'vornitch --nosound & echo status=%errorlevel%' \
    </dev/null >"$check/no-data/out.txt" 2>&1) || true
grep -q "status=1" "$check/no-data/out.txt" || fail "no data: the prompt took $(cat "$check/no-data/out.txt")"
echo "vornitch typed in a Command Prompt: setup page, window, credits, its status, in $(took "$start")"

# Started as a double-click starts it (start /unix: a window program with no
# console and no standard handles of its parent's), a failure that ends the
# program is shown in a message box with the line standard error has. First
# with the box's text recorded (VORNITCH_ERROR_BOX_FILE): no data (the
# program alone in a folder) and no display (DISPLAY unset); then a real box
# on the X server, closed by its button's Return.
box_text() { # FOLDER [ENV...]: the box's text when vornitch.exe in FOLDER fails
    local folder=$1
    shift
    rm -f "$folder/box.txt"
    (cd "$folder" && env "$@" VORNITCH_ERROR_BOX_FILE="Z:$folder/box.txt" \
        "${wine_run[@]}" start /wait /unix ./vornitch.exe --nosound </dev/null >/dev/null 2>&1) || true
    tr -d '\r' <"$folder/box.txt" 2>/dev/null || true
}
stderr_text() { # FOLDER [ENV...]: what vornitch.exe in FOLDER writes to a standard error it has
    local folder=$1
    shift
    (cd "$folder" && env "$@" "${wine_run[@]}" ./vornitch.exe --nosound </dev/null 2>&1 >/dev/null) |
        tr -d '\r' | grep -v '^ALSA' || true
}
boxes_ok=true
for case in "no-data DISPLAY=$DISPLAY" "vornitch -u DISPLAY"; do
    # shellcheck disable=SC2086  # the folder, then env's arguments
    set -- $case
    folder=$check/$1
    shift
    boxed=$(box_text "$folder" "$@")
    said=$(stderr_text "$folder" "$@")
    if [[ -z $boxed || $boxed != "$said" || $(wc -l <<<"$boxed") -ne 1 ]]; then
        fail "started without a console in $folder: the box said '$boxed', standard error '$said'"
        boxes_ok=false
    fi
done
# No data: the folder (the current one, and the program's own) named once, and what to do.
boxed=$(box_text "$check/no-data" DISPLAY="$DISPLAY")
if [[ $(grep -o 'check.no-data' <<<"$boxed" | wc -l) -ne 1 || $boxed != *": keep them there, or name their folder with --data" ]]; then
    fail "no data: the box said '$boxed'"
    boxes_ok=false
fi
(cd "$check/no-data" && exec "${wine_run[@]}" start /wait /unix ./vornitch.exe --nosound </dev/null >/dev/null 2>&1) &
box_pid=$!
box_seen=false
window_within 200 && box_seen=true
if $box_seen; then
    sleep 0.5
    xdotool search --name '^Vornitch$' windowfocus --sync key Return || true
fi
if ! ends_within 100 "$box_pid"; then
    fail "the message box did not close on Return"
elif ! $box_seen; then
    fail "no message box came up for vornitch.exe without data"
elif $boxes_ok; then
    echo "started without a console: no data and no display each in a message box, its text that of standard error"
fi

# Broken data double-clicked (a cut gfx.pak, a song of other bytes): what the
# run says of it on a standard error no one sees, in one box before its
# window, which then opens.
broken=$check/broken-data
mkdir -p "$broken"
cp "$program"/vornitch.{com,exe} "$program/index.dat" "$broken/"
head -c 3000 "$program/gfx.pak" >"$broken/gfx.pak"
head -c 4000 /dev/zero | tr '\0' 'Z' >"$broken/rirare.xm"
rm -f "$broken/box.txt"
(cd "$broken" && VORNITCH_ERROR_BOX_FILE="Z:$broken/box.txt" exec "${wine_run[@]}" start /wait /unix \
    ./vornitch.exe --nosound --exact </dev/null >/dev/null 2>&1) &
broken_pid=$!
for _ in $(seq 1 150); do
    [[ -s $broken/box.txt ]] && break
    sleep 0.1
done
window_after=false
window_within 150 && window_after=true
wine_session_end # ends the run
wait "$broken_pid" 2>/dev/null || true
wine_session
boxed=$(tr -d '\r' <"$broken/box.txt" 2>/dev/null || true)
if [[ $(grep -c '^vornitch: .*rirare\.xm: ' <<<"$boxed") -ne 1 || $(grep -c '^vornitch: gfx\.pak: ' <<<"$boxed") -lt 1 ]]; then
    fail "broken data double-clicked: the box said '$boxed'"
elif ! $window_after; then
    fail "broken data double-clicked: no window after the box"
else
    echo "broken data double-clicked: its $(wc -l <<<"$boxed") lines in one box, then the window"
fi

# The tools double-clicked (start /wait: a console of their own, in a window
# on the X server): the window stays open on the usage until a key.
# vornitch.com double-clicked in the folder without data: its console is its
# own, and stays on what vornitch.exe said until a key.
for tool in vornitch-capture.exe vornitch-pak.exe vornitch.com; do
    folder=$program
    [[ $tool == vornitch.com ]] && folder=$check/no-data
    (cd "$folder" && exec "${wine_run[@]}" start /wait "$tool" </dev/null >/dev/null 2>&1) &
    tool_pid=$!
    # Its console window comes up before the usage is written: still there 2 s later, it waits.
    for _ in $(seq 1 100); do
        xdotool search --name "$tool\$" >/dev/null 2>&1 && break
        kill -0 "$tool_pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 2
    if ! kill -0 "$tool_pid" 2>/dev/null; then
        fail "$tool double-clicked: its window closed by itself"
        continue
    fi
    # A key, again each second until the window is gone (the first may come
    # before the console window takes keys).
    for _ in 1 2 3 4 5; do
        xdotool search --name "$tool\$" windowfocus --sync key a >/dev/null 2>&1 || true
        ends_within 10 "$tool_pid" keep && break
    done
    if ! ends_within 1 "$tool_pid"; then
        fail "$tool double-clicked: a key did not close its window"
    else
        echo "$tool double-clicked: its window waited for a key"
    fi
done
# With no arguments the tools answer with their usage, not a complaint.
for exe in vornitch-capture vornitch-pak; do
    status=0
    (cd "$program" && "${wine_run[@]}" "$exe.exe" </dev/null >/dev/null 2>"$check/$exe-bare.txt") || status=$?
    [[ $status -eq 2 ]] && tr -d '\r' <"$check/$exe-bare.txt" | grep -q "^usage: $exe " ||
        fail "$exe.exe without arguments: status $status, $(head -n 2 "$check/$exe-bare.txt")"
done

# The window at 150 % scaling (Wine's LogPixels 144, which Windows' scaling
# setting also sets): the programs draw in the monitor's pixels, so the
# window is as large in pixels as at 96, not scaled up. Each size in a
# session of its own, which reads LogPixels as it starts.
wine_session_end
window_size() { # the first size of vornitch.exe's window, started at LOGPIXELS dots per inch
    "${wine_run[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wine_session_end # which writes the registry out
    (cd "$program" && exec "${wine_run[@]}" ./vornitch.exe --nosound >/dev/null 2>&1 </dev/null) &
    local pid=$! size=""
    for _ in $(seq 1 300); do
        size=$(xdotool search --name '^Vornitch$' getwindowgeometry 2>/dev/null | awk '/Geometry/ { print $2; exit }')
        [[ -n $size ]] && break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    wine_session_end
    echo "${size:-none}"
}
size_96=$(window_size 96)
size_144=$(window_size 144)
"${wine_run[@]}" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
wine_session_end
if [[ $size_96 == none || $size_96 != "$size_144" ]]; then
    fail "the window at 96 dots per inch is $size_96, at 144 $size_144"
else
    echo "window at 96 and at 144 dots per inch: $size_96 pixels both times"
fi

[[ $failed -eq 0 ]] && echo "the Windows build passes under Wine"
exit $failed
