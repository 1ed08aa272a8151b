# The fuzz targets: one libFuzzer program per kind of outside input, linked
# with the library whose reader it drives. The fuzz project (fuzz/) builds
# them instrumented for fuzzing; the clang test build links them as well, so
# that a change cannot break them unseen.
#   XML reader; desk phone documents over the message catalogue; a server's
#   HTTP response through the client's callbacks; the SIP message parser;
#   the UA event handler's payload readers; SRTP and SRTCP receive; the SIP
#   event body readers; the conference-information reader and writer.
#   event body readers; the profile-manager reply readers; the LLDP data
#   unit parser.
function(qelto_fuzz_target name source library)
  add_executable(${name}_fuzz ${QELTO_ROOT}/ClientPlatform/${source})
  target_link_libraries(${name}_fuzz PRIVATE ${library})
  target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
endfunction()

qelto_fuzz_target(markup app/core/xml/fuzz/MarkupFuzz.cpp core_xml)
qelto_fuzz_target(message app/message/fuzz/MessageFuzz.cpp message)
qelto_fuzz_target(http_response app/adaptor/http/httpcurl/fuzz/ResponseFuzz.cpp httpcurl)
qelto_fuzz_target(sip_message lib/sip/testing/fuzz/SipMessageFuzz.cpp sip_testing)
qelto_fuzz_target(ua_event_payload app/adaptor/signal/zhsip/fuzz/UAEventPayloadFuzz.cpp adaptor_zhsip)
qelto_fuzz_target(srtp_receive app/media/srtp/fuzz/SRTPReceiveFuzz.cpp media_srtp)
qelto_fuzz_target(event_body app/manager/presence/events/fuzz/EventBodyFuzz.cpp presence_events)
qelto_fuzz_target(conference_info app/manager/presence/events/conference/fuzz/ConferenceInfoFuzz.cpp presence_conference)
qelto_fuzz_target(qpr_reply app/adaptor/data/qpr/fuzz/ReplyFuzz.cpp adaptor_qpr)
qelto_fuzz_target(lldp_unit app/adaptor/lldp/fuzz/LLDPParseFuzz.cpp adaptor_lldp)
