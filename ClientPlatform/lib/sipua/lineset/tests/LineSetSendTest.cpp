// The line set's send path: identifiers, requests and responses handed to a
// recording transport, the capability texts by the reliable-provisional
// flag, generated responses and the ACK's branch.
#include "LineSetStandIns.h"
#include "LineSetTesting.h"

#include "sip/testing/MessageText.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"

#include "core/base/Clock.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace ZHSIP {
namespace {

constexpr int32_t kSendOwner = 4;
constexpr char kSendInvite[] = "INVITE sip:bob@example.net SIP/2.0\n"
                               "Via: SIP/2.0/UDP 198.51.100.7:5080;branch=z9hG4bKinvite1\n"
                               "From: <sip:agent@example.com>;tag=ours1\n"
                               "To: <sip:bob@example.net>\n"
                               "Call-ID: call-1@example.com\n"
                               "CSeq: 7 INVITE\n"
                               "Max-Forwards: 70\n"
                               "Content-Length: 0\n"
                               "\n";

std::string WireOf(const testing::CRecordingSipServer::SSent& sent)
{
    return com::qelto::sip::built(*sent.message->GetSipMessage());
}

// A line set with login, address and a recording transport and signal bus,
// and one line whose remote target is set.
class LineSetSendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mLineSet.Initialize("192.0.2.10", "sip:agent@example.com", kTransportUdp, "TestAgent/1.0", 3000, mServer, 5070,
                            0, 0);
        mLineSet.SetLoginInfo("agent", nullptr, nullptr);
        mLineSet.mSignalBus = mBus;
        mLine = AddTestLine(mLineSet, 0x2a, LINESTATE_OUTBOUNDNEGOTIATION);
        mLine->mRemoteHost.Assign("198.51.100.7");
        mLine->mRemotePort = 5080;
        mLine->mTransport = kTransportUdp;
        mLine->mLocalCSeq = 7;
    }

    std::shared_ptr<testing::CRecordingSipServer> mServer = std::make_shared<testing::CRecordingSipServer>();
    std::shared_ptr<CRecordingSignalBus> mBus = std::make_shared<CRecordingSignalBus>();
    CLineSet mLineSet{kSendOwner};
    SessionCtxt* mLine = nullptr;
};

TEST_F(LineSetSendTest, IdentifiersHaveTheirFormsAndTwoDrawsDiffer)
{
    ASSERT_TRUE(mLineSet.GenerateCallID(*mLine));
    const std::string callId = mLine->mCallID.GetText();
    EXPECT_EQ(callId.rfind("2a_", 0), 0u) << callId;
    EXPECT_TRUE(EndsWith(callId, "agent192.0.2.10")) << callId;
    ASSERT_TRUE(mLineSet.GenerateCallID(*mLine));
    EXPECT_NE(callId, mLine->mCallID.GetText());

    ASSERT_TRUE(mLineSet.GenerateCorrelationID(*mLine));
    EXPECT_TRUE(EndsWith(mLine->mCorrelationID.GetText(), "_Cagent192.0.2.10")) << mLine->mCorrelationID.GetText();

    CStr first;
    CStr second;
    ASSERT_TRUE(mLineSet.GenerateTag(first, "_T"));
    ASSERT_TRUE(mLineSet.GenerateTag(second, "_T"));
    EXPECT_TRUE(EndsWith(first.GetText(), "_Tagent192.0.2.10")) << first.GetText();
    EXPECT_STRNE(first.GetText(), second.GetText());

    ASSERT_TRUE(mLineSet.GenerateBranch(first, 0x1f, CLineSet::BranchSuffix("REGISTER")));
    ASSERT_TRUE(mLineSet.GenerateBranch(second, 0x1f, CLineSet::BranchSuffix("REGISTER")));
    const std::string branch = first.GetText();
    EXPECT_EQ(branch.rfind("z9hG4bK1f_", 0), 0u) << branch;
    EXPECT_TRUE(EndsWith(branch, "_Ragent")) << branch;
    EXPECT_STRNE(first.GetText(), second.GetText());
    EXPECT_STREQ(CLineSet::BranchSuffix("UPDATE"), "_Ch");

    // A login name that is a URI leaves only token characters behind.
    mLineSet.SetLoginInfo("sip:agent@127.0.0.1:5060", nullptr, nullptr);
    ASSERT_TRUE(mLineSet.GenerateTag(first, "_T"));
    EXPECT_TRUE(EndsWith(first.GetText(), "_Tsipagent127.0.0.15060192.0.2.10")) << first.GetText();
    ASSERT_TRUE(mLineSet.GenerateBranch(first, 0x1f, CLineSet::BranchSuffix("INVITE")));
    EXPECT_TRUE(EndsWith(first.GetText(), "_Isipagent127.0.0.15060")) << first.GetText();
}

