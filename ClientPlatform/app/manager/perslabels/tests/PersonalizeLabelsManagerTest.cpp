// The personalised labels manager on the program's parameter table: label
// updates and restores as a table, a stored text that does not parse, one
// answer per request however often the manager registered, and the labels
// read back after a restart of the configuration and the manager.
#include "manager/perslabels/PersonalizeLabelsManager.h"

#include "adaptor/data/qprdata/QPRButtonRules.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "manager/config/tests/ConfigurationManagerTesting.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/PagePersonalMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace Param = Config::Param;
using TestText::Str;

// Tests that send several requests give each its own requestId, to tell the answers apart.
Msg::CUpdateLabelRequest UpdateRequest(int32_t location, const wchar_t* fnu, const wchar_t* owner, const wchar_t* label,
                                       int32_t requestId = 1)
{
    Msg::CUpdateLabelRequest request;
    request.requestId = requestId;
    request.buttonId.buttonLocation = location;
    request.buttonId.buttonFnu = fnu;
    request.buttonId.buttonOwner = owner;
    request.buttonLabel = label;
    return request;
}

// Runs the manager directly on the test's thread, without starting the listener, so an answer is
// already captured when the call returns.
class LabelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        m_config.SetApplicationDataPath(L"");
        // Stands in for the profile-manager adaptor; its labelUpdates counter shows how often a
        // rebuild was asked for.
        ASSERT_TRUE(m_config.AddAdaptor(&m_qpr));
    }
    // Writes past the manager, so a test can store text that does not parse. A failed assertion
    // leaves only this helper, not the calling test.
    void Store(const wchar_t* text) { ASSERT_EQ(0, m_config.SetParameter(Param::PersonalLabels, text, false, true)); }
    std::wstring Stored() { return Str(m_config.GetStringValue(Param::PersonalLabels, L"?")); }
    // Hands the request to the manager and gives the status it answered.
    template <class Response, class Request>
    unsigned Answer(Request request)
    {
        // The capture keeps the answers of earlier calls, so the check is on growth by one, and
        // the newest answer is this request's.
        const size_t before = m_bus.Of<Response>().size();
        m_manager.OnMessageReceived(&request);
        const auto answers = m_bus.Of<Response>();
        EXPECT_EQ(before + 1, answers.size()) << "one answer per request";
        // 999 is a status no test expects, so a missing answer also fails the caller's comparison.
        return answers.empty() ? 999u : answers.back()->statusCode;
    }
    unsigned Update(const Msg::CUpdateLabelRequest& request) { return Answer<Msg::CUpdateLabelResponse>(request); }
    unsigned Restore() { return Answer<Msg::CRestoreDefaultLabelsResponse>(Msg::CRestoreDefaultLabelsRequest()); }

    // The order counts: the directory exists before its path goes into the environment, and the
    // manager, which refers to m_config, is destroyed before it.
    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    ConfigurationManagerTesting::FakeAdaptor m_qpr{Config::eQPR};
    TestBus::BusCapture m_bus;
    PersonalizeLabels::CPersonalizeLabelsManager m_manager{m_config};
};

