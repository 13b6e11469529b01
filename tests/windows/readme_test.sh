#!/usr/bin/env bash
# The release's README.txt as a Windows user reads it: the warning about flashing first says how
# to get the calm variant, in the words of the README and the page; no line is wider than an
# 80-column console; every tool named.
#   tests/windows/readme_test.sh RELEASE SOURCE
set -euo pipefail
release=$1 source=$2
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
warning="It flashes: the main scene flashes several times a second, fast and brightly. Do not watch it \
if flashing light can harm you. Watch the calm variant instead, which has no flashes and changes nothing else"
flat() { tr -d '\r' <"$1" | tr -s ' \n' '  ' | sed 's/<[^>]*>//g; s/[*`]//g'; }
readme=$release/README.txt
for doc in "$readme" "$source/README.md" "$source/web/index.html"; do
    flat "$doc" | grep -qF "$warning" || fail "$doc does not warn of the flashing in the same words"
done
tr -d '\r' <"$readme" | grep -A 3 '^WARNING: IT FLASHES$' | grep -q '^It flashes:' ||
    fail "README.txt: the warning does not begin with it"
flat "$readme" | grep -qF 'press C on the notice that the first start shows in the window, or start it as "vornitch.exe --calm"' ||
    fail "README.txt: the warning does not say how to get the calm variant"
grep -q 'being made\|does not have it yet' "$readme" && fail "README.txt still says the calm variant is not there"
wide=$(tr -d '\r' <"$readme" | awk 'length > 80 { print NR ": " length }' | head -n 3)
[[ -z $wide ]] || fail "README.txt: lines wider than 80 columns ($wide)"
flat "$readme" | grep -qF "list, extract, build, verify and replace" || fail "README.txt: vornitch-pak's commands are not all named"
[[ $failed -eq 0 ]] && echo "README.txt: the warning as in the README and the page, the calm variant's two ways, at most 80 columns"
exit $failed
