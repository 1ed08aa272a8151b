// The bridge's pass-throughs: their fallbacks without a control layer, and
// the failure of a control-layer operation shown to the user.
#include "AdaptorTesting.h"

namespace {

using namespace AdaptorTesting;
using ControlTest::Call;

// The bridge is taken straight from Instance() and never initialised, so each call has to answer
// for itself. The fallbacks are not uniform, and a change must keep each one: SaveGreetings and
// HasRingingSession give true while the removals give false, and the aux reason code falls back to
// "0" but the do-not-disturb code to "-1".
TEST_F(AdaptorTest, PassThroughsWithoutControlLayerGiveTheirFallbacks)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    EXPECT_TRUE(bridge->SaveGreetings());
    EXPECT_TRUE(bridge->HasRingingSession());
    EXPECT_EQ(bridge->GetZQDefaultAuxReasonCode(), "0");
    EXPECT_EQ(bridge->GetDefaultReasonCode(0), "0");
    EXPECT_EQ(bridge->getReasonCodeForDoNotDisturb(), "-1");
    EXPECT_EQ(bridge->GetReasonCodeDuplicateType(), -1);
    EXPECT_EQ(bridge->GetRowGreetingsListByPath("a.wav"), -1);
    EXPECT_EQ(bridge->GetActiveCallId(), -1);
    EXPECT_EQ(bridge->GetHeldCallId(), -1);
    EXPECT_EQ(bridge->GetFreeCallAppearanceId(), -1);
    EXPECT_EQ(bridge->GetConsultOperationForActiveCall(), 0);
    EXPECT_EQ(bridge->GetSessionDetails(3).callId, -1);
    EXPECT_FALSE(bridge->RemoveGreeting(0));
    EXPECT_FALSE(bridge->RemoveCertificate(0));
    EXPECT_FALSE(bridge->SetMute(true, false));
    EXPECT_FALSE(bridge->SetCertificatesListModelMapping({}));
    EXPECT_EQ(bridge->getGreetingsModel(), nullptr);
    EXPECT_EQ(bridge->getReasonCodesModel(), nullptr);
    EXPECT_EQ(bridge->GetCertificatesListModel(), nullptr);
    EXPECT_TRUE(bridge->GetReasonCodes(0).isEmpty());
    EXPECT_TRUE(bridge->GetAutoPlayList().isEmpty());
    // AddGreeting and the other calls without a result can only be checked by their effect: they
    // must return normally and leave the message list empty.
    bridge->AddGreeting();
    bridge->ClearInitialNumber();
    EXPECT_EQ(bridge->GetTCCallId(), -1);
    EXPECT_EQ(bridge->GetWorkCodeFeatureIndex(), -1);
    EXPECT_FALSE(bridge->UpdateSessionStateAfterConsultFailed());
    EXPECT_EQ(bridge->GetScreenPopListModel(), nullptr);
    EXPECT_TRUE(bridge->FindContactListByCriteria("work", "100", 0).isEmpty());
    EXPECT_TRUE(bridge->FindContactListItemByPhone("100", 0).isEmpty());
    EXPECT_TRUE(bridge->GetContactListItem(0, 0).isEmpty());
    EXPECT_FALSE(bridge->RemoveRemotes());
    EXPECT_FALSE(bridge->SearchContact("Ann", 2));
    EXPECT_FALSE(bridge->SetContactsHeaderData({"Name"}, 0));
    EXPECT_FALSE(bridge->SetContactsModelMapping({{0, 1}}, 0));
    bridge->StopContactsFetch();
    bridge->AddContactListItem({{"work", "100"}}, 0);
    bridge->AddReasonCode(MappedRecord{{"type", 0}});
    bridge->AddGreeting(MappedRecord{{"description", "x"}});
    bridge->AddNewScreenPop();
    bridge->SetStationState(1);
    // The 1 just set is not kept by the bridge itself, so reading gives 0. With a control layer
    // the same pair of calls gives 1.
    EXPECT_EQ(bridge->GetStationState(), 0);
    // A missing control layer is not reported as a failed operation: the false results above come
    // without a message to the user.
    EXPECT_TRUE(ui.messages.empty());
}

// The components of the fixture write each call as text, and the whole list is compared at the
// end, so a missing, extra or reordered call fails the test.
TEST_F(AdaptorTest, ContactOperationsReachTheContactList)
{
    CWEQAdaptor* bridge = Initialised();
    // Drops whatever initialisation recorded, so that the list holds only the calls made below.
    components.calls.clear();
    for (const int listId : {0, 1, 2}) {
        bridge->AddContactListItem({{"work", "100"}}, listId);
        bridge->UpdateContactListItem({{"work", "101"}}, 3, listId);
    }
    bridge->RemoveContactListItem(4, 1);
    // The results of the three lookups are ignored here; what counts is that criteria, number and
    // list id arrive in the same order.
    bridge->FindContactListByCriteria("work", "100", 0);
    bridge->FindContactListItemByPhone("100", 1);
    bridge->GetContactListItem(2, 0);
    // True needs the control layer: the same calls give false in the test without one.
    EXPECT_TRUE(bridge->SearchContact("Ann", 2));
    EXPECT_TRUE(bridge->SetContactsHeaderData({"Name", "Work"}, 0));
    EXPECT_TRUE(bridge->SetContactsModelMapping({{0, 1}}, 1));
    bridge->StopContactsFetch();
    EXPECT_TRUE(bridge->RemoveRemotes());
    // The lines carry the components' names, which differ from the bridge's: SearchContact arrives
    // as SearchRemoteContactsByName and RemoveRemotes as ClearRemoteContacts.
    EXPECT_EQ(components.calls, (ControlTest::Calls{
                                    "AddContactListItem(100,0)",
                                    "UpdateContactListItem(101,3,0)",
                                    "AddContactListItem(100,1)",
                                    "UpdateContactListItem(101,3,1)",
                                    "AddContactListItem(100,2)",
                                    "UpdateContactListItem(101,3,2)",
                                    "RemoveContactListItem(4,1)",
                                    "FindContactListByCriteria(work,100,0)",
                                    "FindContactListItemByPhone(100,1)",
                                    "GetContactListItem(2,0)",
                                    "SearchRemoteContactsByName(Ann,2)",
                                    "SetHeaderData(Name Work,0)",
                                    "SetModelDataMapping(1,1)",
                                    "StopContactsFetch()",
                                    "ClearRemoteContacts()",
                                }));
}

