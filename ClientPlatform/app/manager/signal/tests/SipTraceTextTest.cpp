#include "manager/signal/SipTraceText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Pieces(const char* text)
{
    std::vector<std::string> out;
    for (const Utils::CStringA& piece : SipTrace::SplitMessages(text))
        out.emplace_back(piece.GetString());
    return out;
}

} // namespace

TEST(SipTraceText, SplitsBeforeEveryStartLineAfterTheFirstByte)
{
    struct SCase {
        const char* text;
        std::vector<std::string> pieces;
    };
    const SCase cases[] = {
        {"", {}},
        {"INVITE a\r\n\r\n", {"INVITE a\r\n\r\n"}},
        {"INVITE a\r\n\r\nBYE b\r\n", {"INVITE a\r\n\r\n", "BYE b\r\n"}},
        // Text before the first start line is a piece of its own.
        {"tail\r\nSIP/2.0 200 OK\r\n", {"tail\r\n", "SIP/2.0 200 OK\r\n"}},
        // The same start line twice, and the earliest of several.
        {"SIP/2.0 100 a\r\nSIP/2.0 200 b", {"SIP/2.0 100 a\r\n", "SIP/2.0 200 b"}},
        {"ACK x PRACK y INFO z", {"ACK x ", "PRACK y ", "INFO z"}},
        // A PRACK is not cut before the ACK in its name.
        {"PRACK sip:a SIP/2.0\r\nCSeq: 2 PRACK\r\n", {"PRACK sip:a SIP/2.0\r\nCSeq: 2 PRACK\r\n"}},
        // Only the forms with their blank, in their case, start a message.
        {"REGISTER r\r\nVia: SIP/2.0/UDP h\r\nCSeq: 1 REGISTER\r\nAllow: ACK,BYE\r\n",
         {"REGISTER r\r\nVia: SIP/2.0/UDP h\r\nCSeq: 1 REGISTER\r\nAllow: ACK,BYE\r\n"}},
        {"x invite y", {"x invite y"}},
        // A NOTIFY carrying a status line in its body is cut there.
        {"NOTIFY sip:a SIP/2.0\r\nContent-Length: 16\r\n\r\nSIP/2.0 200 OK\r\n",
         {"NOTIFY sip:a SIP/2.0\r\nContent-Length: 16\r\n\r\n", "SIP/2.0 200 OK\r\n"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.pieces, Pieces(c.text)) << c.text;
    EXPECT_EQ(0, SipTrace::NextMessageStart("INVITE only"));
}

TEST(SipTraceText, CompleteWhenTheBodyHoldsTheDeclaredLength)
{
    struct SCase {
        const char* piece;
        bool complete;
    };
    const SCase cases[] = {
        {"SIP/2.0 200 OK\r\nContent-Length: 0\r\n\r\n", true},
        {"MESSAGE m SIP/2.0\r\nContent-Length: 5\r\n\r\nhello", true},
        {"MESSAGE m SIP/2.0\r\nContent-Length: 5\r\n\r\nhello!", true},
        {"MESSAGE m SIP/2.0\r\nContent-Length: 5\r\n\r\nhell", false},
        // The header's value: leading digits, 0 without any; never empty.
        {"MESSAGE m SIP/2.0\r\nContent-Length:\t5;x\r\n\r\nhello", true},
        {"OPTIONS o SIP/2.0\r\nContent-Length: abc\r\n\r\n", true},
        {"OPTIONS o SIP/2.0\r\nContent-Length: \r\n\r\n", false},
        {"OPTIONS o SIP/2.0\r\nContent-Length: -1\r\n\r\nbody", false},
        {"OPTIONS o SIP/2.0\r\nContent-Length: 99999999999\r\n\r\nbody", false},
        // Missing parts: the header (also in other case or compact form),
        // the blank line, the start line.
        {"OPTIONS o SIP/2.0\r\nVia: v\r\n\r\n", false},
        {"OPTIONS o SIP/2.0\r\ncontent-length: 0\r\n\r\n", false},
        {"OPTIONS o SIP/2.0\r\nl: 0\r\n\r\n", false},
        {"OPTIONS o SIP/2.0\r\nContent-Length: 0\r\n", false},
        {"Via: v\r\nContent-Length: 0\r\n\r\n", false},
        {"", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.complete, SipTrace::IsCompleteMessage(c.piece)) << c.piece;
}
