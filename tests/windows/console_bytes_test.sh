#!/usr/bin/env bash
# What the release's programs write on a console, as a Windows console takes it:
#   - the sound kit's own lines reach standard output byte for byte: "could not load" and its
#     CR LF, as the system had them (no CR CR LF of a text-mode stream);
#   - a name beyond ASCII in a Command Prompt of code page 437, which the programs leave as it
#     is: a message that names it shows every letter (the console on a terminal here, whose
#     typescript is UTF-8).
#   tests/windows/console_bytes_test.sh RELEASE WORK RUNNER...
set -euo pipefail
release=$1 work=$2
shift 2
runner=("$@")
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
# Whether FILE holds TEXT as a console shows it: escape sequences, cursor moves and blanks out.
console_shows() { # FILE TEXT
    [[ -f $1 ]] && tr -d '\r ' <"$1" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -q "$2"
}
rm -rf "$work"
mkdir -p "$work/bad-song"
cp "$release"/{index.dat,gfx.pak} "$work/bad-song/"
printf 'not a song at all %.0s' {1..64} >"$work/bad-song/rirare.xm"
(cd "$work/bad-song" && "${runner[@]}" "$release/vornitch-capture.exe" --seed 1 --intro-frames 1 \
    --key-at 0 --log log.tsv >out.txt 2>err.txt) ||
    fail "vornitch-capture.exe with a broken song: $(cat "$work/bad-song/err.txt")"
if cmp -s <(head -c 16 "$work/bad-song/out.txt") <(printf 'could not load\r\n'); then
    echo "the sound kit's line as its bytes: could not load, CR LF"
else
    fail "vornitch-capture.exe with a broken song printed $(head -c 24 "$work/bad-song/out.txt" | od -An -c)"
fi

# The capture is started from a copy of the release, so that its log lands in WORK.
cp -r "$release" "$work/release"
typescript=$work/console-names.txt
(
    for _ in $(seq 1 300); do
        console_shows "$typescript" "status=" && break
        sleep 0.1
    done
) | (cd "$work/release" && LC_ALL=C.UTF-8 script -qefc "$(printf '%q ' "${runner[@]}") cmd /c 'chcp 437 >nul & vornitch-capture.exe --data Dätä-試験 --key-at 0 --intro-frames 1 --log ..\\console-names.tsv & echo status=%errorlevel%'" \
    "$typescript" >/dev/null 2>&1) || true
if console_shows "$typescript" "nodatafilesinDätä-試験;using"; then
    echo "a name in a Command Prompt of code page 437: every letter shown"
else
    fail "a name in a Command Prompt of code page 437: $(tr -d '\r' <"$typescript" | grep -a 'no data' | head -n 2)"
fi
exit $failed
