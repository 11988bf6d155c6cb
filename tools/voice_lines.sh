#!/usr/bin/env bash
# Makes the voice lines of every spoken text of the content: assets/voice/<key>.opus, where the
# key is a hash of the settings in assets/voice/voice.json and the text. Only lines whose text or
# settings changed are made again; lines no text needs any more are removed. The lines are
# committed: neither the game nor its build or tests ever synthesise speech.
#
#   tools/voice_lines.sh [path/to/repairtown]
#
# Without a program it builds build/release. The synthesiser (festival with its HTS voice),
# sox and opusenc are installed from Debian when missing; they are needed here only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

packages=(festival festvox-us-slt-hts sox opus-tools jq)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

game=${1:-}
if [ -z "$game" ]; then
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DRT_TESTS=OFF >/dev/null
  cmake --build build/release -j3 --target repairtown >/dev/null
  game=build/release/repairtown
fi

settings=$(jq -c '.synthesis' assets/voice/voice.json)
get() { jq -r ".$1" <<<"$settings"; }
[ "$(get synthesizer)" = festival ] || { echo "voice_lines: only festival is supported" >&2; exit 1; }
voice=$(get voice) rate=$(get rate) pitch=$(get pitchSemitones) peak=$(get peakDb)
pad=$(get padSeconds) bitrate=$(get bitrateKbps)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$game" --headless --assets "$root/assets" --spoken-texts >"$work/texts.json"

made=0
count=$(jq length "$work/texts.json")
for ((i = 0; i < count; i++)); do
  key=$(jq -r ".[$i].key" "$work/texts.json")
  text=$(jq -r ".[$i].text" "$work/texts.json")
  out=assets/voice/$key.opus
  [ -f "$out" ] && continue
  printf '%s\n' "$text" >"$work/line.txt"
  text2wave "$work/line.txt" -o "$work/raw.wav" \
    -eval "(voice_$voice)" \
    -eval "(set! hts_engine_params (append hts_engine_params '((\"-r\" $rate) (\"-fm\" $pitch))))" 2>/dev/null
  # Trim the silence around the words, keep a short breath of it, even out the level.
  sox "$work/raw.wav" "$work/line.wav" silence 1 0.01 0.3% reverse silence 1 0.01 0.3% reverse \
    pad "$pad" "$pad" norm "$peak" rate 48k
  opusenc --quiet --bitrate "$bitrate" --comment "text=$text" "$work/line.wav" "$out"
  echo "made $out: $text"
  made=$((made + 1))
done

# The index of which text each line was made from (for the content check's messages).
jq '{comment: "Written by tools/voice_lines.sh: the text each voice line was made from.",
     lines: (map({key: .text, value: .key}) | from_entries)}' "$work/texts.json" >assets/voice/lines.json

# Lines no text needs any more.
for f in assets/voice/*.opus; do
  [ -e "$f" ] || continue
  k=$(basename "$f" .opus)
  jq -e --arg k "$k" 'any(.[]; .key == $k)' "$work/texts.json" >/dev/null || { rm "$f"; echo "removed $f"; }
done

ALSOFT_DRIVERS=null SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$game" --headless --assets "$root/assets" --spoken-texts >"$work/texts.json"
bytes=$(cat assets/voice/*.opus 2>/dev/null | wc -c)
echo "$count lines ($made made), $bytes bytes"
jq -r 'map(select(.shownSeconds > 0)) | sort_by(.seconds / .shownSeconds) | reverse | .[0] |
       "longest against its time on screen: \(.seconds) s of \(.shownSeconds) s: \(.text)"' "$work/texts.json"
