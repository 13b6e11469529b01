#!/usr/bin/env bash
# Every program with names that hold letters beyond ASCII and blanks: the
# data folder (as the current folder, --data and VORNITCH_DATA), the settings
# folder, --out, --video, --log, vornitch-pak extract --to and build --index.
# Each capture must give the same log and WAV as the same capture made with
# plain names.
#   tests/names_test.sh HOME DATA CAPTURE PAK VORNITCH [RUNNER...]
# HOME is the user's folder to work in (its last part the user's name, as in
# "Jörg Müller"); the work is done in HOME/Downloads/démo and the settings are
# in HOME/AppData/Roaming/vornitch. DATA holds the default data. With RUNNER
# (scripts/wine-run.sh PREFIX) the programs are Windows ones run under Wine,
# with HOME the Wine user's profile folder (Wine takes the user's name from
# USER); without it, the settings folder is given as XDG_CONFIG_HOME.
# F12 in the window is tried on DISPLAY; natively, without one, on a private
# X server of xvfb-run's.
set -euo pipefail
home=$1 data=$2 capture=$3 pak=$4 vornitch=$5
shift 5
runner=("$@")
if ((${#runner[@]} == 0)) && [[ -z ${DISPLAY:-} && -z ${NAMES_TEST_XVFB:-} ]] && command -v xvfb-run >/dev/null; then
    NAMES_TEST_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash "$0" "$home" "$data" \
        "$capture" "$pak" "$vornitch"
fi
export LC_ALL=C.UTF-8 # the names are UTF-8, and Wine reads them in this locale
failed=0
section_ok=true
fail() {
    echo "FAILED: $*" >&2
    failed=1
    section_ok=false
}
passed() { # what the section just done showed, said only when it passed
    if $section_ok; then echo "names: $*"; fi
    section_ok=true
}
work=$home/Downloads/démo
config=$home/AppData/Roaming
rm -rf "$work" "$config/vornitch"
mkdir -p "$work" "$config/vornitch"
cd "$work"
if ((${#runner[@]})); then
    settings=(USER="$(basename "$home")")
else
    settings=(XDG_CONFIG_HOME="$config")
fi
run() { # PROGRAM ARGUMENTS...: runs it here with the settings folder; stdout, stderr in out.txt, err.txt
    env "${settings[@]}" "${runner[@]}" "$@" >out.txt 2>err.txt
}
wav_rate() { od -An -tu4 -j 24 -N 4 "$1" | tr -d ' '; }
# Under Wine, a message that names the settings file names it with Windows' separators only.
one_separator() { # WHAT: looks at err.txt
    if ((${#runner[@]})) && grep -qF 'vornitch/sound.conf' err.txt; then
        fail "$1: a name with both separators: $(cat err.txt)"
    fi
    return 0
}

mkdir -p "Daten für mich" plain-data "Ausgabe ü"
cp "$data"/{rirare.xm,index.dat,gfx.pak} "Daten für mich/"
cp "$data"/{rirare.xm,index.dat,gfx.pak} plain-data/

# The capture: plain names first, then the same run with others.
(cd plain-data && run "$capture" --seed 3 --every 500 --out frames --log log.tsv) ||
    fail "capture with plain names: $(cat plain-data/err.txt)"
run "$capture" --data "Daten für mich" --seed 3 --every 500 --out "Bilder é" --log "Ausgabe ü/Protokoll ö.tsv" ||
    fail "capture --data, --out, --log: $(cat err.txt)"
cmp -s plain-data/log.tsv "Ausgabe ü/Protokoll ö.tsv" || fail "capture: the log made under other names differs"
cmp -s plain-data/frames/audio.wav "Bilder é/audio.wav" || fail "capture: the WAV made under other names differs"
cmp -s plain-data/frames/frame-000500.png "Bilder é/frame-000500.png" ||
    fail "capture: frame 500 made under other names differs"
# In the data folder itself, without --data.
(cd "Daten für mich" && run "$capture" --seed 3 --key-at 0 --log "Protokoll ö.tsv") ||
    fail "capture in the data folder: $(cat "Daten für mich/err.txt")"
[[ -s "Daten für mich/Protokoll ö.tsv" ]] || fail "capture in the data folder wrote no log"
passed "the capture's log, WAV and frames the same under other names"

# F12 in the window: the screenshot in the Pictures folder of a user of such a
# name (on Windows %USERPROFILE%\Pictures), and the line that names it with
# every letter.
if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
    pictures=$home/Pictures
    mkdir -p "$pictures"
    find -L "$pictures" -name 'vornitch-*.png' -delete
    shot_settings=("${settings[@]}")
    ((${#runner[@]})) || shot_settings+=(XDG_PICTURES_DIR="$pictures")
    env "${shot_settings[@]}" "${runner[@]}" "$vornitch" --nosound --exact --data "Daten für mich" \
        </dev/null >out.txt 2>err.txt &
    shown_pid=$!
    for _ in $(seq 1 300); do
        xdotool search --name '^Vornitch$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    # F12 again each second until a picture is there (the first may come
    # before the window takes keys).
    shot=""
    for tenth in $(seq 0 99); do
        ((tenth % 10 == 0)) && { xdotool search --name '^Vornitch$' windowfocus --sync key F12 >/dev/null 2>&1 || true; }
        shot=$(find -L "$pictures" -name 'vornitch-*.png' | head -n 1)
        [[ -n $shot ]] && grep -q "screenshot" err.txt && break
        sleep 0.1
    done
    kill "$shown_pid" 2>/dev/null || true
    wait "$shown_pid" 2>/dev/null || true
    if [[ -z $shot ]]; then
        fail "F12 saved nothing in $pictures: $(grep -v '^ALSA' err.txt | head -n 3)"
    else
        name=$(basename "$shot")
        grep -qF "screenshot saved as" err.txt && grep -F "$name" err.txt | grep -qF "$(basename "$home")" ||
            fail "F12: the line does not name $shot: $(cat err.txt)"
    fi
    passed "F12 saved the picture as $(grep -F "screenshot saved as" err.txt | sed 's/.* as //')"
else
    echo "names: F12 not tried (no display or no xdotool here)"
fi

# The settings folder: a sound.conf as Notepad saves it (a byte-order mark, CR LF).
printf '\xEF\xBB\xBFrate=22050\r\nstereo=no\r\n' >"$config/vornitch/sound.conf"
run "$capture" --data "Daten für mich" --seed 3 --key-at 0 --sound saved --out "Ton ä" ||
    fail "capture --sound saved: $(cat err.txt)"
[[ -f "Ton ä/audio.wav" && $(wav_rate "Ton ä/audio.wav") == 22050 ]] ||
    fail "capture --sound saved: the settings in $config/vornitch were not taken: $(cat err.txt)"
printf 'rate=fast\n' >"$config/vornitch/sound.conf"
run "$capture" --data "Daten für mich" --sound saved --log x.tsv && fail "capture --sound saved took a broken file"
grep -qF "$(basename "$home")" err.txt && grep -qF "sound.conf" err.txt ||
    fail "capture --sound saved: the broken file is not named with its folder: $(cat err.txt)"
one_separator "capture --sound saved"
passed "the settings in $config/vornitch read, a broken one named as $(head -c 200 err.txt)"

# The video, where there is an ffmpeg to make it.
if ((${#runner[@]} == 0)) && command -v ffmpeg >/dev/null; then
    # (A short run at the smallest scale: only the name is looked at.)
    run "$capture" --data "Daten für mich" --seed 3 --intro-frames 1 --key-at 0 --scale 1 \
        --video "Film ö.mkv" --lossless ||
        fail "capture --video: $(cat err.txt)"
    [[ -s "Film ö.mkv" ]] || fail "capture --video made no file"
    passed "a video made as Film ö.mkv"
else
    echo "names: --video not tried (no ffmpeg here)"
fi

# The archive tool: extracted to a folder of such a name and built back.
run "$pak" extract --index "Daten für mich/index.dat" --archive "Daten für mich/gfx.pak" --to "Auszug é" ||
    fail "vornitch-pak extract --to: $(cat err.txt)"
pictures=()
for name in j1 j2 j3 cmap2 velkor tolvik write1 write2 write3 write4 write5 write6 write7; do
    [[ -f "Auszug é/$name.png" ]] || fail "vornitch-pak extract: no Auszug é/$name.png"
    pictures+=("Auszug é/$name.tga")
done
mkdir -p "Neu ü"
run "$pak" build --index "Neu ü/index ö.dat" --archive "Neu ü/gfx ö.pak" "${pictures[@]}" ||
    fail "vornitch-pak build --index: $(cat err.txt)"
cmp -s "Daten für mich/index.dat" "Neu ü/index ö.dat" && cmp -s "Daten für mich/gfx.pak" "Neu ü/gfx ö.pak" ||
    fail "vornitch-pak: the pair built back differs from the one extracted"
passed "vornitch-pak extract --to and build --index the same pair back"

# The presentation: its data by --data and by VORNITCH_DATA (no display: it
# ends before a window, past the data and the settings), a broken settings
# file named with its folder.
for how in "--data" "VORNITCH_DATA"; do
    if [[ $how == --data ]]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" "${runner[@]}" "$vornitch" --nosound --data "Daten für mich" \
            </dev/null >out.txt 2>err.txt || true
    else
        env -u DISPLAY -u WAYLAND_DISPLAY VORNITCH_DATA="Daten für mich" "${settings[@]}" "${runner[@]}" "$vornitch" \
            --nosound </dev/null >out.txt 2>err.txt || true
    fi
    grep -q "no data files" err.txt && fail "vornitch by $how: $(cat err.txt)"
    grep -qF "$(basename "$home")/AppData/Roaming/vornitch/sound.conf" <(tr '\\' / <err.txt) ||
        fail "vornitch by $how: the broken settings file is not named with its folder: $(cat err.txt)"
    one_separator "vornitch by $how"
done
passed "vornitch found its data by --data and VORNITCH_DATA, its settings in $config/vornitch"

# The program's own folder: the data installed beside it (on Windows in the
# same folder, elsewhere in ../share/vornitch), found from another folder.
if ((${#runner[@]})); then
    installed="$work/Vornitch ö"
    mkdir -p "$installed"
    cp "$(dirname "$vornitch")"/* "$installed/"
    own="$installed/$(basename "$vornitch")"
else
    installed="$work/Vornitch ö/share/vornitch"
    mkdir -p "$installed" "$work/Vornitch ö/bin"
    cp "$data"/{rirare.xm,index.dat,gfx.pak} "$installed/"
    cp "$vornitch" "$work/Vornitch ö/bin/"
    own="$work/Vornitch ö/bin/$(basename "$vornitch")"
fi
env -u DISPLAY -u WAYLAND_DISPLAY "${settings[@]}" "${runner[@]}" "$own" --nosound </dev/null >out.txt 2>err.txt || true
grep -q "no data files" err.txt && fail "vornitch in $(dirname "$own"): $(cat err.txt)"
passed "vornitch in $(dirname "$own") found the data installed beside it"

[[ $failed -eq 0 ]] && echo "names: every program keeps every letter"
exit $failed
