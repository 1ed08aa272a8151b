// Feeds every scanner and parser entry point, and the value classes that
// read through them, with each prefix of real header text and with random
// bytes: every call must end, stay inside its input and leave the scanner
// within the text. Runs under the sanitizers.
#include "sip/core/IPAddress.h"
#include "sip/core/Media.h"
#include "sip/core/NetAddress.h"
#include "sip/core/Parameters.h"
#include "sip/core/Parser.h"
#include "sip/core/PhoneNumber.h"
#include "sip/core/RStoreBase.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

using Step = std::function<void(Parser&, RStoreBase&)>;

// Wraps parser calls in function objects that drop the results, since replay judges a step by the
// position and token it leaves behind. The order of the entries has no effect, because replay
// gives each step a new parser and store. A step added here is picked up by both tests.
std::vector<Step> allSteps() {
    // Output arguments for the steps that need them. They are captured by value, so a lambda owns
    // its copies after these locals are gone; captured by reference they would dangle once the
    // vector is returned. The mutable on those lambdas lets the call write to its copy.
    SubStr a, b, c;
    return {
        [](Parser& p, RStoreBase&) { p.NextCharFlush(); },
        [](Parser& p, RStoreBase&) { p.ScanWhitespace(); },
        [](Parser& p, RStoreBase&) { p.ScanSeparator(';'); },
        [](Parser& p, RStoreBase&) { p.ScanTo('>'); },
        [](Parser& p, RStoreBase&) { p.ScanTo(";lr"); },
        [](Parser& p, RStoreBase&) { p.IsMatch("SIP/2.0"); },
        [](Parser& p, RStoreBase&) { p.IsMatchNoCase("sip/2.0"); },
        [](Parser& p, RStoreBase&) {
            // scanToChar searches no further than the line end marked here, so the two calls form
            // one step and must keep this order.
            p.SetEndPosToNextCRLF();
            p.scanToChar(':');
        },
        [](Parser& p, RStoreBase&) { p.ScanAlphaNumeric(); },
        [](Parser& p, RStoreBase&) { p.ScanHex(); },
        [](Parser& p, RStoreBase&) { p.ScanToken(); },
        [](Parser& p, RStoreBase&) { p.ScanWord(); },
        [](Parser& p, RStoreBase&) { p.ScanUser(); },
        [](Parser& p, RStoreBase&) { p.ScanPassword(); },
        [](Parser& p, RStoreBase&) { p.ScanOctet(3); },
        [](Parser& p, RStoreBase&) { p.ScanList(CM_TOKEN, ','); },
        [](Parser& p, RStoreBase&) { p.ScanScheme(); },
        [](Parser& p, RStoreBase&) { p.ScanDomainLabel(); },
        [](Parser& p, RStoreBase&) { p.ScanUTF8Trim(); },
        [](Parser& p, RStoreBase&) { p.ScanQuoted(); },
        [](Parser& p, RStoreBase&) { p.ScanQuoted('<', '>', '\\'); },
        [](Parser& p, RStoreBase&) { p.ScanComment(); },
        [](Parser& p, RStoreBase&) {
            // Room for the longest copy ScanNameHash makes, which is 54 characters and the
            // terminating zero. ScannerTest checks that same bound with a name that is too long.
            char copy[55];
            p.ScanNameHash(CM_TOKEN, copy);
        },
        [](Parser& p, RStoreBase&) { p.ScanTokenPair('.'); },
        [](Parser& p, RStoreBase&) { p.ScanParam(" ?{}"); },
        [](Parser& p, RStoreBase&) { p.ScanParamList(CM_HNV, '&', '='); },
        [](Parser& p, RStoreBase& s) { p.ScanLine(&s); },
        [](Parser& p, RStoreBase&) { p.ScanLine(nullptr); },
        [](Parser& p, RStoreBase& s) { p.ScanFieldLine(&s); },
        [](Parser& p, RStoreBase&) { p.ScanFieldLine(nullptr); },
        [](Parser& p, RStoreBase& s) { p.ScanTokenList(s); },
        [](Parser& p, RStoreBase& s) { p.ScanWSList(s, CM_PHONE); },
        [](Parser& p, RStoreBase&) { p.ParseInteger(); },
        [](Parser& p, RStoreBase&) { p.ParseInteger64(); },
        [](Parser& p, RStoreBase&) { p.ParseHex(); },
        [](Parser& p, RStoreBase&) { p.ParseFloat(); },
        [](Parser& p, RStoreBase&) { p.ParseBool(); },
        [](Parser& p, RStoreBase&) { p.ParseCRLF(); },
        [](Parser& p, RStoreBase&) { p.ParseLF(); },
        [a](Parser& p, RStoreBase&) mutable { p.ParseCallId(a); },
        [a](Parser& p, RStoreBase&) mutable { p.ParseDisplayName(a); },
        [](Parser& p, RStoreBase&) { p.ParseDomain(); },
        [a](Parser& p, RStoreBase&) mutable { p.ParseEmailSafe(a); },
        [](Parser& p, RStoreBase&) { p.ParsePhone(); },
        [](Parser& p, RStoreBase&) { p.ParseScheme(); },
        [](Parser& p, RStoreBase&) { p.ParseMethod(); },
        [](Parser& p, RStoreBase&) { p.ParseMethodNoCase(); },
        [](Parser& p, RStoreBase&) { p.RequestMethod(); },
        [a, b](Parser& p, RStoreBase&) mutable { p.ParseUserInfo(a, b); },
        [a, b, c](Parser& p, RStoreBase&) mutable {
            Scheme scheme;
            p.ParseUserHost(a, b, c, scheme);
        },
        [](Parser& p, RStoreBase& s) { p.ParseString(s); },
        [](Parser& p, RStoreBase&) { p.nextContinuator(); },
        // The value classes that read through the parser.
        [](Parser& p, RStoreBase&) { IPv4().Parse(p); },
        [](Parser& p, RStoreBase&) { IPv6().Parse(p); },
        [](Parser& p, RStoreBase&) { PhoneNumber().Parse(p); },
        [](Parser& p, RStoreBase& s) { NetAddress(&s).Parse(p, true); },
        [](Parser& p, RStoreBase& s) { NetAddress(&s).Parse(p, false); },
        [](Parser& p, RStoreBase& s) { Parameters(2).Parse(p, s, ';', false); },
        [](Parser& p, RStoreBase& s) { Media().Parse(p, &s); },
    };
}

