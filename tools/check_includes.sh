#!/bin/sh
# Fails when includes in engine/ go round in a circle, between folders (render -> ui -> render)
# or between files, or when an engine file includes game code. Run by the tests:
#   tools/check_includes.sh [repository root]
cd "${1:-$(dirname "$0")/..}" || exit 2
status=0

# "file included-file" for every include of an engine header by an engine file.
edges=$(grep -rHo '^#include "engine/[^"]*"' engine --include='*.h' --include='*.cpp' |
        sed 's|:#include "\(.*\)"$| \1|')

folder() { sed 's|^engine/\([^/]*\)/.*|engine/\1|; s|^engine/[^/]*\.[a-z]*$|engine|'; }

check() {  # $1: what the nodes are; stdin: "from to" pairs
    if ! out=$(tsort 2>&1 >/dev/null); then
        echo "include circle between $1:" >&2
        echo "$out" | grep -v 'input contains a loop' | sed 's|^tsort: |  |' >&2
        status=1
    fi
}

files=$(echo "$edges" | awk '$1 != $2')
folders=$(echo "$edges" | while read -r from to; do
    echo "$(echo "$from" | folder) $(echo "$to" | folder)"
done | awk '$1 != $2' | sort -u)
check files <<END
$files
END
check folders <<END
$folders
END

if game=$(grep -rn '^#include "\(app\|shell\|menus\|levels\|minigames\|props\|tests\)/' engine); then
    echo "engine files include game code:" >&2
    echo "$game" >&2
    status=1
fi

[ $status -eq 0 ] && echo "engine includes flow one way"
exit $status
