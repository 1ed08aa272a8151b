// The defaults every conference kind inherits, the held-back request, the
// leg list and the contact name of a leg.
#include "manager/conference/ConferenceSessionBase.h"

#include "core/base/HostAddress.h"
#include "manager/session/ContactDirectory.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using Control::CConferenceSessionBase;

// An in-memory directory with exact matching on the handle, so a test sees which handle the lookup
// derived from an address. On a miss the caller's contact is left as it was.
class CNamedContacts : public Control::IContactDirectory {
public:
    bool FindContactByHandle(const Utils::CStringW& handle, Control::SContactName& contact) override
    {
        const auto found = contacts.find(std::wstring(handle.GetString()));
        if (found == contacts.end())
            return false;
        contact = found->second;
        return true;
    }
    std::map<std::wstring, Control::SContactName> contacts;
};

TEST(ConferenceSessionBaseTest, OperationsAKindDoesNotReplaceAnswerMethodNotSupported)
{
    // The base class accepts null collaborators; the operations listed below must answer without
    // touching them.
    CConferenceSessionBase conference(nullptr, nullptr, nullptr);
    Utils::CArray<Utils::CStringW> ids;
    Utils::CArray<CConferenceParticipant> list;
    // Each call is wrapped so that one loop can check them all and name the one that fails. An
    // operation added to the base class needs an entry here. The explicit CStringW and the plain 7
    // pick the two DropParticipant overloads.
    const std::function<int32_t()> operations[] = {
        [&] { return conference.End(0); },
        [&] { return conference.Hold(1); },
        [&] { return conference.Unhold(); },
        [&] { return conference.AddParticipant(Utils::CStringW(L"2000")); },
        [&] { return conference.JoinParticipant(nullptr, 1); },
        [&] { return conference.DropParticipant(Utils::CStringW(L"2000")); },
        [&] { return conference.DropParticipant(7); },
        [&] { return conference.MuteParticipants(ids, true); },
        [&] { return conference.HoldParticipant(L"2000", true); },
        [&] { return conference.MoveParticipants(conference, ids); },
        [&] { return conference.GetParticipantList(list); },
        [&] { return conference.PromoteParticipant(L"2000"); },
        [&] { return conference.DemoteModerator(L"2000"); },
        [&] { return conference.RenameParticipant(L"2000", L"B"); },
        [&] { return conference.Split(ids); },
        [&] { return conference.Merge(conference); },
        [&] { return conference.Rename(L"name"); },
        [&] { return conference.Mute(true); },
        [&] { return conference.Secure(true); },
        [&] { return conference.SetLectureMode(true); },
        [&] { return conference.SetLock(true); },
    };
    // The index counts from zero in the order above, so a failure at "operation 5" is the
    // DropParticipant that takes an address. The 5 expected as the result is the answer for a
    // method that is not supported.
    for (size_t index = 0; index < std::size(operations); ++index)
        EXPECT_EQ(5, operations[index]()) << "operation " << index;
    // The getters use -1, null or false to say that there is nothing to report.
    EXPECT_EQ(-1, conference.GetLineAppearanceId());
    EXPECT_EQ(-1, conference.GetFocusSessionId());
    EXPECT_EQ(-1, conference.GetAdvancedType());
    EXPECT_EQ(nullptr, conference.GetHostCallSession());
    EXPECT_EQ(nullptr, conference.GetAudioConnection());
    EXPECT_FALSE(conference.IsAudioSecure());
    EXPECT_FALSE(conference.IsAdvanced());
    // Built without its collaborators, it cannot start.
    EXPECT_EQ(10, conference.Start(Utils::CHostAddress()));
}

TEST(ConferenceSessionBaseTest, IdsComeFromOneCounterUnlessGiven)
{
    // The counter is shared by the whole process and other tests build conferences too, so without
    // the reset the ids 1 and 2 would depend on the test order.
    CConferenceSessionBase::ResetConferenceIdCounter();
    CConferenceSessionBase first(nullptr, nullptr, nullptr);
    // A given id neither uses up a number nor moves the counter: the next conference gets 2, not 3
    // or 41.
    CConferenceSessionBase given(nullptr, nullptr, nullptr, 40);
    CConferenceSessionBase second(nullptr, nullptr, nullptr);
    EXPECT_EQ(1, first.GetConferenceId());
    EXPECT_EQ(40, given.GetConferenceId());
    EXPECT_EQ(2, second.GetConferenceId());
}

TEST(ConferenceSessionBaseTest, ASecondHeldRequestReplacesTheFirstAndTakingForgetsIt)
{
    CConferenceSessionBase conference(nullptr, nullptr, nullptr);
    Msg::CCreateSessionRequest first;
    first.remoteAddress = L"2000";
    Msg::CConferenceHoldRequest second;
    second.conferenceId = 9;
    conference.QueuePendingRequest(first);
    // There is one slot, not a queue, so the session request held before is dropped.
    conference.QueuePendingRequest(second);
    // Ownership passes to the caller and the slot is emptied, which is why the second take below
    // gives null.
    std::unique_ptr<Msg::CBaseMessage> taken = conference.TakePendingRequest();
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(second.typeId, taken->typeId);
    EXPECT_EQ(9, static_cast<Msg::CConferenceHoldRequest&>(*taken).conferenceId);
    EXPECT_EQ(nullptr, conference.TakePendingRequest());
}

TEST(ConferenceSessionBaseTest, RemovingAnUnknownLegChangesNothing)
{
    CConferenceSessionBase conference(nullptr, nullptr, nullptr);
    // An unknown leg is answered with false, and the search reports -1 instead of an index.
    EXPECT_FALSE(conference.RemoveLeg(3));
    EXPECT_TRUE(conference.GetLegs().empty());
    EXPECT_EQ(-1, conference.FindLegIndex(3));
    EXPECT_FALSE(conference.HasLine(0));
}

TEST(ConferenceSessionBaseTest, ALegIsNamedFromItsContact)
{
    CNamedContacts directory;
    // Each entry is an id, a first name and a last name. The second and third lack one part, to
    // show that no stray space is left in the joined name.
    directory.contacts[L"2000"] = {12, L"Ann", L"Bell"};
    directory.contacts[L"2001"] = {13, L"", L"Cole"};
    directory.contacts[L"2002"] = {14, L"Dana", L""};
    // The directory is a local object registered through a global setter, so it has to be taken
    // out again before this test returns.
    Control::SetContactDirectory(&directory);
    const struct {
        const wchar_t* address;
        int32_t id;
        const wchar_t* name;
    } cases[] = {
        {L"sip:2000@corp.test", 12, L"Ann Bell"},
        {L"sip:2001@corp.test", 13, L"Cole"},
        {L"2002", 14, L"Dana"},
        {L"sip:2999@corp.test", -1, L"kept"},
    };
    for (const auto& c : cases) {
        // Set afresh in each round, so that a name left from the previous case cannot pass for a
        // result.
        Utils::CStringW name = L"kept";
        EXPECT_EQ(c.id, CConferenceSessionBase::LookUpContactName(c.address, name)) << c.address;
        EXPECT_EQ(Utils::CStringW(c.name), name) << c.address;
    }
    // The checks in the loop are not fatal, so this is reached even when one fails and no pointer
    // to the local directory remains.
    Control::SetContactDirectory(nullptr);
}

} // namespace