TEST_F(AdaptorTest, StationAndTelecommuterValuesReachTheControlLayer)
{
    CWEQAdaptor* bridge = Initialised();
    components.calls.clear();
    // Going to 1 and back to 0 leaves a single ClearContactsPresence line, recorded before the
    // telecommuter calls.
    bridge->SetStationState(1);
    EXPECT_EQ(bridge->GetStationState(), 1);
    bridge->SetStationState(0);
    EXPECT_EQ(bridge->GetStationState(), 0);
    bridge->SetTCDeviceCheckPending(true);
    bridge->ResetAgentLoginRequest();
    // The 7 comes from the fixture's components, and reading it leaves no line in the recorded
    // calls.
    EXPECT_EQ(bridge->GetTCCallId(), 7);
    EXPECT_EQ(components.calls, (ControlTest::Calls{"ClearContactsPresence(Unknown,)", "SetTCAgentLoginInProgress(1)",
                                                    "ResetAgentLoginRequest()"}));
}

TEST_F(AdaptorTest, FailedRemovalIsShownAndGivesFalse)
{
    CWEQAdaptor* bridge = Initialised();
    // Adds one greeting without any data, which gives the removal below a valid row 0.
    bridge->AddGreeting();
    ASSERT_EQ(bridge->getGreetingsModel()->rowCount(), 1);
    EXPECT_TRUE(bridge->RemoveGreeting(0));
    EXPECT_EQ(bridge->getGreetingsModel()->rowCount(), 0);
    // A removal that succeeds is silent; only failures reach the user.
    EXPECT_TRUE(ui.messages.empty());

    // The same call as before now fails, because the model is empty and row 0 no longer exists.
    EXPECT_FALSE(bridge->RemoveGreeting(0));
    EXPECT_FALSE(bridge->RemoveCertificate(5));
    // An assertion rather than an expectation, since the next lines index both messages. Each
    // failed removal gives exactly one, in the order of the calls.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0], Call("onShowErrorMessage", {"Failed to remove greeting.", "4", "0", "0"}));
    EXPECT_EQ(ui.messages[1], Call("onShowErrorMessage", {"Failed to remove certificate.", "4", "0", "0"}));
}

TEST_F(AdaptorTest, DoNotDisturbIsTheFirstAuxCodeSoDescribed)
{
    CWEQAdaptor* bridge = Initialised();
    // A null description leaves the key out of the record altogether, which is a different case
    // from an empty text.
    const auto code = [](int type, const char* value, const char* description) {
        MappedRecord record{{"type", type}, {"value", value}};
        if (description)
            record["description"] = description;
        return record;
    };
    // Each of the first two records meets one condition only: "7" has the description but type 1,
    // "8" has type 0 but no description. Neither counts, so the answer stays "-1".
    bridge->getReasonCodesModel()->addRecord(code(1, "7", "Do not disturb"));
    bridge->getReasonCodesModel()->addRecord(code(0, "8", nullptr));
    EXPECT_EQ(bridge->getReasonCodeForDoNotDisturb(), "-1");
    bridge->getReasonCodesModel()->addRecord(code(0, "9", "Do not disturb"));
    // "9" and "10" both match, and the earlier row wins.
    bridge->getReasonCodesModel()->addRecord(code(0, "10", "Do not disturb"));
    EXPECT_EQ(bridge->getReasonCodeForDoNotDisturb(), "9");
}

TEST_F(AdaptorTest, ConferenceDetailsAreACopy)
{
    // Has to run before Initialised(), as it checks the null given while there is no control
    // layer.
    EXPECT_EQ(CWEQAdaptor::Instance()->GetConferenceSessionDetails(9), nullptr);
    CWEQAdaptor* bridge = Initialised();
    ConferenceSessionDetails conference(9);
    SessionDetails participant(5, 1);
    conference.participants.append(participant);
    components.extension->fake.conferences.push_back(conference);
    // The caller owns the result, so it stays valid whatever happens to the record in the
    // extension's list.
    std::unique_ptr<ConferenceSessionDetails> copy = bridge->GetConferenceSessionDetails(9);
    ASSERT_NE(copy, nullptr);
    // The record may go while the copy is read.
    components.extension->fake.conferences.clear();
    EXPECT_EQ(copy->conferenceId, 9);
    ASSERT_EQ(copy->participants.size(), 1);
    EXPECT_EQ(copy->participants[0].callId, 5);
    // With the record gone a new request gives null, although the earlier copy can still be read.
    EXPECT_EQ(bridge->GetConferenceSessionDetails(9), nullptr);
}

} // namespace
