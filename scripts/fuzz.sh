#!/usr/bin/env bash
# Builds a fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs it for a fixed time
# budget.
#   scripts/fuzz.sh [seconds] [target]     (default 60 seconds, target markup)
# Targets: markup (the XML reader) and message (the desk phone's documents:
# root name, type id, factory, validating read, written again) and
# http_response (a server's header block and body through the HTTP client's
# callbacks and decoders) and sip_message (a SIP message parsed as a datagram
# and a stream segment, built, parsed and built again; seeded in place from
# the captured messages, the written seeds and, when present, the torture
# messages in ../shared/fixtures/sip-torture or $QELTO_SIP_TORTURE_DIR) and
# ua_event_payload (a UA event payload read into event records, with every
# value format inside it read as the UA event handler reads it) and
# srtp_receive (a datagram received by an SRTP or SRTCP context, and
# protected and received again) and event_body (a SIP event body, its first
# byte choosing the reader: contact-centre information, feature status,
# client-configuration profile or watcher information) and conference_info
# (a conference-information body read, copied, written and read again) and
# qpr_reply (a profile-manager reply body, its operation element choosing
# the reader, written back and read again; seeded from the answer tests'
# replies) and lldp_unit (a received LLDP data unit through the TLV store,
# validation and extraction, twice).
# New inputs collect in build/fuzz/corpus/<target>; a crash leaves its input
# in build/fuzz/ as crash-* (replay: build/fuzz/<target>_fuzz <file>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=${1:-60}
target=${2:-markup}
dict="$root/ClientPlatform/app/core/xml/fuzz/markup.dict"
case "$target" in
  markup)  seeds=("$root/ClientPlatform/app/core/xml/fuzz/corpus/markup"); max_len=8192 ;;
  message) seeds=("$root/ClientPlatform/app/message/fuzz/corpus"); max_len=16384 ;;
  http_response) seeds=("$root/ClientPlatform/app/adaptor/http/httpcurl/fuzz/corpus"); max_len=16384 ;;
  sip_message)
    seeds=("$root/ClientPlatform/lib/sip/testing/fixtures/captured" "$root/ClientPlatform/lib/sip/testing/fixtures/seeds")
    torture=${QELTO_SIP_TORTURE_DIR:-$root/../shared/fixtures/sip-torture}
    if [[ -d "$torture" ]]; then seeds+=("$torture"); fi
    dict="$root/ClientPlatform/lib/sip/testing/fuzz/sip.dict"; max_len=16384 ;;
  ua_event_payload)
    seeds=("$root/ClientPlatform/app/adaptor/signal/zhsip/fuzz/corpus")
    dict="$root/ClientPlatform/app/adaptor/signal/zhsip/fuzz/uaevent.dict"; max_len=8192 ;;
  srtp_receive) seeds=(); dict=""; max_len=2048 ;;
  event_body) seeds=("$root/ClientPlatform/app/manager/presence/events/fuzz/corpus"); max_len=16384 ;;
  conference_info) seeds=("$root/ClientPlatform/app/manager/presence/events/conference/fuzz/corpus"); max_len=16384 ;;
  qpr_reply) seeds=("$root/ClientPlatform/app/adaptor/data/qpr/tests/replies"); max_len=16384 ;;
  lldp_unit) seeds=("$root/ClientPlatform/app/adaptor/lldp/fuzz/corpus"); dict=""; max_len=2048 ;;
  *) echo "unknown fuzz target: $target" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
# Let clones of the repository in other folders share the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${target}_fuzz"
mkdir -p "$build/corpus/$target"
cd "$build"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "./${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  ${dict:+-dict="$dict"} -print_final_stats=1 "corpus/$target" "${seeds[@]}"
