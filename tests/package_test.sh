#!/usr/bin/env bash
# Builds the Debian package from a finished build folder, unpacks it into a
# temporary root and runs the installed capture tool there, outside the source
# tree, on the installed data. lintian, where installed, must find no error.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log"
    exit 1
}
deb=$(ls "$work"/pkg/vornitch_*.deb)
dpkg-deb -x "$deb" "$work/root"

for f in usr/bin/vornitch usr/bin/vornitch-capture usr/bin/vornitch-pak \
    usr/share/vornitch/rirare.xm usr/share/vornitch/index.dat usr/share/vornitch/gfx.pak \
    usr/share/applications/vornitch.desktop usr/share/icons/hicolor/128x128/apps/vornitch.png \
    usr/share/man/man1/vornitch.1.gz usr/share/man/man1/vornitch-capture.1.gz \
    usr/share/man/man1/vornitch-pak.1.gz usr/share/doc/vornitch/copyright \
    usr/share/doc/vornitch/THIRD-PARTY.txt; do
    [[ -s $work/root/$f ]] || {
        echo "the package lacks $f"
        exit 1
    }
done

# The installed capture tool, run from its data folder, presents the whole demo.
(cd "$work/root/usr/share/vornitch" && "$work/root/usr/bin/vornitch-capture" --seed 1 \
    --log "$work/log.tsv" >/dev/null)
frames=$(wc -l <"$work/log.tsv")
last_phase=$(tail -n 1 "$work/log.tsv" | cut -f3)
[[ $frames -gt 1000 && $last_phase == fade ]] || {
    echo "the installed capture presented $frames frames, the last in phase '$last_phase'"
    exit 1
}

if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
    if grep -q '^E:' "$work/lintian.txt"; then
        grep '^E:' "$work/lintian.txt"
        exit 1
    fi
fi
echo "package: $(basename "$deb") installs and runs"
