#!/usr/bin/env bash
# Runs a Windows program under Wine in a Wine prefix of the build's own, made
# on first use (that first start takes a few seconds; later ones are quick).
#   scripts/wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine: nothing here uses them, and Wine would offer to install them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=wine
if [[ ! -f $prefix/.ready ]]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [[ ! -f $prefix/.ready ]]; then
            # A Wine just installed has been seen to make a prefix whose first
            # program does not start; the prefix is made once more then.
            for attempt in 1 2; do
                "$wine" wineboot --init >/dev/null 2>&1 || true
                wineserver --wait || true
                if "$wine" cmd /c exit 0 >/dev/null 2>&1; then
                    touch "$prefix/.ready"
                    break
                fi
                [[ $attempt -eq 2 ]] || { wineserver --kill 2>/dev/null || true; rm -rf "$prefix"; }
            done
        fi
    ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