// Runs each step repeatedly over the bytes (a heap copy of exactly their
// length, so any read past the end is caught), a bounded number of times.
void replay(const std::vector<Step>& steps, const std::string& bytes) {
    // Passing bytes.data() itself would hide errors: a std::string keeps a zero after its last
    // character, so a read one past the end would be legal there.
    const std::vector<char> copy(bytes.begin(), bytes.end());
    // data() of an empty vector may or may not be null. Empty input is therefore pinned to a null
    // pointer with length 0, which the zero-length prefix reaches.
    const char* text = copy.empty() ? nullptr : copy.data();
    for (const Step& step : steps) {
        RStoreBase* store = RStoreBase::Create(128);
        ASSERT_NE(store, nullptr);
        Parser parser(text, static_cast<int32_t>(copy.size()));
        // Later rounds start where the last call stopped, so a step also meets the middle of the
        // text. AtEnd alone could not end the loop, because a call may consume nothing, as IsMatch
        // does on a mismatch; the limit of 4 does.
        for (int round = 0; round < 4 && !parser.AtEnd(); ++round) {
            step(parser, *store);
            ASSERT_GE(parser.getPosition(), 0);
            // Equality is allowed: a position equal to the size is the end state, one past the
            // last byte.
            ASSERT_LE(parser.getPosition(), parser.getSize());
            const SubStr& token = parser.getSubStr();
            // A call may leave a null or empty token, for example after a parameter without a
            // value. Such a token has no bytes to check, so the pointer comparisons are kept to
            // runs that hold something.
            if (token.Start != nullptr && token.Length > 0) {
                ASSERT_GE(token.Start, text);
                // The end is exclusive. Over 3 bytes, a token that starts at offset 1 passes with
                // length 2 and fails with length 3.
                ASSERT_LE(token.Start + token.Length, text + copy.size());
            }
        }
        store->Free();
    }
}

// Cutting the sample at each length makes the input end once inside every construct it holds: a
// quoted string, an escape pair, a nested comment, a bracketed address, a line fold and a
// multi-byte character.
TEST(ScannerReplayTest, EveryPrefixOfRealText) {
    LogCapture log;  // reports are expected; they go nowhere
    // Some values are there for their edges. 4294967297 is one more than 32 bits can hold, and the
    // X line follows valid two- and four-byte UTF-8 characters with 0xFF, which UTF-8 does not
    // use, and a lead byte 0xC3 that has no continuation byte.
    const std::string sample =
        "INVITE sip:bob@[2001:db8::1]:5061;transport=tcp;lr SIP/2.0\r\n"
        "Via: SIP/2.0/UDP pc33.example.com;branch=z9hG4bK776asdhds ;received=\"10.0.0.1\"\r\n"
        "From: \"Alice \\\"A\\\"\" <sip:alice:pw%20x@example.com>;tag=1928301774\r\n"
        "Subject: folded\r\n  (a (nested) comment\\)) line\r\n"
        "Call-ID: a84b4c76e66710@pc33.example.com\r\n"
        "Contact: <sip:alice@pc33.example.com?Replaces=x%3Dy&Subject=z>;q=0.7;expires=4294967297\r\n"
        "X: caf\xC3\xA9 \xF0\x9F\x98\x80 \xFF\xC3\r\n"
        "\r\n"
        "v=0\r\nm=audio 49170 RTP/AVP 0\n";
    const std::vector<Step> steps = allSteps();
    // The bound is inclusive, so the run covers both the empty text and the complete sample.
    for (size_t length = 0; length <= sample.size(); ++length)
        replay(steps, sample.substr(0, length));
}

TEST(ScannerReplayTest, RandomBytes) {
    LogCapture log;
    const std::vector<Step> steps = allSteps();
    // The fixed seed makes a failure repeatable, as the standard defines the sequence mt19937
    // yields. Adding, removing or reordering a draw below changes all the texts that follow it.
    std::mt19937 random(20261217);
    // Mostly the characters the grammar cares about, and some of anything.
    const std::string alphabet = "aZ09 \t\r\n\"\\()<>[]:;=@%&?,.-+*#/_~!\x80\xC3\xFF";
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 79. The zeros are placeholders that the loop overwrites.
        std::string bytes(random() % 80, '\0');
        for (char& c : bytes) {
            const uint32_t r = random();
            // The low three bits choose the source and the bits from 8 up choose the character, so
            // about one byte in eight is arbitrary. For r = 0x4108 the low bits are 0 and the byte
            // is 0x41, 'A'; for r = 0x0209 they are 1 and the byte is alphabet[2], '0'.
            c = (r & 7) == 0 ? static_cast<char>(r >> 8) : alphabet[(r >> 8) % alphabet.size()];
        }
        replay(steps, bytes);
    }
}

} // namespace
}}} // namespace com::qelto::sip