// Whether a tag made between the two readings of the clocks carries its
// whole 64-bit random draw: after the tick count and the time multiplied by
// the draw's first octet plus one (both in hex), base-36 digits that read
// back to a number whose top octet is that first octet.
bool CarriesItsWholeDraw(const std::string& tag, uint32_t ticksFrom, uint32_t ticksTo, uint64_t timeFrom,
                         uint64_t timeTo)
{
    const auto hex = [](uint64_t value) {
        char digits[24];
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
    };
    const auto base36 = [](const std::string& digits, uint64_t& value) {
        value = 0;
        for (char c : digits) {
            const char* at = std::strchr("0123456789abcdefghijklmnopqrstuvwxyz", c);
            if (c == '\0' || at == nullptr)
                return false;
            const auto digit = static_cast<uint64_t>(at - "0123456789abcdefghijklmnopqrstuvwxyz");
            if (value > (UINT64_MAX - digit) / 36)
                return false;
            value = value * 36 + digit;
        }
        return !digits.empty();
    };
    for (uint32_t ticks = ticksFrom; ticks - ticksFrom <= ticksTo - ticksFrom; ++ticks) {
        if (tag.rfind(hex(ticks), 0) != 0)
            continue;
        const std::string rest = tag.substr(hex(ticks).size());
        for (uint64_t time = timeFrom; time <= timeTo; ++time) {
            for (uint64_t first = 0; first < 256; ++first) {
                const std::string scaled = hex(time * (first + 1));
                uint64_t draw = 0;
                if (rest.rfind(scaled, 0) == 0 && base36(rest.substr(scaled.size()), draw) && draw >> 56 == first)
                    return true;
            }
        }
    }
    return false;
}

TEST_F(LineSetSendTest, ATagCarriesItsWholeRandomDraw)
{
    const std::string suffix = "_Tagent192.0.2.10";
    for (int i = 0; i < 16; ++i) {
        const uint32_t ticksFrom = Utils::GetTickCountMs();
        const auto timeFrom = static_cast<uint64_t>(std::time(nullptr));
        CStr tag;
        ASSERT_TRUE(mLineSet.GenerateTag(tag, "_T"));
        const uint32_t ticksTo = Utils::GetTickCountMs();
        const auto timeTo = static_cast<uint64_t>(std::time(nullptr));
        std::string text = tag.GetText();
        ASSERT_TRUE(EndsWith(text, suffix)) << text;
        text.resize(text.size() - suffix.size());
        EXPECT_TRUE(CarriesItsWholeDraw(text, ticksFrom, ticksTo, timeFrom, timeTo)) << tag.GetText();
    }
}

TEST_F(LineSetSendTest, SupportedAndAllowFollowTheReliableProvisionalFlag)
{
    const struct {
        uint8_t prack;
        const char* supported;
        const char* allow;
    } rows[] = {
        // The stack writes the option tags in its own order.
        {1, "Supported: 100rel,eventlist,feature-ref,replaces,tdialog",
         "Allow: INVITE,ACK,OPTIONS,BYE,CANCEL,SUBSCRIBE,NOTIFY,MESSAGE,REFER,INFO,PRACK,PUBLISH,UPDATE"},
        {0, "Supported: eventlist,feature-ref,replaces,tdialog",
         "Allow: INVITE,ACK,OPTIONS,BYE,CANCEL,SUBSCRIBE,NOTIFY,MESSAGE,REFER,INFO,PUBLISH,UPDATE"},
    };
    auto request = Parsed(kSendInvite);
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.prack));
        mServer->sent.clear();
        mLineSet.SetPrackEnabled(row.prack);
        ASSERT_EQ(mLineSet.GenerateResponse(nullptr, mLine, request.get(), 200, "OK", "theirs", nullptr, -1, true), 0);
        ASSERT_EQ(mServer->sent.size(), 1u);
        const std::string wire = WireOf(mServer->sent[0]);
        EXPECT_NE(wire.find(row.supported), std::string::npos) << wire;
        EXPECT_NE(wire.find(std::string(row.allow) + "\r\n"), std::string::npos) << wire;
        EXPECT_NE(wire.find("Accept: text/plain"), std::string::npos) << wire;
        EXPECT_NE(wire.find("Accept-Encoding: identity"), std::string::npos) << wire;
    }
}

