// Line state names, the line lookups, ending lines with their linked lines,
// call attributes and the line's message slots.
#include "LineSetStandIns.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/NameValueList.h"

#include <gtest/gtest.h>

#include <string>

namespace ZHSIP {
namespace {

// The cases sit on the edges of the named ranges: 26 is named and 27 is not, 31 is not and 32 is,
// 35 is the last. Values between the ranges, past the end or below zero all give the same fallback
// name, so the result can go straight into a log line.
TEST(LineSetLookupTest, StateNamesCoverTheNamedStatesOnly)
{
    const struct {
        int32_t state;
        const char* name;
    } cases[] = {
        {0, "LINESTATE_IDLE"},
        {4, "LINESTATE_WAITINGFORACK"},
        {26, "LINESTATE_MEDIAQUERY"},
        {27, "LINESTATE_UNKNOWN"},
        {30, "LINESTATE_UNKNOWN"},
        {31, "LINESTATE_UNKNOWN"},
        {32, "LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD"},
        {35, "LINESTATE_OPTIONS_IN_PROGRESS"},
        {36, "LINESTATE_UNKNOWN"},
        {-1, "LINESTATE_UNKNOWN"},
        {INT32_MIN, "LINESTATE_UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CLineSet::GetLineStateName(c.state), c.name) << c.state;
}

TEST(LineSetLookupTest, FindLineTakesPositiveIdsOnly)
{
    CLineSet lineSet(3);
    SessionCtxt* line = AddTestLine(lineSet, 1);
    AddTestLine(lineSet, 2);
    EXPECT_EQ(lineSet.FindLine(1), line);
    // Zero and negative values are not line IDs and find nothing; 3 is a valid ID that no line
    // holds.
    EXPECT_EQ(lineSet.FindLine(0), nullptr);
    EXPECT_EQ(lineSet.FindLine(-1), nullptr);
    EXPECT_EQ(lineSet.FindLine(3), nullptr);
}

TEST(LineSetLookupTest, DialogLookupMatchesCallIdAndTags)
{
    CLineSet lineSet(0);
    const struct {
        int32_t lineId;
        const char* callId;
        const char* localTag;
        const char* remoteTag;
    } lines[] = {
        {1, "", "l1", "r1"},   // no Call-ID: never found
        {2, "c1", "l2", ""},   // early: no remote tag yet
        {3, "c1", "l3", "r3"}, // confirmed
        {4, "c2", "", ""},     // no tags at all
        {5, "c3", "", "r5"},   // remote tag only
    };
    for (const auto& l : lines) {
        SessionCtxt* line = AddTestLine(lineSet, l.lineId);
        line->mCallID.Assign(l.callId);
        line->mLocalTag.Assign(l.localTag);
        line->mRemoteTag.Assign(l.remoteTag);
    }
    const struct {
        const char* callId;
        const char* localTag;
        const char* remoteTag;
        int32_t expected;
    } cases[] = {
        {nullptr, "l1", "r1", 0},     {"", "l1", "r1", 0},
        {"c9", nullptr, nullptr, -1}, {"c1", "l2", "anything", 2}, // the early line takes any remote tag
        {"c1", "l3", "r3", 3},        {"c1", "l3", "rX", -1},
        {"c1", "l3", "", -1},   // a confirmed line needs its remote tag
        {"c1", "L3", "r3", -1}, // exact, case-sensitive
        {"c2", nullptr, nullptr, 4},  {"c2", "", "", 4},
        {"c2", nullptr, "r", -1},     {"c3", nullptr, "r5", 5},
        {"c3", nullptr, nullptr, -1}, {"c3", "l5", "r5", -1}, // a given local tag needs the line's own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lineSet.FindLineByDialog(c.callId, c.localTag, c.remoteTag), c.expected)
            << (c.callId ? c.callId : "(null)") << " " << (c.localTag ? c.localTag : "(null)") << " "
            << (c.remoteTag ? c.remoteTag : "(null)");
    }
}

TEST(LineSetLookupTest, EntityTagLookupIsExactAndIgnoresEmptyTags)
{
    CLineSet lineSet(0);
    // Its entity tag is empty, so a search for "" would find this line if empty tags were compared
    // like others.
    AddTestLine(lineSet, 1); // holds no publication
    SessionCtxt* published = AddTestLine(lineSet, 2);
    published->mEntityTag.Assign("1765960000");
    EXPECT_EQ(lineSet.FindLineByEntityTag("1765960000"), published);
    // One digit short of the stored tag: a shared beginning is not a match.
    EXPECT_EQ(lineSet.FindLineByEntityTag("176596000"), nullptr);
    EXPECT_EQ(lineSet.FindLineByEntityTag(nullptr), nullptr);
    EXPECT_EQ(lineSet.FindLineByEntityTag(""), nullptr);
}

TEST(LineSetLookupTest, OwnAddressIsTheNameOrBeginsWithAnAlternateName)
{
    CLineSet lineSet(0);
    lineSet.mLineSetName.Assign("sip:agent@example.com");
    ASSERT_EQ(lineSet.AddAlternateLineSetName("sip:+4930123"), 1);
    const struct {
        const char* address;
        bool own;
    } cases[] = {
        {"sip:agent@example.com", true},
        {"sip:agent@example.com;user=phone", false},
        {"sip:+4930123@example.com", true},
        {"sip:+49301", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineSet.IsOwnAddress(c.address), c.own) << (c.address ? c.address : "(null)");
}

// The name's user and host (the Contact's and the SDP origin's) follow a
// renamed line set, as its compared form does.
TEST(LineSetLookupTest, NamePartsFollowARename)
{
    CLineSet lineSet(0);
    lineSet.mLineSetName.Assign("sip:agent@example.com:5070");
    EXPECT_EQ(lineSet.NameUser(), "agent");
    EXPECT_EQ(lineSet.NameHost(), "example.com");
    // Asking for the compared form before the rename matters: a result kept from this call would
    // show up as a stale value in the checks that follow.
    ASSERT_NE(lineSet.ComparableName(), nullptr);
    lineSet.mLineSetName.Assign("sips:Boss@Other.org");
    EXPECT_EQ(lineSet.NameUser(), "Boss");
    // The host comes back as it was written; only the compared form changes its case.
    EXPECT_EQ(lineSet.NameHost(), "Other.org");
    EXPECT_EQ(*lineSet.ComparableName(), "sips:Boss@other.org:5061");
    lineSet.mLineSetName.Assign("tel:+4930123");
    EXPECT_EQ(lineSet.NameUser(), "");
    EXPECT_EQ(lineSet.NameHost(), "");
    // A tel URI has no host to compare, so there is no compared form and callers must be ready for
    // null.
    EXPECT_EQ(lineSet.ComparableName(), nullptr);
}

TEST(LineSetLookupTest, ActiveRegistrationMatchesRegistrarHostAndPort)
{
    CLineSet lineSet(0);
    // Both registrations carry the same registrar address and differ only in host and port, so the
    // address alone cannot pick the right one.
    SessionCtxt* other = AddTestLine(lineSet, 1, LINESTATE_ACTIVEREGISTRATION);
    other->mRemoteAddress.Assign("sip:registrar.example.com");
    other->mRemoteHost.Assign("127.0.0.2");
    other->mRemotePort = 5060;
    SessionCtxt* registration = AddTestLine(lineSet, 2, LINESTATE_ACTIVEREGISTRATION);
    registration->mRemoteAddress.Assign("sip:registrar.example.com");
    registration->mRemoteHost.Assign("127.0.0.1");
    registration->mRemotePort = 5070;
    EXPECT_EQ(lineSet.GetActiveRegistration("sip:registrar.example.com", nullptr, "127.0.0.1", 5070), registration);
    // The host belongs to the second registration and the port to the first. Both must match on
    // the same line, so nothing is found.
    EXPECT_EQ(lineSet.GetActiveRegistration("sip:registrar.example.com", nullptr, "127.0.0.1", 5060), nullptr);
    // The registrar address is compared with its case, even in the host part.
    EXPECT_EQ(lineSet.GetActiveRegistration("sip:Registrar.example.com", nullptr, "127.0.0.1", 5070), nullptr);
    EXPECT_EQ(lineSet.GetActiveRegistration("", nullptr, "127.0.0.1", 5070), nullptr);
}

TEST(LineSetLookupTest, ResetEndsTheChainOfLinkedLinesAndStops)
{
    CLineSet lineSet(0);
    SessionCtxt* a = AddTestLine(lineSet, 1);
    SessionCtxt* b = AddTestLine(lineSet, 2);
    AddTestLine(lineSet, 3);
    // The links form a ring, 1 to 2 and back to 1. Following them without noticing lines already
    // ended would never stop or would touch a freed line.
    a->mLinkedLineID = 2;
    b->mLinkedLineID = 1; // links back
    lineSet.ResetLine(a);
    // Both records are gone after the reset, so the checks go by ID and no longer use the pointers
    // a and b.
    EXPECT_EQ(lineSet.FindLine(1), nullptr);
    EXPECT_EQ(lineSet.FindLine(2), nullptr);
    EXPECT_NE(lineSet.FindLine(3), nullptr);
    EXPECT_EQ(lineSet.mLines.GetCount(), 1);
}

TEST(LineSetLookupTest, DestroyLineEndsTheLineOrReportsItsAbsence)
{
    CLineSet lineSet(0);
    SessionCtxt* line = AddTestLine(lineSet, 4);
    line->mLinkedLineID = 4; // a line linked to itself ends once
    EXPECT_EQ(lineSet.DestroyLine(4), kSuccessCode);
    EXPECT_EQ(lineSet.mLines.GetCount(), 0);
    // The ID is no longer in the list, so the second call reports an error and has no line to work
    // on.
    EXPECT_EQ(lineSet.DestroyLine(4), LineSetFailure(kLineSetInternalError));
}

TEST(LineSetLookupTest, RemovedLineStaysWithItsHolder)
{
    CLineSet lineSet(0);
    SessionCtxt* line = AddTestLine(lineSet, 1);
    // RemoveLine takes the record out of the list without deleting it. From here the test owns it.
    lineSet.RemoveLine(line);
    // Null is accepted by both calls and changes nothing; in particular, no empty entry is added
    // to the list.
    lineSet.RemoveLine(nullptr);
    lineSet.AddLine(nullptr);
    EXPECT_EQ(lineSet.mLines.GetCount(), 0);
    // Not in the list: the reset leaves the record to its holder.
    lineSet.ResetLine(line);
    // Reading the ID is valid only because the reset did not delete a record it could not find in
    // the list.
    EXPECT_EQ(line->mLineID, 1);
    delete line;
}

TEST(LineSetLookupTest, CallAttributesAddTargetDialogOnly)
{
    CLineSet lineSet(0);
    CNameValueList attributes;
    // "Target" is the beginning of "Target-Dialog", so a comparison by prefix would wrongly take
    // this entry, which comes first, for the supported one.
    ASSERT_TRUE(IsSuccess(attributes.Add("Target", "prefix-of-the-name")));
    ASSERT_TRUE(IsSuccess(attributes.Add("Target-Dialog", "c1;local-tag=l1;remote-tag=r1")));
    ASSERT_TRUE(IsSuccess(attributes.Add("Subject", "not supported")));
    // A missing message is a failure and gives 0. Missing attributes, checked below, give 1,
    // because there is simply nothing to add.
    EXPECT_EQ(lineSet.SetCallAttributes(nullptr, &attributes), 0);

    CSipMessage request;
    ASSERT_EQ(request.AllocateSipMessage(), 1);
    EXPECT_EQ(lineSet.SetCallAttributes(&request, nullptr), 1);
    EXPECT_EQ(lineSet.SetCallAttributes(&request, &attributes), 1);
    CStr value;
    EXPECT_EQ(request.GetTargetDialog(value, 0), 1);
    EXPECT_STREQ(value.GetText(), "c1;local-tag=l1;remote-tag=r1");
    CStr second;
    // Index 1 is the second header of that name. Finding none shows that the three attributes
    // together produced a single Target-Dialog.
    EXPECT_NE(request.GetTargetDialog(second, 1), 1);
}

// Each slot owns its message and frees it when it is replaced or emptied. If two slots held the
// same pointer, emptying one would leave the other with freed memory, so a message already held by
// the line is copied for the next slot.
TEST(LineSetLookupTest, MessageSlotsNeverShareAMessage)
{
    CLineSet lineSet(0);
    SessionCtxt line(&lineSet);
    CSipMessage* invite = CSipMessage::NewSipMessage();
    ASSERT_EQ(invite->AllocateSipMessage(), 1);

    // The first slot takes the message itself, not a copy, and with it the ownership: the test
    // never deletes invite.
    line.SetDialogRequest(invite);
    EXPECT_EQ(line.mDialogRequest, invite);
    // Replacing normally frees the old message. When old and new are the same, that would free the
    // one about to be stored, so the slot is left as it is.
    line.SetDialogRequest(invite); // the same message again: kept
    EXPECT_EQ(line.mDialogRequest, invite);

    // Held by the dialog slot: the other slots get copies of their own.
    line.SetLastRequest(invite);
    line.SetPendingRequest(invite);
    line.SetLastPrack(invite);
    for (CSipMessage* copy : {line.mLastRequest, line.mPendingRequest, line.mLastPrack}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, invite);
        // The copy has an allocated message inside, as the original does; an empty wrapper would
        // not be enough.
        EXPECT_NE(copy->GetSipMessage(), nullptr);
    }
    // The copies are separate from one another too, not one copy shared by the other slots.
    EXPECT_NE(line.mLastRequest, line.mPendingRequest);

    // Storing none empties the slot and frees what it held.
    line.SetPendingRequest(nullptr);
    EXPECT_EQ(line.mPendingRequest, nullptr);
    // This frees the original message, so invite must not be used after it.
    line.SetDialogRequest(nullptr);
    EXPECT_EQ(line.mDialogRequest, nullptr);
}

} // namespace
} // namespace ZHSIP
