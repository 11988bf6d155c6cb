#!/usr/bin/env bash
# A long monkey soak: random play from every scene of the game with many seeds, screen shapes and
# online/offline, and a report of what it found (stuck states, crashes) with the command that
# replays each one.
#
#   tools/monkey_soak.sh [-b BUILD_DIR] [-m MINUTES_PER_SCENE] [-r SECONDS_PER_RUN] [-j JOBS] [-s FIRST_SEED]
#
# Defaults: build/test (the sanitizer build, so a fault shows as a crash), 60 minutes of game
# time per scene in runs of 10 minutes, 3 runs at a time.
set -uo pipefail
cd "$(dirname "$0")/.."
build=build/test minutes=60 run=600 jobs=3 first=1
while getopts "b:m:r:j:s:" opt; do
    case $opt in
        b) build=$OPTARG ;; m) minutes=$OPTARG ;; r) run=$OPTARG ;; j) jobs=$OPTARG ;; s) first=$OPTARG ;;
        *) sed -n 2,10p "$0"; exit 2 ;;
    esac
done
game=$build/repairtown
[ -x "$game" ] || { echo "no $game: build it first"; exit 2; }
out=$(mktemp -d /tmp/monkey-soak.XXXXXX)
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}

# Every scene of the game, as the scene manifest lists them (the content check makes sure that
# every scene file is listed).
mapfile -t scenes < <(python3 -c '
import json
for name in sorted(json.load(open("assets/manifest.json"))["scenes"]): print(name)')
runs=$(( (minutes * 60 + run - 1) / run ))
windows=(1024x768 1280x720 1920x1080 2340x1080)
echo "monkey soak: ${#scenes[@]} scenes, $runs runs of $run s each, seeds from $first, $jobs at a time; logs in $out"

jobsfile=$out/jobs
: > "$jobsfile"
for ((i = 0; i < ${#scenes[@]}; ++i)); do
    for ((k = 0; k < runs; ++k)); do
        seed=$((first + k))
        reach=$([ $((k % 2)) -eq 0 ] && echo --online || echo --offline)
        printf '%s\t%s\t%s\t%s\t%s\n' "$i" "$seed" "${windows[$((k % 4))]}" "$reach" "${scenes[$i]}" >> "$jobsfile"
    done
done

one() {  # one INDEX SEED WINDOW REACH SCENE
    local log="$out/scene$1-seed$2.log"
    "$game" --monkey "$2" --seconds "$run" --scene "$5" --window "$3" "$4" > "$log" 2>&1
    echo "$?" > "$log.rc"
}
export -f one
export game run out
tr '\t' '\n' < "$jobsfile" | xargs -d '\n' -n 5 -P "$jobs" bash -c 'one "$@"' _

total=0 problems=0
for ((i = 0; i < ${#scenes[@]}; ++i)); do
    played=0 ok=0 stuck=0 crashed=0
    for log in "$out"/scene$i-seed*.log; do
        rc=$(cat "$log.rc")
        s=$(grep -o '[0-9.]* s of game time' "$log" | head -1 | cut -d' ' -f1)
        played=$(python3 -c "print(${played} + ${s:-0})")
        if [ "$rc" -eq 0 ]; then ok=$((ok + 1))
        elif [ "$rc" -eq 1 ] && grep -q "monkey: STUCK" "$log"; then
            stuck=$((stuck + 1)); grep "^monkey: \(STUCK\|replay\)" "$log"
        else
            crashed=$((crashed + 1))
            seed=${log##*seed}; seed=${seed%.log}
            echo "CRASH (status $rc): $(grep -m1 -E 'ERROR|runtime error|terminate|Assertion' "$log")"
            echo "  replay with: $game --monkey $seed --seconds $run --scene '${scenes[$i]}' (see $log)"
        fi
    done
    total=$(python3 -c "print(${total} + ${played})")
    problems=$((problems + stuck + crashed))
    printf '%-40s %8.0f s of game time (%.1f h), %d runs clean, %d stuck, %d crashed\n' \
        "\"${scenes[$i]}\"" "$played" "$(python3 -c "print(${played} / 3600)")" "$ok" "$stuck" "$crashed"
done
printf 'monkey soak: %.0f s of game time in all (%.1f h); %d problems\n' "$total" "$(python3 -c "print(${total} / 3600)")" "$problems"
[ "$problems" -eq 0 ]
