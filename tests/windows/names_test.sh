#!/usr/bin/env bash
# Names beyond ASCII and with blanks everywhere (tests/names_test.sh): the release's programs from
# a folder under the Downloads of the Wine user "Jörg Müller" (Wine names the profile after
# USER), that user's %APPDATA%, and outputs of such names; the same logs and WAVs as the native
# programs under the same names.
#   tests/windows/names_test.sh RELEASE WORK NATIVE_BUILD WINE_RUN
# WINE_RUN is scripts/wine-run.sh: the programs run in a Wine prefix of the test's own in WORK,
# whose sessions take the user's name from the programs' USER. F12 is tried on DISPLAY, or on a
# private X server of xvfb-run's.
set -euo pipefail
release=$1 work=$2 native=$3 wine_run=$4
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash "$0" "$@"
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
user="Jörg Müller"
prefix=$work/wine
names_native=$work/native/$user
names_windows=$prefix/drive_c/users/$user
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
rm -rf "$work/native" "$names_windows"
mkdir -p "$work"
# The prefix first (made on the first program's start, over whatever its folder held), by a
# program of the user's: Wine names a session's user after USER of its first program.
USER=$user "$wine_run" "$prefix" cmd /c exit 0 </dev/null >/dev/null 2>&1
bash "$source_dir/names_test.sh" "$names_native" "$release" "$native/bin/vornitch-capture" \
    "$native/bin/vornitch-pak" "$native/bin/vornitch" >"$work/names-native.txt" 2>&1 ||
    fail "the native programs under other names: $(grep FAILED "$work/names-native.txt")"
bash "$source_dir/names_test.sh" "$names_windows" "$release" "$release/vornitch-capture.exe" \
    "$release/vornitch-pak.exe" "$release/vornitch.exe" "$wine_run" "$prefix" \
    >"$work/names-windows.txt" 2>&1 ||
    fail "the Windows programs from C:\\users\\$user\\Downloads\\démo: $(grep FAILED "$work/names-windows.txt")"
WINEPREFIX=$prefix wineserver -w 2>/dev/null || true
for made in "Ausgabe ü/Protokoll ö.tsv" "Bilder é/audio.wav" "Bilder é/frame-000500.png" "Ton ä/audio.wav"; do
    cmp -s "$names_native/Downloads/démo/$made" "$names_windows/Downloads/démo/$made" ||
        fail "under other names: $made from vornitch-capture.exe differs from the native one"
done
[[ $failed -eq 0 ]] && echo "names: the programs from C:\\users\\$user\\Downloads\\démo, their outputs the native ones"
cat "$work/names-windows.txt"
exit $failed
