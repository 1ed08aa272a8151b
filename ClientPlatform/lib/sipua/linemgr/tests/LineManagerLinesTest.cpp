// Line manager: operations on lines, forwarded to the named line set, the
// bandwidth attributes of a line another line set holds, and the dialog
// identifiers of a line in any line set.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "sipua/lineset/SessionCtxt.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace {

using testing::CObservedLineSet;
using testing::SRunningLineManager;

constexpr const char* kLinesAlice = "sip:alice@example.com";
constexpr const char* kLinesBob = "sip:bob@example.com";

COwnedList<Utils::CStringW> BandwidthList(const wchar_t* text)
{
    COwnedList<Utils::CStringW> list;
    list.Insert(new Utils::CStringW(text), -1);
    return list;
}

std::wstring FirstAttribute(SessionCtxt& line)
{
    Utils::CStringW* first = line.mBandwidthAttributes.At(0);
    return first != nullptr ? std::wstring(first->GetString()) : std::wstring();
}

class LineManagerLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        alice = running.AddLineSet(kLinesAlice, 0);
        bob = running.AddLineSet(kLinesBob, 0);
        ASSERT_NE(alice, nullptr);
        ASSERT_NE(bob, nullptr);
    }

    SRunningLineManager running;
    CLineManager& manager = running.manager;
    CObservedLineSet* alice = nullptr;
    CObservedLineSet* bob = nullptr;
};

TEST_F(LineManagerLinesTest, BandwidthOfALineOfAnotherLineSetMovesTheLine)
{
    SessionCtxt* line = AddTestLine(*bob, 41);
    const auto attributes = BandwidthList(L"AS:64");
    ASSERT_EQ(manager.LineSetSessionBandwidthAttrs(kLinesAlice, 41, &attributes, 0), kSuccessCode);
    EXPECT_EQ(FirstAttribute(*line), L"AS:64");
    EXPECT_EQ(line->mOwner, alice);
    EXPECT_EQ(alice->FindLine(41), line);
    EXPECT_EQ(bob->FindLine(41), nullptr);

    // Held by the named line set already, the line stays there.
    const auto next = BandwidthList(L"TIAS:64000");
    ASSERT_EQ(manager.LineSetSessionBandwidthAttrs(kLinesAlice, 41, &next, 0), kSuccessCode);
    EXPECT_EQ(FirstAttribute(*line), L"TIAS:64000");

    EXPECT_EQ(manager.LineSetSessionBandwidthAttrs(kLinesAlice, 42, &attributes, 0),
              LineManagerFailure(kInvalidLineNumber));
    EXPECT_EQ(manager.LineSetSessionBandwidthAttrs("sip:carol@example.com", 41, &attributes, 0),
              LineManagerFailure(kInvalidLineSetParameters));
}

TEST_F(LineManagerLinesTest, DialogIdentifiersOfALineInAnyLineSet)
{
    SessionCtxt* line = AddTestLine(*bob, 7);
    line->mCallID.Assign("7_abc@127.0.0.1");
    line->mLocalTag.Assign("local");
    line->mRemoteTag.Assign("remote");
    CStr callId;
    CStr localTag;
    CStr remoteTag;
    ASSERT_EQ(manager.GetLineDialogInfo(7, callId, localTag, remoteTag), 1);
    EXPECT_EQ(callId.GetText(), std::string("7_abc@127.0.0.1"));
    EXPECT_EQ(localTag.GetText(), std::string("local"));
    EXPECT_EQ(remoteTag.GetText(), std::string("remote"));
    EXPECT_EQ(manager.GetLineDialogInfo(8, callId, localTag, remoteTag), 0);
}

TEST_F(LineManagerLinesTest, LineOperationsReachTheNamedLineSet)
{
    int32_t lineId = -1;
    ASSERT_EQ(manager.LineReserve(kLinesAlice, &lineId, "sip:alice@example.com", "Alice", 0), kSuccessCode);
    SessionCtxt* reserved = alice->FindLine(lineId);
    ASSERT_NE(reserved, nullptr);
    EXPECT_EQ(reserved->mLineState, LINESTATE_RESERVED);

    EXPECT_EQ(manager.LineSetObservingLine(kLinesAlice, lineId, 99, 0), kSuccessCode);
    EXPECT_EQ(manager.LineSetCorrelatedLineID(kLinesAlice, lineId, 98, 0), kSuccessCode);
    EXPECT_EQ(reserved->mObservingLineID, 99);
    EXPECT_EQ(reserved->mCorrelatedLineID, 98);
    // The line set's own answer passes through: the line is not Bob's.
    EXPECT_EQ(manager.LineSetCorrelatedLineID(kLinesBob, lineId, 98, 0), LineSetFailure(kInvalidLineNumber));
    EXPECT_EQ(manager.LineReserve(kLinesAlice, &lineId, nullptr, nullptr, 1),
              LineManagerFailure(kInvalidLineSetParameters));
}

} // namespace
} // namespace ZHSIP
