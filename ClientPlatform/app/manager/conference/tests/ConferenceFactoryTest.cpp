// The factory's choice of conference, the user's identities and the
// station-mirror conference.
#include "manager/conference/ConferenceFactory.h"

#include "core/base/HostAddress.h"
#include "core/params/ParameterNumbers.h"
#include "manager/conference/LocalConferenceSession.h"
#include "manager/conference/StationConferenceSessions.h"
#include "manager/conference/UserIdentities.h"
#include "manager/conference/WJPConferenceSession.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ConferenceMessages.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace P = Config::Param;

// Writes to the process-wide configuration singleton, so a value stays in force after the test
// that set it. An ASSERT that fails in here returns from this helper only; the calling test runs
// on with the failure recorded.
void SetText(int32_t parameter, const wchar_t* value)
{
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    // The function-local static loads the table once, on the first call. Later calls reuse the
    // result, so one failed load fails each call after it.
    static const bool loaded = TestConfig::LoadParameterTable(config);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(0, config.SetParameter(parameter, Utils::CStringW(value), false, true));
}

TEST(ConferenceFactoryTest, OutsideTheZtlEnvironmentTheConferenceIsMixedHereWhateverIsConfigured)
{
    SetText(P::ConferenceFactoryURI, L"sip:factory@corp.test");
    SetText(P::ConferenceServerAddress, L"conf.corp.test");
    Control::CConferenceFactory factory(nullptr, nullptr, nullptr, L"corp.test");
    // The capture has to exist before the create call, because the log text is part of the
    // evidence for the branch taken.
    LogCapture log;
    Control::CBaseConferenceSession* made = nullptr;
    EXPECT_EQ(0, factory.CreateOutgoingConference(0, 3, made, L"sip:"));
    // The factory hands the session out as a raw pointer through its reference parameter. Taking
    // ownership at once means it is deleted even when an ASSERT below returns early.
    std::unique_ptr<Control::CBaseConferenceSession> conference(made);
    auto* local = dynamic_cast<Control::CLocalConferenceSession*>(conference.get());
    // Has to be an ASSERT, since the lines below dereference the cast's result. The 3 they expect
    // is the second argument of the create call.
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(3, local->GetLineAppearanceId());
    EXPECT_EQ(9, local->GetConferenceState());
    EXPECT_EQ(1, local->GetConferenceMode());
    EXPECT_NE(std::string::npos, log.Text().find("non ZTL Environment, fall back to local conference"));
    EXPECT_EQ(std::string::npos, log.Text().find("Create TRQS"));
    // Both settings are overwritten because the singleton is shared with the tests that run later
    // in the process.
    SetText(P::ConferenceFactoryURI, L"");
    SetText(P::ConferenceServerAddress, L"");
}

TEST(ConferenceFactoryTest, InTheZtlEnvironmentTheFactoryAddressWinsOverTheConferenceServer)
{
    SetText(P::ConferenceFactoryURI, L"sip:factory@corp.test");
    SetText(P::ConferenceServerAddress, L"conf.corp.test");
    Control::CConferenceFactory factory(nullptr, nullptr, nullptr, L"corp.test");
    // The two addresses are the same as in the test above, so this flag is what turns the choice
    // away from the local conference. It is set before the create call, which makes that choice.
    factory.SetQeltoEnvironment(true);
    LogCapture log;
    Control::CBaseConferenceSession* made = nullptr;
    EXPECT_EQ(0, factory.CreateOutgoingConference(0, 1, made, L"sip:"));
    std::unique_ptr<Control::CBaseConferenceSession> conference(made);
    EXPECT_NE(nullptr, conference);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("Create TRQS or ZTL-2 ZQ type Conference."));
    // Both addresses are configured, so the first line alone would not show which one wins. The
    // missing second line shows that the other kind was not created as well.
    EXPECT_EQ(std::string::npos, text.find("Create KW Type Conference"));
    SetText(P::ConferenceFactoryURI, L"");
    SetText(P::ConferenceServerAddress, L"");
}

