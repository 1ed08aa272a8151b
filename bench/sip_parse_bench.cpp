// SIP message parsing beside three other SIP stacks' parsers, on the same
// bytes: two messages captured from real peers (see
// ClientPlatform/lib/sip/testing/fixtures/capture.sh), embedded at build time:
//   invite: an INVITE with an SDP offer (about 900 bytes);
//   register_200: kamailio's 200 OK to a REGISTER;
//   offer_av: baresip's INVITE offering 16 audio formats and a video stream
//             with two codecs (about 1500 bytes).
// Parse: the bytes become the library's message object, then it is freed.
// ParseBuild: the same, then the message is written out as text again.
//   ours:   through the parse adapter (skipped while it is a stand-in);
//   sofia:  msg_make with the SIP message class; msg_as_string after
//           msg_fragment_clear_chain (else it copies the input's text);
//   osip:   osip_message_parse; osip_message_to_str after
//           osip_message_force_update (else it hands back its copy of the
//           input);
//   re:     sip_msg_decode over an mbuf holding the bytes (it has no
//           writer for a decoded message, so it has no ParseBuild row).
// Our parse always reads an SDP body into its session description; the
// other stacks keep the body as bytes. Their offer_av rows therefore also
// read the body with their own SDP parser (sofia: sdp_parse; osip:
// sdp_message_parse; re: sdp_decode into a new session), so that all four
// rows do the same work.
// Rates are messages per second (items_per_second).
#include <benchmark/benchmark.h>

#include <osipparser2/osip_parser.h>
#include <re.h>
#include <sofia-sip/msg.h>
#include <sofia-sip/msg_header.h>
#include <sofia-sip/sip.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/su_alloc.h>

#include <cstdlib>
#include <string>

#include "SipBenchMessages.h"
#include "SipSdpPeers.h"
#include "sip/testing/SipParseAdapter.h"

namespace {

using namespace com::qelto::sip;

struct Bytes {
    const char* data;
    size_t size;
};

const Bytes kInvite{reinterpret_cast<const char*>(kSipBenchInvite), sizeof kSipBenchInvite};
const Bytes kRegister200{reinterpret_cast<const char*>(kSipBenchRegister200), sizeof kSipBenchRegister200};
const Bytes kOfferAv{reinterpret_cast<const char*>(kSipBenchOfferAv), sizeof kSipBenchOfferAv};

void Finish(benchmark::State& state, const Bytes& bytes)
{
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size));
}

// --- ours ---------------------------------------------------------------------

void BM_Parse_Ours(benchmark::State& state, const Bytes& bytes)
{
    if (!SipMessageClassBuilt()) {
        state.SkipWithError(kSipMessageClassMissing);
        return;
    }
    for (auto _ : state) {
        if (!ParseSipMessage(bytes.data, bytes.size, false)) {
            state.SkipWithError("parse failed");
            return;
        }
    }
    Finish(state, bytes);
}

void BM_ParseBuild_Ours(benchmark::State& state, const Bytes& bytes)
{
    if (!SipMessageClassBuilt()) {
        state.SkipWithError(kSipMessageClassMissing);
        return;
    }
    for (auto _ : state) {
        std::string text = BuildSipMessage(bytes.data, bytes.size, false);
        if (text.empty()) {
            state.SkipWithError("parse or build failed");
            return;
        }
        benchmark::DoNotOptimize(text);
    }
    Finish(state, bytes);
}

// --- sofia-sip ------------------------------------------------------------------

msg_t* SofiaParse(const Bytes& bytes)
{
    msg_t* msg = msg_make(sip_default_mclass(), 0, bytes.data, static_cast<ssize_t>(bytes.size));
    sip_t* sip = msg != nullptr ? sip_object(msg) : nullptr;
    if (sip == nullptr || sip->sip_error != nullptr) {
        msg_destroy(msg);
        return nullptr;
    }
    return msg;
}

void BM_Parse_Sofia(benchmark::State& state, const Bytes& bytes)
{
    for (auto _ : state) {
        msg_t* msg = SofiaParse(bytes);
        if (msg == nullptr) {
            state.SkipWithError("parse failed");
            return;
        }
        msg_destroy(msg);
    }
    Finish(state, bytes);
}

// The message and its SDP body.
void BM_ParseSdp_Sofia(benchmark::State& state, const Bytes& bytes)
{
    for (auto _ : state) {
        if (!SofiaParseWithSdp(bytes.data, bytes.size)) {
            state.SkipWithError("parse failed");
            return;
        }
    }
    Finish(state, bytes);
}