TEST_F(LineSetSendTest, ResponseGoesToTheRequestsSourceWithItsContext)
{
    auto request = Parsed(kSendInvite);
    sSipTransportInfo source = {"203.0.113.9", 5099, kTransportTcp, mLine};
    request->SetTransportInfo(&source);
    ASSERT_EQ(
        mLineSet.GenerateResponse(nullptr, nullptr, request.get(), 486, "Busy Here", "theirs", nullptr, 30, false), 0);
    ASSERT_EQ(mServer->sent.size(), 1u);
    const auto& sent = mServer->sent[0];
    EXPECT_EQ(sent.host, "203.0.113.9");
    EXPECT_EQ(sent.port, 5099);
    EXPECT_EQ(sent.transport, kTransportTcp);
    EXPECT_EQ(sent.transaction, 1);
    EXPECT_EQ(sent.context->kind, kSendContextResponse);
    EXPECT_EQ(sent.context->lineId, -1);
    EXPECT_STREQ(sent.context->method.GetText(), "INVITE");
    EXPECT_EQ(sent.context->connection, static_cast<void*>(mLine));
    const std::string wire = WireOf(sent);
    EXPECT_NE(wire.find("Retry-After: 30"), std::string::npos) << wire;
    EXPECT_NE(wire.find("User-Agent: TestAgent/1.0"), std::string::npos) << wire;
    EXPECT_NE(wire.find(";tag=theirs"), std::string::npos) << wire;
    EXPECT_EQ(wire.find("Contact:"), std::string::npos) << wire;
}

TEST_F(LineSetSendTest, RetryAfterOnlyForItsCodesAnd380GetsItsReason)
{
    const struct {
        int32_t code;
        bool retryAfter;
        bool reason;
    } rows[] = {{503, true, false}, {486, true, false}, {603, true, false}, {488, false, false}, {380, false, true}};
    auto request = Parsed(kSendInvite);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        mServer->sent.clear();
        ASSERT_EQ(mLineSet.GenerateResponse(nullptr, mLine, request.get(), row.code, "X", nullptr, nullptr, 0, false),
                  0);
        ASSERT_EQ(mServer->sent.size(), 1u);
        const std::string wire = WireOf(mServer->sent[0]);
        EXPECT_EQ(wire.find("Retry-After: 0") != std::string::npos, row.retryAfter) << wire;
        EXPECT_EQ(wire.find("Reason: sip;cause=1;text=\"Line Appearance In Use\"") != std::string::npos, row.reason)
            << wire;
    }
}

TEST_F(LineSetSendTest, ContactOfAGeneratedResponseFollowsItsRecords)
{
    const char* tags[] = {"qelto.model=Desk"};
    const SResponseContactInfo contact{5090, kTransportTcp};
    const SResponseAttributes withTags{tags, 1, "de"};
    const SResponseAttributes withoutTags{nullptr, 0, "fr"};
    const struct {
        const SResponseContactInfo* contact;
        const SResponseAttributes* attributes;
        const char* expectedContact; // null: no Contact
        const char* language;        // null: no Accept-Language
    } rows[] = {
        {&contact, nullptr, "Contact: <sip:agent@example.com:5090;transport=tcp>", nullptr},
        {&contact, &withTags, "Contact: <sip:agent@example.com:5090;transport=tcp>;+qelto.model=Desk", "de"},
        {&contact, &withoutTags, nullptr, "fr"},
        {nullptr, &withTags, "Contact: <sip:agent@example.com:5070;transport=udp>;+qelto.model=Desk", "de"},
        {nullptr, nullptr, nullptr, nullptr},
    };
    auto request = Parsed(kSendInvite);
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(index++);
        mServer->sent.clear();
        ASSERT_EQ(
            mLineSet.GenerateResponse(row.contact, mLine, request.get(), 200, "OK", "t", row.attributes, -1, false), 0);
        ASSERT_EQ(mServer->sent.size(), 1u);
        const std::string wire = WireOf(mServer->sent[0]);
        if (row.expectedContact != nullptr)
            EXPECT_NE(wire.find(row.expectedContact), std::string::npos) << wire;
        else
            EXPECT_EQ(wire.find("Contact:"), std::string::npos) << wire;
        if (row.language != nullptr)
            EXPECT_NE(wire.find(std::string("Accept-Language: ") + row.language), std::string::npos) << wire;
        else
            EXPECT_EQ(wire.find("Accept-Language:"), std::string::npos) << wire;
    }
}

