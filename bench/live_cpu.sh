#!/usr/bin/env bash
# The live program's CPU share per scaling: `vornitch` plays the default demo
# in a window on a private Xvfb (so Mesa's llvmpipe draws, as on a machine
# without a GPU) with the quiet sound device, and the CPU time of its
# process (every thread: the presentation, the window's, llvmpipe's) and of
# the X server is read from /proc over SECONDS, after the first 3 s. Sharp
# runs twice: scaled on the CPU (VORNITCH_CPU_SCALING=1) and by the renderer
# (=0); the others as the program chooses. Ends with a table, each share
# also as a multiple of nearest's.
#   bench/live_cpu.sh [SECONDS]          build/bin/vornitch
#   bench/live_cpu.sh --wine [SECONDS]   the Windows build's vornitch.exe under Wine
#                                        (scripts/windows.sh; its prefix is build-windows/wine)
# DESKTOP (WxH, default 1600x1200) sizes the X server; FULLSCREEN=1 starts the
# window in fullscreen (--fullscreen), where the picture is the desktop's height.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
wine=false
if [[ ${1:-} == --wine ]]; then
    wine=true
    shift
fi
seconds=${1:-10}
desktop=${DESKTOP:-1600x1200}
work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [[ -z $program_pid ]] || kill "$program_pid" 2>/dev/null || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
    $wine && WINEPREFIX=$root/build-windows/wine wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cp build/data/{rirare.xm,index.dat,gfx.pak} "$work/"
if $wine; then
    folder=$root/build-windows/package/vornitch
    [[ -x $folder/vornitch.exe ]] || { echo "no $folder/vornitch.exe: run scripts/windows.sh" >&2; exit 1; }
    data="Z:${work//\//\\}"
else
    [[ -x build/bin/vornitch ]] || { echo "no build/bin/vornitch: build first" >&2; exit 1; }
    data=$work
fi

# Xvfb picks a free display and writes its number.
Xvfb -displayfd 1 -screen 0 "${desktop}x24" -nolisten tcp -noreset >"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
display=$(head -n 1 "$work/display")
[[ -n $display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display SDL_AUDIODRIVER=none XDG_CONFIG_HOME=$work
unset WAYLAND_DISPLAY

ticks() { # PID: user and system time in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
hz=$(getconf CLK_TCK)
fullscreen=()
[[ ${FULLSCREEN:-0} == 1 ]] && fullscreen=(--fullscreen)

# SCALING CPU_SCALING: prints "program% server%".
measure() {
    local env=()
    [[ -n $2 ]] && env=("VORNITCH_CPU_SCALING=$2")
    if $wine; then
        (cd "$folder" && exec env "${env[@]}" "$root/scripts/wine-run.sh" "$root/build-windows/wine" \
            ./vornitch.exe --exact --data "$data" --scaling "$1" "${fullscreen[@]}" \
            </dev/null >"$work/out.txt" 2>"$work/err.txt") &
    else
        env "${env[@]}" build/bin/vornitch --exact --data "$data" --scaling "$1" \
            "${fullscreen[@]}" </dev/null >"$work/out.txt" 2>"$work/err.txt" &
    fi
    program_pid=$!
    sleep 3
    # (Under Wine too: the subshell became wine-run.sh, and that Wine, which runs the program.)
    local pid=$program_pid
    [[ -e /proc/$pid/stat ]] || { echo "the program did not start: $(cat "$work/err.txt")" >&2; exit 1; }
    local p0 x0 p1 x1
    p0=$(ticks "$pid")
    x0=$(ticks "$xvfb_pid")
    sleep "$seconds"
    p1=$(ticks "$pid")
    x1=$(ticks "$xvfb_pid")
    kill "$pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    $wine && WINEPREFIX=$root/build-windows/wine wineserver -w 2>/dev/null || true
    awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "%.1f %.1f\n", 100 * p / hz / s, 100 * x / hz / s }'
}

rows=("nearest|" "sharp|1" "sharp|0" "smooth|")
results=()
for row in "${rows[@]}"; do
    results+=("$(measure "${row%|*}" "${row#*|}")")
done
$wine && echo "vornitch.exe under $(wine --version 2>/dev/null), ${desktop} desktop" ||
    echo "vornitch, ${desktop} desktop"
printf '%-8s %-16s %12s %10s %12s\n' scaling scaled "CPU, core" "x nearest" "X server"
base=${results[0]%% *}
for i in "${!rows[@]}"; do
    scaling=${rows[$i]%|*}
    forced=${rows[$i]#*|}
    how="as it chooses"
    [[ $forced == 1 ]] && how="on the CPU"
    [[ $forced == 0 ]] && how="by the renderer"
    read -r program server <<<"${results[$i]}"
    awk -v s="$scaling" -v h="$how" -v p="$program" -v b="$base" -v x="$server" \
        'BEGIN { printf "%-8s %-16s %10.1f %% %10.2f %10.1f %%\n", s, h, p, p / b, x }'
done
