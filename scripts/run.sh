#!/usr/bin/env bash
# Builds the client in the release build (build/release) and starts it. The
# build keeps the folder's test programs as they were configured, so that
# ctest there still runs them all.
#   scripts/run.sh [--demo | --demo-h323 [--eke]] [--build-dir DIR] [client options...]
# The client's data folder is QELTO_AGENT_HOME (else the user's): with no
# server configured it shows the first-run wizard and the sign-in.
# The terminal shows the client's warnings and errors;
# QELTO_AGENT_CONSOLE_LEVEL=6 adds the informational lines, 7 every line (the
# log files in the data folder's logs/ have them all).
#
# --demo starts a local kamailio at 127.0.0.2 (no authentication) and an
# auto-answering baresip playing a 1 kHz tone for 10 s as extension 2000 and
# another playing a 1.5 kHz tone for 120 s as 2001 (for a conference or a
# transfer; both send through kamailio as their outbound proxy), all in a
# folder of their own (build/<variant>/demo, or QELTO_DEMO_DIR), and a data
# folder for the client (QELTO_AGENT_HOME, else demo/home) that names that
# server and extension 1000 and signs the station in at the start; what the
# client plays, calls and rings alike, goes to demo/client-heard.wav (its
# WAV device writes the file as it plays, a valid WAV at any time, and each
# playout after a pause starts it anew). Dial 2000.
# The peers are stopped with the client, by their process ids. Ctrl+C (or
# SIGINT to the script) quits the client at once, SIGTERM and SIGHUP ask
# its user; the script ends with the client and then stops the peers.
#
# --demo-h323 starts the test gatekeeper at 127.0.0.1 on the standard RAS
# port 1719 (with its call-signalling side and the call server, which
# answers a number dialled on line 1 with a 600 Hz tone, holds, resumes and
# ends it; `kill -USR1` on the demo peers' process id rings the station
# with a call from 2002)
# and the client signed in as the H.323 station 1000 with the password
# "demo1234" (written into the data folder's file credential store); --eke has
# the gatekeeper and the station use the encrypted key exchange. The data
# folder is QELTO_AGENT_HOME, else demo/home-h323.
#
# --build-dir uses the program already built there instead of building the
# release (e.g. build/test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
demo=0
h323=0
eke=0
build_dir=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --demo) demo=1; shift ;;
    --demo-h323) demo=1; h323=1; shift ;;
    --eke) eke=1; shift ;;
    --build-dir) build_dir=$(cd "${2:?--build-dir needs a folder}" && pwd); shift 2 ;;
    *) break ;;
  esac
done
if [[ -z "$build_dir" ]]; then
  targets=(qelto-agent)
  if (( h323 )); then
    targets+=(demo_h323_peers)
  elif (( demo )); then
    targets+=(demo_peers)
  fi
  "$root/scripts/build.sh" -j 3 --keep-tests release "${targets[@]}"
  build_dir="$root/build/release"
fi
program="$build_dir/stage/bin/qelto-agent"
# The embedded browser's engine refuses to run as root with its sandbox.
if [[ $(id -u) -eq 0 ]]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox}"
fi
if (( eke && ! h323 )); then
  echo "--eke goes with --demo-h323" >&2
  exit 2
fi
if (( ! demo )); then
  exec "$program" "$@"
fi

demo_dir="${QELTO_DEMO_DIR:-$build_dir/demo}"
# Each background process in a process group of its own: Ctrl+C at the
# terminal reaches this script alone, which hands it to the client.
set -m
rm -rf "$demo_dir/peers"
mkdir -p "$demo_dir/peers"
if (( h323 )); then
  # No session bus answers the demo's processes: the station's password goes
  # into the demo folder's file store, not into the user's Secret Service.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$demo_dir/no-session-bus"
  home="${QELTO_AGENT_HOME:-$demo_dir/home-h323}"
  home_options=(--h323 127.0.0.1)
  peer_options=(--password demo1234 --client-home "$home")
  if (( eke )); then
    home_options+=(--eke)
    peer_options+=(--eke)
  fi
  python3 "$root/scripts/demo_home.py" "$home" "${home_options[@]}"
  "$build_dir/testing/demo/demo_h323_peers" "${peer_options[@]}" >"$demo_dir/peers.txt" 2>&1 &
else
  home="${QELTO_AGENT_HOME:-$demo_dir/home}"
  TMPDIR="$demo_dir/peers" "$build_dir/testing/demo/demo_peers" "$demo_dir/peers" --second-party >"$demo_dir/peers.txt" 2>&1 &
fi
peers=$!
stop_peers() {
  kill -TERM "$peers" 2>/dev/null || true
  wait "$peers" 2>/dev/null || true
}
trap stop_peers EXIT
for _ in $(seq 1 300); do
  grep -qx ready "$demo_dir/peers.txt" && break
  kill -0 "$peers" 2>/dev/null || { cat "$demo_dir/peers.txt" >&2; exit 1; }
  sleep 0.1
done
grep -qx ready "$demo_dir/peers.txt" || { echo "the demo peers did not start" >&2; exit 1; }
# What the client plays goes into a WAV file.
export QELTO_AGENT_WAV_AUDIO="${QELTO_AGENT_WAV_AUDIO:-$demo_dir/client-heard.wav}"
if (( h323 )); then
  echo "Demo: the test gatekeeper at 127.0.0.1:1719; the client is the H.323 station 1000 (its log: $demo_dir/peers.txt)."
  echo "Dial 2001 on line 1; 'kill -USR1 $peers' rings the station with a call from 2002."
  QELTO_AGENT_HOME="$home" "$program" "$@" &
else
  port=$(awk '$1 == "sip" { print $2 }' "$demo_dir/peers.txt")
  python3 "$root/scripts/demo_home.py" "$home"
  echo "Demo: kamailio at 127.0.0.2:$port, extensions 2000 and 2001 answer with a tone; the client is 1000. Dial 2000."
  QELTO_AGENT_HOME="$home" "$program" --ZqPrimaryAddress "127.0.0.2:$port;transport=udp" "$@" &
fi
client=$!
echo "client pid $client"
# A stop request goes to the client: an interrupt quits it, the others ask
# the user.
trap 'kill -INT "$client" 2>/dev/null || true' INT
trap 'kill -TERM "$client" 2>/dev/null || true' TERM HUP
status=0
while kill -0 "$client" 2>/dev/null; do
  wait "$client" && status=0 || status=$?
done
exit "$status"