TEST_F(LabelsTest, UpdateStoresOneLabelPerKey)
{
    // One row: the list before, the button and label of the request, then the expected status and
    // list.
    struct Case {
        const char* what;
        const wchar_t* before;
        int32_t location;
        const wchar_t* fnu;
        const wchar_t* owner;
        const wchar_t* label;
        unsigned status;
        const wchar_t* after;
    };
    // Rows show that an update keeps the order of pairs. An empty label is stored as
    // "2_call-appr=", but the next read does not yield that pair, so adding "6_team" to
    // "2_call-appr=,5_sac=S" leaves "5_sac=S,6_team=T". Refused rows end with the list they began
    // with.
    const Case cases[] = {
        {"owner in the key", L"", 4, L"team", L"3001", L"Boss", 0, L"4_team_3001=Boss"},
        {"no owner", L"", 2, L"call-appr", L"", L"Line", 0, L"2_call-appr=Line"},
        {"same key updated in place", L"2_call-appr=Line,5_sac=S", 2, L"call-appr", L"", L"Line 2", 0,
         L"2_call-appr=Line 2,5_sac=S"},
        {"another owner is another key", L"4_team_3001=A", 4, L"team", L"3002", L"B", 0,
         L"4_team_3001=A,4_team_3002=B"},
        {"an empty label is written", L"2_call-appr=Line", 2, L"call-appr", L"", L"", 0, L"2_call-appr="},
        {"and gone at the next update", L"2_call-appr=,5_sac=S", 6, L"team", L"", L"T", 0, L"5_sac=S,6_team=T"},
        {"label with a comma refused", L"5_sac=S", 2, L"call-appr", L"", L"a,b", 24, L"5_sac=S"},
        {"owner with '=' refused", L"5_sac=S", 2, L"brdg-appr", L"sip:1@h;user=phone", L"L", 24, L"5_sac=S"},
    };
    for (const Case& c : cases) {
        // Overwrites what the previous row left, so rows do not depend on each other.
        Store(c.before);
        const int rebuilt = m_qpr.labelUpdates;
        EXPECT_EQ(c.status, Update(UpdateRequest(c.location, c.fnu, c.owner, c.label))) << c.what;
        EXPECT_EQ(std::wstring(c.after), Stored()) << c.what;
        // A refused request returns before StoreLabels, so the counter must stand still for status
        // 24.
        EXPECT_EQ(rebuilt + (c.status == 0 ? 1 : 0), m_qpr.labelUpdates) << c.what << ": labels rebuilt once";
    }
}

// What the manager stores is what the profile-manager adaptor labels its
// buttons from.
TEST_F(LabelsTest, StoredLabelsNameTheProfileManagersButtons)
{
    Store(L"");
    ASSERT_EQ(0u, Update(UpdateRequest(3, L"call-appr", L"", L"Desk")));
    Utils::CArray<Config::CResourceInfo> labels;
    m_config.GetResourceList(Param::PersonalLabels, labels);
    // The button gets only a type and a location, never the key: RelabelButton must itself arrive
    // at the "3_call-appr" the manager stored.
    CFeatureButton appearance;
    appearance.type = 0; // call appearance
    appearance.location.Set(3);
    QPR::RelabelButton(appearance, labels);
    EXPECT_EQ(std::wstring(L"Desk"), Str(appearance.label));
    EXPECT_FALSE(appearance.isDefaultLabel);
}

// The update and the first restore each write once, which makes two rebuilds. The second restore
// finds no pairs, answers kFailed and writes nothing, so the count stays at two.
TEST_F(LabelsTest, RestoreEmptiesTheLabelsOnceThenFails)
{
    EXPECT_EQ(0u, Update(UpdateRequest(4, L"team", L"3001", L"Boss")));
    EXPECT_EQ(0u, Restore());
    EXPECT_EQ(std::wstring(), Stored());
    EXPECT_EQ(2, m_qpr.labelUpdates);
    EXPECT_EQ(1u, Restore()) << "nothing stored";
    EXPECT_EQ(2, m_qpr.labelUpdates);
}

// A restore the configuration refuses (the parameter is locked by the
// feature configuration) answers the write's result: the labels stay.
TEST_F(LabelsTest, RestoreThatCannotWriteAnswersTheWritesResult)
{
    EXPECT_EQ(0u, Update(UpdateRequest(4, L"team", L"3001", L"Boss")));
    // The lock comes after the update, which needs to write the same parameter.
    Utils::CArray<int32_t> locked;
    locked.Add(Param::PersonalLabels);
    ASSERT_EQ(Config::CONFIG_SUCCESS, m_config.SetFeatureControlledParameters(locked, true));
    const std::wstring before = Stored();
    // On an empty list the restore would answer kFailed without trying to write, and the refusal
    // would go untested.
    ASSERT_FALSE(before.empty());
    const int rebuilt = m_qpr.labelUpdates;
    LogCapture log;
    EXPECT_EQ(static_cast<unsigned>(Config::CONFIG_INVALID_PERMISSION), Restore());
    EXPECT_EQ(before, Stored());
    EXPECT_EQ(rebuilt, m_qpr.labelUpdates);
    EXPECT_TRUE(log.Contains("could not empty the stored labels")) << log.Text();
}

