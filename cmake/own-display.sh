#!/usr/bin/env bash
# Runs a program (the arguments) under a virtual X server of its own:
#   own-display.sh [--screen WxHxDEPTH] program [arguments]
# (screen 1280x1024x24 unless given). The program's exit status is the
# script's; a server that does not start ends the script with status 125
# and the server's log, before the program runs.
#
# The display number is one that no other server on the machine holds, also
# in another network namespace (cmake/own-network.sh gives each test program
# one): the server names files outside the namespace after it (its compiled
# keymap, its socket in /tmp/.X11-unix). It is the lowest number without a
# lock file or socket in /tmp, taken by linking a lock file in the form X
# servers use (/tmp/.X<n>-lock, naming this script's process), which only
# one process can do; a lock left by a process that died is passed over.
# The server (Xvfb) listens on no TCP port and tells on a pipe
# (-displayfd) when it accepts clients; clients must show it a cookie of
# this run, in the authority file the program finds in XAUTHORITY.
#
# When the program ends, the server is stopped and its files removed.
set -u
name=own-display.sh
screen=1280x1024x24
if [[ ${1:-} == --screen && $# -ge 2 ]]; then
  screen=$2
  shift 2
fi
if [[ $# -eq 0 || $1 == --screen ]]; then
  echo "usage: $name [--screen WxHxDEPTH] program [arguments]" >&2
  exit 2
fi
# How long the server may take to come up (Xvfb needs well under a second,
# also on loaded cores).
bound=${QELTO_XVFB_START_SECONDS:-60}

dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 125
server=
lock=
held=
stop() {
  if [[ -n $server ]]; then
    kill -TERM "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -f -- ${held:+"$held"} ${lock:+"$lock"}
  rm -rf "$dir"
}
trap stop EXIT
# Ended by a signal, the script stops the server on its way out (after the
# program, which the terminal or the caller signals too).
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
  echo "$name: $1" >&2
  if [[ -s $dir/log ]]; then
    echo "$name: the server's log:" >&2
    sed 's/^/  /' "$dir/log" >&2
  fi
  exit 125
}

# The lock's content is written before it is linked in place, so that a
# server that reads it never finds it empty.
held=$(mktemp /tmp/.own-display-lock.XXXXXX) || fail "no lock file in /tmp"
printf '%10d\n' $$ >"$held"
chmod 444 "$held"
number=0
while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] ||
  ! ln "$held" "/tmp/.X$number-lock" 2>/dev/null; do
  number=$((number + 1))
  [[ $number -lt 10000 ]] || fail "no free display number below 10000"
done
lock=/tmp/.X$number-lock
rm -f "$held"

# One MIT-MAGIC-COOKIE-1 entry of the wildcard family (any host, any
# display), read by the server and by its clients.
cookie=$(mcookie) || fail "no cookie (mcookie)"
: >"$dir/auth"
magic=4d49542d4d414749432d434f4f4b49452d31
printf 'ffff 0000  0000  %04x %s %04x %s\n' $((${#magic} / 2)) "$magic" $((${#cookie} / 2)) "$cookie" |
  xauth -q -f "$dir/auth" nmerge - || fail "the authority file could not be written (xauth)"

# The server writes its display number on the pipe the script reads (its
# descriptor 3) once it accepts clients, and closes it; a server that ends
# before, closes it empty. (With -displayfd it leaves the lock file to the
# script.) It is stopped with the script also when the script is killed.
exec 4< <(exec setpriv --pdeathsig TERM Xvfb ":$number" -displayfd 3 -nolisten tcp -auth "$dir/auth" \
  -screen 0 "$screen" 3>&1 </dev/null >"$dir/log" 2>&1)
server=$!
read -r -t "$bound" ready <&4
[[ $? -le 128 ]] || fail "Xvfb gave no sign of being ready within $bound s on display :$number"
exec 4<&-
[[ $ready == "$number" ]] || fail "Xvfb did not start on display :$number"

DISPLAY=:$number XAUTHORITY=$dir/auth "$@"
exit
