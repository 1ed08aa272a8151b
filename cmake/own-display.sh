#!/bin/sh
# Runs a test program (the arguments after the screen, e.g. 1280x800x24)
# under an Xvfb server of its own, with DISPLAY naming it.
#
# The server takes the first free display number itself (-displayfd), as
# it locks the number it tries: programs started at the same moment never
# pick the same number, as they can when each looks for a free number
# before its server takes it.
screen=$1
shift
dir=$(mktemp -d) || exit 125
server=
stop() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$dir"
}
trap 'stop; exit 143' TERM
trap 'stop; exit 130' INT
mkfifo "$dir/display" || exit 125
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The number and a line feed once the server is ready; nothing if it ended.
read -r number <"$dir/display"
if [ -z "$number" ]; then
    echo "own-display.sh: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    stop
    exit 125
fi
DISPLAY=:$number "$@"
status=$?
stop
exit "$status"
