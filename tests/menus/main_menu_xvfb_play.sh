#!/bin/bash
# Plays the windowed game from the menu to the map with mouse clicks, under a virtual display:
#   xvfb-run -a -s "-screen 0 1280x720x24" tests/menus/main_menu_xvfb_play.sh [build-dir]
# Fresh settings, online: the consent popup is accepted, play is clicked, and the run ends on the
# map. Screenshots /tmp/x_1_consent.png, /tmp/x_2_menu.png, /tmp/x_3_map.png; the final state in
# /tmp/x_state.json. Needs xdotool and ImageMagick's import.
build=${1:-$(dirname "$0")/../../build-mainmenu}
rm -f /tmp/x_settings.json /tmp/x_state.json /tmp/x_*.png
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
"$build/repairtown" --window 1280x720 --settings /tmp/x_settings.json --online --seconds 16 --dump-state /tmp/x_state.json > /tmp/x_game.log 2>&1 &
pid=$!
for i in $(seq 1 50); do
  wid=$(xdotool search --name "" 2>/dev/null | while read w; do g=$(xdotool getwindowgeometry $w 2>/dev/null | grep Geometry); [ "$g" = "  Geometry: 1280x720" ] && echo $w; done | head -1)
  [ -n "$wid" ] && break; sleep 0.1
done
echo "window $wid"; xdotool getwindowgeometry $wid
sleep 1.8
import -window root /tmp/x_1_consent.png
xdotool mousemove --window $wid 640 493 click 1
sleep 2.3
import -window root /tmp/x_2_menu.png
xdotool mousemove --window $wid 640 423 click 1
sleep 8
import -window root /tmp/x_3_map.png
wait $pid
scene=$(python3 -c "import json; print(json.load(open('/tmp/x_state.json'))['scene'])")
echo "ended in: $scene"
[ "$scene" = "2. Selection Scene" ]