void BM_ParseBuild_Sofia(benchmark::State& state, const Bytes& bytes)
{
    for (auto _ : state) {
        msg_t* msg = SofiaParse(bytes);
        char* text = nullptr;
        if (msg != nullptr) {
            msg_fragment_clear_chain(*msg_chain_head(msg));
            size_t length = 0;
            text = msg_as_string(nullptr, msg, nullptr, 0, &length);
            msg_destroy(msg);
        }
        if (text == nullptr) {
            state.SkipWithError("parse or build failed");
            return;
        }
        benchmark::DoNotOptimize(text);
        su_free(nullptr, text);
    }
    Finish(state, bytes);
}

// --- osip -----------------------------------------------------------------------

osip_message_t* OsipParse(const Bytes& bytes)
{
    osip_message_t* sip = nullptr;
    if (osip_message_init(&sip) != 0)
        return nullptr;
    if (osip_message_parse(sip, bytes.data, bytes.size) != 0) {
        osip_message_free(sip);
        return nullptr;
    }
    return sip;
}

void BM_Parse_Osip(benchmark::State& state, const Bytes& bytes)
{
    for (auto _ : state) {
        osip_message_t* sip = OsipParse(bytes);
        if (sip == nullptr) {
            state.SkipWithError("parse failed");
            return;
        }
        osip_message_free(sip);
    }
    Finish(state, bytes);
}

// The message and its SDP body.
void BM_ParseSdp_Osip(benchmark::State& state, const Bytes& bytes)
{
    for (auto _ : state) {
        if (!OsipParseWithSdp(bytes.data, bytes.size)) {
            state.SkipWithError("parse failed");
            return;
        }
    }
    Finish(state, bytes);
}

void BM_ParseBuild_Osip(benchmark::State& state, const Bytes& bytes)
{
    for (auto _ : state) {
        osip_message_t* sip = OsipParse(bytes);
        char* text = nullptr;
        size_t length = 0;
        if (sip != nullptr) {
            osip_message_force_update(sip);
            osip_message_to_str(sip, &text, &length);
            osip_message_free(sip);
        }
        if (text == nullptr) {
            state.SkipWithError("parse or build failed");
            return;
        }
        benchmark::DoNotOptimize(text);
        osip_free(text);
    }
    Finish(state, bytes);
}

// --- re -------------------------------------------------------------------------

void BM_Parse_Re(benchmark::State& state, const Bytes& bytes)
{
    // The receive buffer, as the library's transports hand it over.
    struct mbuf* mb = mbuf_alloc(bytes.size);
    mbuf_write_mem(mb, reinterpret_cast<const uint8_t*>(bytes.data), bytes.size);
    for (auto _ : state) {
        mbuf_set_pos(mb, 0);
        struct sip_msg* msg = nullptr;
        if (sip_msg_decode(&msg, mb) != 0) {
            state.SkipWithError("parse failed");
            break;
        }
        mem_deref(msg);
    }
    mem_deref(mb);
    Finish(state, bytes);
}

// The message, then its SDP body decoded as an offer into a new session
// (the body is left at the message buffer's position by the decoder).
void BM_ParseSdp_Re(benchmark::State& state, const Bytes& bytes)
{
    struct mbuf* mb = mbuf_alloc(bytes.size);
    mbuf_write_mem(mb, reinterpret_cast<const uint8_t*>(bytes.data), bytes.size);
    struct sa local;
    sa_set_str(&local, "127.0.0.1", 0);
    for (auto _ : state) {
        mbuf_set_pos(mb, 0);
        struct sip_msg* msg = nullptr;
        struct sdp_session* session = nullptr;
        const bool ok = sip_msg_decode(&msg, mb) == 0 && sdp_session_alloc(&session, &local) == 0 &&
                        sdp_decode(session, msg->mb, true) == 0;
        mem_deref(session);
        mem_deref(msg);
        if (!ok) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    mem_deref(mb);
    Finish(state, bytes);
}

// osip's parser tables are built once per process, before the benchmarks run.
const bool kOsipParserReady = parser_init() == 0;

} // namespace

BENCHMARK_CAPTURE(BM_Parse_Ours, invite, kInvite);
BENCHMARK_CAPTURE(BM_Parse_Sofia, invite, kInvite);
BENCHMARK_CAPTURE(BM_Parse_Osip, invite, kInvite);
BENCHMARK_CAPTURE(BM_Parse_Re, invite, kInvite);
BENCHMARK_CAPTURE(BM_Parse_Ours, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_Parse_Sofia, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_Parse_Osip, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_Parse_Re, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_Parse_Ours, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseSdp_Sofia, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseSdp_Osip, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseSdp_Re, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseBuild_Ours, invite, kInvite);
BENCHMARK_CAPTURE(BM_ParseBuild_Sofia, invite, kInvite);
BENCHMARK_CAPTURE(BM_ParseBuild_Osip, invite, kInvite);
BENCHMARK_CAPTURE(BM_ParseBuild_Ours, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_ParseBuild_Sofia, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_ParseBuild_Osip, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_ParseBuild_Ours, offer_av, kOfferAv);