TEST(ConferenceFactoryTest, SettingAnIdentityChangesTheFirstOfItsTypeOnly)
{
    Utils::CArray<CUserIdentity> identities;
    Control::SetIdentity(identities, 1, L"first");
    // Added by hand, because SetIdentity with type 1 would overwrite "first" instead of appending
    // a second entry of that type.
    CUserIdentity second;
    second.type = 1;
    second.identity = L"second";
    identities.Add(second);
    Control::SetIdentity(identities, 1, L"changed");
    Control::SetIdentity(identities, 2, L"+4930123");
    // Traced: the first call appends to the empty list, Add makes two entries, "changed" replaces
    // entry 0, and type 2 finds no match and is appended as entry 2. That makes three entries from
    // four steps.
    ASSERT_EQ(3u, identities.GetCount());
    EXPECT_EQ(Utils::CStringW(L"changed"), identities.GetAt(0)->identity);
    EXPECT_EQ(Utils::CStringW(L"second"), identities.GetAt(1)->identity);
    EXPECT_EQ(2, identities.GetAt(2)->type);
    EXPECT_TRUE(Control::ContainsIdentity(identities, L"second"));
    // The lookup takes no type and compares the text exactly, so a difference in case alone is no
    // match.
    EXPECT_FALSE(Control::ContainsIdentity(identities, L"SECOND"));
}

TEST(ConferenceFactoryTest, TheStationMirrorStartsOnlyWithItsCollaboratorsAndRefusesTransfers)
{
    CConference record;
    record.BridgeConferenceId.Set(L"bridge-7");
    Control::CWJPConferenceSession mirror(record);
    // The mirror was built from a record alone, so Start answers 10 instead of 0. Hold and End
    // below still answer 0 on a mirror that has not started.
    EXPECT_EQ(10, mirror.Start(Utils::CHostAddress()));
    EXPECT_EQ(5, mirror.Transfer());
    EXPECT_EQ(0, mirror.Hold(1));
    EXPECT_EQ(0, mirror.End(0));
    // The URI is the bridge id of the record given to the constructor.
    EXPECT_EQ(Utils::CStringW(L"bridge-7"), mirror.GetConferenceURI());
    EXPECT_EQ(2, mirror.GetConferenceMode());
    EXPECT_EQ(0, mirror.GetConferenceState());
}

TEST(ConferenceFactoryTest, TheStationMirrorPostsEachNewRecordOfTheStation)
{
    CConference record;
    record.BridgeConferenceId.Set(L"bridge-7");
    Control::CWJPConferenceSession mirror(record);
    CConference update;
    update.BridgeConferenceId.Set(L"bridge-8");
    update.conferenceName.Set(L"Weekly");
    update.conferenceLocked.Set(true); // not a field the station reports
    // Opened after the mirror is built, so the single event counted below belongs to Update.
    TestBus::BusCapture bus;
    EXPECT_EQ(0, mirror.Update(update));
    const auto posted = bus.Of<Msg::CConferenceUpdatedEvent>();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(mirror.GetConferenceId(), posted[0]->conferenceId);
    EXPECT_EQ(Utils::CStringW(L"Weekly"), posted[0]->conference.Get().conferenceName.Get());
    // Update replaces the kept record's bridge id, from bridge-7 to bridge-8, but does not carry
    // over the lock flag, which stays unset although the update had it set to true.
    EXPECT_EQ(Utils::CStringW(L"bridge-8"), mirror.GetRecord().BridgeConferenceId.Get());
    EXPECT_FALSE(mirror.GetRecord().conferenceLocked.IsSet());
}

TEST(ConferenceFactoryTest, TheStationControlsMirrorPostsItsRecordsUnderTheStationsConferenceId)
{
    CConference record;
    record.conferenceName.Set(L"Weekly");
    Control::CWJPConferenceSessionFactory factory;
    std::unique_ptr<Control::IWJPConferenceSession> mirror = factory.CreateWJPConferenceSession(record, 42);
    ASSERT_NE(nullptr, mirror);
    EXPECT_EQ(0, mirror->Hold());
    EXPECT_EQ(0, mirror->Mute(true));
    TestBus::BusCapture bus;
    // This is the same record the mirror was created from, and it is still posted: Update does not
    // drop a record for being unchanged.
    EXPECT_EQ(0, mirror->Update(record));
    const auto posted = bus.Of<Msg::CConferenceUpdatedEvent>();
    ASSERT_EQ(1u, posted.size());
    // The event carries the 42 passed to the factory, so a listener can match it to the station's
    // conference.
    EXPECT_EQ(42, posted[0]->conferenceId);
}

} // namespace