TEST_F(LabelsTest, StoredTextThatDoesNotParseIsKeptAsideAndTheListStartsEmpty)
{
    LogCapture log;
    // "garbage" has no "=", and one such piece spoils the whole text: the good pair before it is
    // not carried over either.
    Store(L"2_call-appr=Line,garbage");
    EXPECT_EQ(0u, Update(UpdateRequest(3, L"sac", L"", L"S")));
    EXPECT_EQ(std::wstring(L"3_sac=S"), Stored());
    std::vector<std::string> aside;
    // Only the start of the file's name is checked, so the directory is searched by prefix;
    // exactly one such file may appear.
    for (const std::string& name : TestFiles::NamesIn(m_home.Path()))
        if (name.rfind("PersonalLabels.damaged-", 0) == 0)
            aside.push_back(name);
    ASSERT_EQ(1u, aside.size());
    const std::string path = m_home.Path() + "/" + aside[0];
    EXPECT_EQ("2_call-appr=Line,garbage", TestFiles::ReadFileText(path));
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    // Readable and writable by the owner alone; the mask drops the file-type bits of st_mode.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_TRUE(log.Contains("The stored PersonalLabels does not parse: kept aside as")) << log.Text();
}

// The manager registers when made and again in Initialize; each request is
// still handled once.
TEST(LabelsBus, EachRequestIsAnsweredOnceThoughRegisteredTwice)
{
    // Unlike the fixture's tests, this one goes through the real listener, so the answers come
    // from another thread and have to be waited for.
    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    TempDir home;
    ScopedEnv root{"QELTO_AGENT_HOME", home.Path().c_str()};
    Config::CConfigurationManager config;
    ASSERT_TRUE(TestConfig::LoadParameterTable(config));
    TestBus::BusCapture bus;
    {
        // The inner scope destroys the manager, whose destructor still calls the listener, before
        // the listener is stopped.
        PersonalizeLabels::CPersonalizeLabelsManager manager(config);
        ASSERT_TRUE(manager.Initialize());
        ASSERT_TRUE(manager.Initialize());
        const Msg::CUpdateLabelRequest first = UpdateRequest(4, L"team", L"", L"A", 1);
        const Msg::CUpdateLabelRequest second = UpdateRequest(5, L"sac", L"", L"B", 2);
        GetMessageManager()->SendMessage(&first, 0);
        GetMessageManager()->SendMessage(&second, 0);
        // The listener hands messages over in order: once the second is
        // answered, every answer to the first has gone out.
        ASSERT_TRUE(bustest::WaitUntil([&] {
            // Waits for the answer to request 2 by its id, not for a number of answers, which a
            // doubled answer to request 1 would also reach.
            for (const auto& r : bus.Of<Msg::CUpdateLabelResponse>())
                if (r->requestId == 2)
                    return true;
            return false;
        }));
        size_t firstAnswers = 0;
        for (const auto& r : bus.Of<Msg::CUpdateLabelResponse>())
            firstAnswers += r->requestId == 1 ? 1 : 0;
        // If registering twice meant two deliveries, request 1 would have two answers here.
        EXPECT_EQ(1u, firstAnswers);
        EXPECT_TRUE(manager.Terminate());
    }
    GetMessageManager()->StopDefaultListener();
}

TEST(LabelsStored, LabelsAreReadBackAfterARestart)
{
    // The directory and the environment entry outlive both configurations, so the second one
    // starts on what the first left there.
    TempDir home;
    ScopedEnv root{"QELTO_AGENT_HOME", home.Path().c_str()};
    TestBus::BusCapture bus;
    {
        // The end of this scope is the restart: the manager goes first, then its configuration.
        TestConfig::StoredConfiguration start;
        ASSERT_TRUE(start.Started());
        PersonalizeLabels::CPersonalizeLabelsManager manager(start.Manager());
        Msg::CUpdateLabelRequest request = UpdateRequest(4, L"team", L"3001", L"Boss");
        manager.OnMessageReceived(&request);
    }
    TestConfig::StoredConfiguration again;
    ASSERT_TRUE(again.Started());
    PersonalizeLabels::CPersonalizeLabelsManager manager(again.Manager());
    // A second update, not a mere read, shows that the new manager works on the stored list: had
    // it started empty, the result would be "2_call-appr=Line" alone.
    Msg::CUpdateLabelRequest request = UpdateRequest(2, L"call-appr", L"", L"Line");
    manager.OnMessageReceived(&request);
    EXPECT_EQ(std::wstring(L"4_team_3001=Boss,2_call-appr=Line"),
              Str(again.Manager().GetStringValue(Param::PersonalLabels, L"?")));
}

} // namespace
