#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of the build's own, made
# on first use.
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# Making a prefix (wineboot) takes a while, so a new one is made once for each
# Wine version, in the cache folder (scripts/lib.sh), and copied from there:
# hard links to its files, the registry (which Wine writes) copied whole, so no
# run sees what another left in its prefix.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
prefix=$1
shift
export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine: nothing here uses them, and Wine would offer to install them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=wine

make_prefix() { # PREFIX
    local attempt
    export WINEPREFIX=$1
    # A Wine just installed has been seen to make a prefix whose first program does not start;
    # the prefix is made once more then.
    for attempt in 1 2; do
        "$wine" wineboot --init >/dev/null 2>&1 || true
        wineserver --wait || true
        if "$wine" cmd /c exit 0 >/dev/null 2>&1; then
            wineserver --wait || true
            touch "$1/.ready"
            return 0
        fi
        [[ $attempt -eq 2 ]] || { wineserver --kill 2>/dev/null || true; rm -rf "$1"; }
    done
    return 1
}

if [[ ! -f $prefix/.ready ]]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [[ ! -f $prefix/.ready ]]; then
            version=$("$wine" --version | tr -c 'A-Za-z0-9.\n' '-')
            pristine=$(vornitch_cache)/wine/prefix-$version
            mkdir -p "$(dirname "$pristine")"
            (
                flock 8
                [[ -f $pristine/.ready ]] || { rm -rf "$pristine" && (make_prefix "$pristine"); }
            ) 8>"$pristine.lock"
            rm -rf "$prefix"
            if cp -al "$pristine" "$prefix" 2>/dev/null; then
                for reg in "$prefix"/*.reg; do cp --remove-destination "$pristine/$(basename "$reg")" "$reg"; done
            else
                rm -rf "$prefix"
                cp -a "$pristine" "$prefix"
            fi
        fi
    ) 9>"$prefix.lock"
fi
export WINEPREFIX=$prefix
exec "$wine" "$@"
