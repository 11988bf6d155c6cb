#!/bin/bash
# The windowed game under a virtual display, run by the tests when xvfb-run and xdotool are there:
#   xvfb-run -a tests/app/window_gone_xvfb.sh BUILD_DIR
# 1. It runs out its time and ends with status 0: with the sanitizers on, the leak kept by the
#    system's libraries at video start-up is suppressed (tests/lsan.supp).
# 2. A window destroyed by another program ends the game as a close does: at once, status 0,
#    and no X error.
set -u
game=$1/repairtown
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The virtual display has no graphics card; its software GL driver keeps allocations of its own
# (unloaded before the leak check, so no suppression can name it). SDL's software renderer, with
# no GL behind the window either, leaves only the system's own leak to suppress.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
export LSAN_OPTIONS="suppressions=$here/../lsan.supp" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
fail=0

start() {  # start SECONDS: the game in a window; sets pid and wid
    "$game" --window 640x480 --settings "$work/settings.json" --offline --seconds "$1" >"$work/log" 2>&1 &
    pid=$!
    wid=""
    for _ in $(seq 1 100); do
        wid=$(xdotool search --pid "$pid" 2>/dev/null | tail -1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
}

start 3
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then
    echo "FAIL: the windowed game ended with status $rc"; cat "$work/log"; fail=1
fi

start 120
if [ -z "$wid" ]; then
    echo "FAIL: no window appeared"; cat "$work/log"; kill "$pid"; exit 1
fi
sleep 1.5
xdotool windowclose "$wid"
gone=$(date +%s)
for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the game goes on after its window was destroyed"; kill "$pid"; fail=1
fi
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ] || grep -q "X Error" "$work/log"; then
    echo "FAIL: status $rc after the window was destroyed ($(( $(date +%s) - gone )) s)"; cat "$work/log"; fail=1
fi
[ "$fail" -eq 0 ] && echo "ok: ran out its time with status 0; a destroyed window ended it like a close"
exit "$fail"