TEST_F(LineSetSendTest, SentRequestBecomesTheLastRequestAndAFailureIsReported)
{
    auto invite = Parsed(kSendInvite);
    CSipMessage* request = CSipMessage::NewSipMessage();
    ASSERT_EQ(request->CreateRequest(invite.get(), "INFO", "192.0.2.10", 5070, kTransportUdp, 8, nullptr), 1);
    ASSERT_EQ(mLineSet.SendRequest(mLine, request, 1), 0);
    EXPECT_EQ(mLine->mLastRequest, request);
    ASSERT_EQ(mServer->sent.size(), 1u);
    EXPECT_EQ(mServer->sent[0].host, "198.51.100.7");
    EXPECT_EQ(mServer->sent[0].port, 5080);
    EXPECT_EQ(mServer->sent[0].context->kind, kSendContextRequest);
    EXPECT_EQ(mServer->sent[0].context->lineId, 0x2a);
    EXPECT_STREQ(mServer->sent[0].context->method.GetText(), "INFO");
    EXPECT_NE(WireOf(mServer->sent[0]).find("Supported: "), std::string::npos);
    EXPECT_TRUE(mBus->suspiciousEvents.empty());

    // A CANCEL that cannot be sent is freed all the same (the sanitizer sees
    // a leak otherwise); the line's last request stays.
    mServer->sendResult = -1;
    CSipMessage* cancel = CSipMessage::NewSipMessage();
    ASSERT_EQ(cancel->CreateRequest(invite.get(), "CANCEL", "192.0.2.10", 5070, kTransportUdp, 7, nullptr), 1);
    EXPECT_EQ(mLineSet.SendRequest(mLine, cancel, 1), -1);
    EXPECT_EQ(mLine->mLastRequest, request);
    EXPECT_EQ(WireOf(mServer->sent.back()).find("Supported: "), std::string::npos);
    ASSERT_EQ(mBus->suspiciousEvents.size(), 1u);
    EXPECT_EQ(mBus->suspiciousEvents[0], std::make_pair(kSendOwner, uint8_t{1}));

    // Without a target nothing is sent.
    mLine->mRemoteHost.Assign(" ");
    const size_t sends = mServer->sent.size();
    auto info = Parsed(kSendInvite);
    EXPECT_EQ(mLineSet.SendRequest(mLine, info.get(), 1), -1);
    EXPECT_EQ(mServer->sent.size(), sends);
}

TEST_F(LineSetSendTest, AckSharesTheInvitesBranchForAnErrorAndHasItsOwnForA2xx)
{
    auto invite = Parsed(kSendInvite);
    ASSERT_EQ(mLineSet.GenerateACK(mLine, invite.get(), false, "theirs"), 0);
    ASSERT_EQ(mLineSet.GenerateACK(mLine, invite.get(), true, "theirs"), 0);
    ASSERT_EQ(mServer->sent.size(), 2u);

    CStr errorBranch;
    mServer->sent[0].message->GetViaParam(0, "branch", errorBranch);
    EXPECT_STREQ(errorBranch.GetText(), "z9hG4bKinvite1");
    CStr okBranch;
    mServer->sent[1].message->GetViaParam(0, "branch", okBranch);
    const std::string branch = okBranch.GetText();
    EXPECT_EQ(branch.rfind("z9hG4bK", 0), 0u) << branch;
    EXPECT_TRUE(EndsWith(branch, "_Aagent")) << branch;
    EXPECT_NE(branch, "z9hG4bKinvite1");

    const std::string wire = WireOf(mServer->sent[1]);
    EXPECT_EQ(wire.rfind("ACK sip:bob@example.net SIP/2.0", 0), 0u) << wire;
    EXPECT_NE(wire.find("CSeq: 7 ACK"), std::string::npos) << wire;
    EXPECT_NE(wire.find(";tag=theirs"), std::string::npos) << wire;
    EXPECT_EQ(wire.find("Supported:"), std::string::npos) << wire;
    // An ACK is no request the line keeps.
    EXPECT_EQ(mLine->mLastRequest, nullptr);
}

TEST_F(LineSetSendTest, PrackCarriesTheRAckAndIsKeptAsTheLastPrack)
{
    auto invite = Parsed(kSendInvite);
    ASSERT_EQ(mLineSet.GeneratePrack(mLine, invite.get(), 3, true, 1), kSuccessCode);
    ASSERT_EQ(mServer->sent.size(), 1u);
    const std::string wire = WireOf(mServer->sent[0]);
    EXPECT_NE(wire.find("CSeq: 8 PRACK"), std::string::npos) << wire;
    EXPECT_NE(wire.find("RAck: 3 7 INVITE"), std::string::npos) << wire;
    CStr branch;
    mServer->sent[0].message->GetViaParam(0, "branch", branch);
    EXPECT_TRUE(EndsWith(branch.GetText(), "_Pagent")) << branch.GetText();
    EXPECT_EQ(mLine->mPrackCSeq, 8);
    EXPECT_EQ(mLineSet.mCSeqCounter, 8);
    ASSERT_NE(mLine->mLastPrack, nullptr);
    EXPECT_NE(mLine->mLastPrack, mLine->mLastRequest);

    mServer->sendResult = -1;
    EXPECT_EQ(mLineSet.GeneratePrack(mLine, invite.get(), 4, true, 1), LineSetFailure(kNoSignalingConnection));
}

} // namespace
} // namespace ZHSIP
