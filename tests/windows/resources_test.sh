#!/usr/bin/env bash
# The programs in the release carry their resources: all four the manifest and their version
# information, vornitch.exe and vornitch.com the icon at eight sizes too; and the release's
# THIRD-PARTY.txt, made from the programs when the zip is made (cmake/third-party-list.cmake),
# says what the source's says.
#   tests/windows/resources_test.sh RELEASE SOURCE VERSION
set -euo pipefail
release=$1 source=$2 version=$3
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
# The resources, as the linker laid them out: each type (the type table's IDs) with the number
# of resources under it. RT_ICON (3) holds the icon's eight pictures (each size drawn as itself),
# RT_GROUP_ICON (14) the directory Explorer reads them by, RT_MANIFEST (24) the manifest.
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
# RT_VERSION (16) holds the version information, whose strings (UTF-16) Explorer's Properties
# show.
version_value() { # EXE KEY: the string after KEY in the version information
    strings -el "$1" | awk -v key="$2" 'found { print; exit } $0 == key { found = 1 }'
}
for file in vornitch.exe vornitch.com vornitch-capture.exe vornitch-pak.exe; do
    exe=${file%.*}
    expected="0x000010:1 0x000018:1"
    [[ $exe == vornitch ]] && expected="0x000003:8 0x00000e:1 0x000010:1 0x000018:1"
    found=$(resource_types "$release/$file")
    [[ $found == "$expected" ]] || fail "$file holds the resources $found, not $expected"
    for pair in "ProductName=Vornitch" "ProductVersion=$version" "FileVersion=$version" \
        "OriginalFilename=$file" "LegalCopyright=Copyright (c) 2026 the Vornitch authors. MIT licence."; do
        value=$(version_value "$release/$file" "${pair%%=*}")
        [[ $value == "${pair#*=}" ]] || fail "$file: ${pair%%=*} is '$value', not '${pair#*=}'"
    done
    [[ -n $(version_value "$release/$file" FileDescription) ]] || fail "$file: no FileDescription"
    # The manifest is kept as its bytes: each setting as the source has it.
    for setting in '>UTF-8</activeCodePage>' '>PerMonitorV2, PerMonitor</dpiAwareness>' \
        '>true/pm</dpiAware>' '>true</longPathAware>'; do
        grep -aqF "$setting" "$release/$file" || fail "$file: the manifest lacks $setting"
    done
done
[[ $failed -eq 0 ]] && echo "resources: each program its version information and the manifest" \
    "(UTF-8, per-monitor DPI, long paths), vornitch.exe and vornitch.com the icon (8 pictures, 16 to 256 pixels)"

if cmp -s <(tr -d '\r' <"$release/THIRD-PARTY.txt") "$source/THIRD-PARTY.txt"; then
    echo "THIRD-PARTY.txt: what each program holds, as the programs show it and the source says"
else
    fail "THIRD-PARTY.txt: the list made from the programs is not the source's: $(diff <(tr -d '\r' <"$release/THIRD-PARTY.txt") "$source/THIRD-PARTY.txt" | head -n 12)"
fi
exit $failed
