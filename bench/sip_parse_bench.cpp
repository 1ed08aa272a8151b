// SIP message parsing beside three other SIP stacks' parsers, on the same
// bytes: three messages captured from real peers (see
// ClientPlatform/lib/sip/testing/fixtures/capture.sh), embedded at build time:
//   invite: an INVITE with an SDP offer (about 900 bytes);
//   register_200: kamailio's 200 OK to a REGISTER (no body);
//   offer_av: baresip's INVITE offering 16 audio formats and a video stream
//             with two codecs (about 1500 bytes).
// Parse: the bytes become the library's message object, then it is freed.
// ParseBuild: the same, then the message is written out as text again.
//
// Every row gives each stack the same work. Our parse always reads an
// application/sdp body into its session description and our build writes
// the body from it; the other stacks keep a body as bytes, so wherever ours
// reads one they also read it with their own SDP parser, and their
// ParseBuild prints the body from that parser's result into the message
// they write (see SipSdpPeers.h):
//   ours:   through the parse adapter;
//   sofia:  msg_make with the SIP message class, sdp_parse; sdp_print and
//           msg_as_string;
//   osip:   osip_message_parse, sdp_message_parse; sdp_message_to_str and
//           osip_message_to_str;
//   re:     sip_msg_decode over an mbuf holding the bytes, sdp_decode into a
//           new session (re has no writer for a decoded message, so it has
//           no ParseBuild row).
// What each stack reads of the header section, besides the body:
//   ours:   every header into its own class with all its parts (URIs,
//           parameters, lists, numbers); unknown headers as name and text;
//   sofia:  every header it knows into its own structure (lists, URLs,
//           parameters); unknown headers as name and text;
//   osip:   Via, From, To, Contact, Call-ID, CSeq, Content-Type, Route,
//           Record-Route and the authentication headers into structures,
//           Allow and Content-Length as texts; the rest (Max-Forwards,
//           Supported, Session-Expires, Min-SE, User-Agent, Server, Expires,
//           ...) stays as name and text;
//   re:     the start line, the first Via, From, To, CSeq and Content-Type;
//           Call-ID, Max-Forwards, Expires and Content-Length as text; every
//           other header (also the further Vias and the Contacts) only as
//           name and text, decoded on demand.
// So osip and re do less work than ours per header; sofia is the like for
// like comparison.
//
// Scale: our parse of a request with 10 to 4,000 header lines of one mix
// (Via, Record-Route, Contact and extension headers in turn);
// items_per_second counts header lines and per_header is their cost,
// which stays flat when nothing in the parse grows with the message.
//
// Rates are messages per second (items_per_second).
#include <benchmark/benchmark.h>

#include <re.h>

#include <cstdio>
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

// One parse of the bytes by a stack: true when it succeeded.
template <class Parse>
void RunParse(benchmark::State& state, const Bytes& bytes, Parse parse)
{
    for (auto _ : state) {
        if (!parse(bytes.data, bytes.size)) {
            state.SkipWithError("parse failed");
            return;
        }
    }
    Finish(state, bytes);
}

// One parse and build by a stack: the written text's length, 0 on failure.
template <class ParseBuild>
void RunParseBuild(benchmark::State& state, const Bytes& bytes, ParseBuild parseBuild)
{
    for (auto _ : state) {
        const size_t length = parseBuild(bytes.data, bytes.size);
        if (length == 0) {
            state.SkipWithError("parse or build failed");
            return;
        }
        benchmark::DoNotOptimize(length);
    }
    Finish(state, bytes);
}

// --- ours -----------------------------------------------------------------------

bool OursParse(const char* data, size_t size) { return ParseSipMessage(data, size, false); }

size_t OursParseBuild(const char* data, size_t size) { return BuildSipMessage(data, size, false).size(); }

void BM_Parse_Ours(benchmark::State& state, const Bytes& bytes) { RunParse(state, bytes, OursParse); }

void BM_ParseBuild_Ours(benchmark::State& state, const Bytes& bytes) { RunParseBuild(state, bytes, OursParseBuild); }

// --- sofia-sip and osip (SipSdpPeers.h) -------------------------------------------

