#!/usr/bin/env bash
# Installs what is missing, builds every test with the sanitizers, runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The test build also links the fuzz targets (not run), so that a change
# cannot break them unseen.
"$root/scripts/build.sh" test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Many tests spend their time waiting on peers and timers: twice as many
# programs as cores keep the cores busy.
jobs=$((2 * $(nproc)))
cd "$root/build/test"
ctest --output-on-failure -j "$jobs" "$@"

# Tests labelled "tsan" (threads, the logger's outputs, the message bus, the
# configuration tables, the HTTP client's cancel and close from another thread,
# the network manager's worker threads, the certificate tasks, the SIP
# transaction layer, the SIP user agent's queues, token, managers and message
# wrapper registry, line sets, the SIP adaptor with its transport and event
# handler, the signal interface and the signaling managers, the voice
# engine's sockets, devices and channels, the local audio adaptor's calls
# and pool, the media managers' listener and timers)
# also run in a ThreadSanitizer build; only their programs are built there.
"$root/scripts/build.sh" tsan core_base_tests core_log_tests manager_message_tests config_tests httpcurl_tests network_tests certmgmt_tests sip_core_tests sip_msg_tests sdp_tests sip_txn_tests sipua_support_tests sipua_events_tests sipua_msg_tests sipua_lineset_tests sipua_transport_tests sipua_linemgr_tests adaptor_zhsip_tests manager_signal_tests manager_session_tests manager_sharedcntrl_tests voe_rtp_tests voe_audio_tests voiceengine_tests media_wrtc_tests manager_media_tests
cd "$root/build/tsan"
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1} ctest --output-on-failure -j "$jobs" -L tsan
