#!/usr/bin/env bash
# Sets everything up, builds everything, makes the default data files and
# runs the presentation on them in a window with sound. Data files of your
# own (rirare.xm, index.dat, gfx.pak) in VORNITCH_DATA are used instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)"
data="${VORNITCH_DATA:-build/data}"
cd "$data"
exec "$OLDPWD/build/src/vornitch"