void BM_Parse_Sofia(benchmark::State& state, const Bytes& bytes) { RunParse(state, bytes, SofiaParse); }

void BM_ParseBuild_Sofia(benchmark::State& state, const Bytes& bytes)
{
    RunParseBuild(state, bytes, SofiaParseBuild);
}

void BM_Parse_Osip(benchmark::State& state, const Bytes& bytes) { RunParse(state, bytes, OsipParse); }

void BM_ParseBuild_Osip(benchmark::State& state, const Bytes& bytes) { RunParseBuild(state, bytes, OsipParseBuild); }

// --- re -------------------------------------------------------------------------

// The message, then an SDP body decoded as an offer into a new session (the
// decoder leaves the message buffer's position at the body).
void BM_Parse_Re(benchmark::State& state, const Bytes& bytes)
{
    // The receive buffer, as the library's transports hand it over.
    struct mbuf* mb = mbuf_alloc(bytes.size);
    mbuf_write_mem(mb, reinterpret_cast<const uint8_t*>(bytes.data), bytes.size);
    struct sa local;
    sa_set_str(&local, "127.0.0.1", 0);
    for (auto _ : state) {
        mbuf_set_pos(mb, 0);
        struct sip_msg* msg = nullptr;
        struct sdp_session* session = nullptr;
        bool ok = sip_msg_decode(&msg, mb) == 0;
        if (ok && msg_ctype_cmp(&msg->ctyp, "application", "sdp"))
            ok = sdp_session_alloc(&session, &local) == 0 && sdp_decode(session, msg->mb, true) == 0;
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

// --- scale ----------------------------------------------------------------------

// A request with `count` header lines, all of one mix at every count: Via,
// Record-Route, Contact and extension headers in turn, the last line being
// Content-Length.
std::string ScaleMessage(int count)
{
    std::string text = "OPTIONS sip:bob@example.com SIP/2.0\r\n";
    char line[96];
    for (int i = 0; i + 1 < count; ++i) {
        switch (i % 4) {
        case 0:
            snprintf(line, sizeof line, "Via: SIP/2.0/UDP 10.0.%d.%d:5060;branch=z9hG4bK-%d\r\n", i / 256 % 256,
                     i % 256, i);
            break;
        case 1:
            snprintf(line, sizeof line, "Record-Route: <sip:proxy%d.example.com;lr>\r\n", i);
            break;
        case 2:
            snprintf(line, sizeof line, "Contact: <sip:alice@10.0.%d.%d:5060>;expires=300\r\n", i / 256 % 256,
                     i % 256);
            break;
        default:
            snprintf(line, sizeof line, "X-Trace-%d: hop %d\r\n", i, i);
            break;
        }
        text += line;
    }
    text += "Content-Length: 0\r\n\r\n";
    return text;
}

void BM_Scale_Ours(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = ScaleMessage(count);
    for (auto _ : state) {
        if (!ParseSipMessage(text.data(), text.size(), false)) {
            state.SkipWithError("parse failed");
            return;
        }
    }
    const int64_t headers = state.iterations() * count;
    state.SetItemsProcessed(headers);
    // The inverted rate: seconds per header line.
    state.counters["per_header"] =
        benchmark::Counter(static_cast<double>(headers), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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
BENCHMARK_CAPTURE(BM_Parse_Sofia, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_Parse_Osip, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_Parse_Re, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseBuild_Ours, invite, kInvite);
BENCHMARK_CAPTURE(BM_ParseBuild_Sofia, invite, kInvite);
BENCHMARK_CAPTURE(BM_ParseBuild_Osip, invite, kInvite);
BENCHMARK_CAPTURE(BM_ParseBuild_Ours, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_ParseBuild_Sofia, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_ParseBuild_Osip, register_200, kRegister200);
BENCHMARK_CAPTURE(BM_ParseBuild_Ours, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseBuild_Sofia, offer_av, kOfferAv);
BENCHMARK_CAPTURE(BM_ParseBuild_Osip, offer_av, kOfferAv);
BENCHMARK(BM_Scale_Ours)->Arg(10)->Arg(100)->Arg(1000)->Arg(2000)->Arg(4000);
