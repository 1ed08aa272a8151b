// The bridge's slots of the hub's session signals (the headset's hook
// state, the screen pops, the transfer and conference screen pops with their
// flags), the screen-pop list operations and the URL-scheme commands of
// other programs.
#include "AdaptorTesting.h"

#include <QTest>

namespace {

using namespace AdaptorTesting;
using ControlTest::Call;
using ControlTest::Calls;

// Setting the fixture holds at 1 from before the bridge starts until after it has been torn down.
constexpr int32_t kScreenPopsSwitch = 697;

// Raises the hub's signals and reads back what the bridge's slots passed on. Screen pops are
// recorded in the shared components and headset calls in this fixture's own recorder, so each side
// can be checked alone.
class SessionSlotsTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        // Set before Initialised(), so the bridge already finds the screen pops switched on while
        // it starts.
        screenPopsOn = std::make_unique<TestConfig::ScopedParameter>(kScreenPopsSwitch, 1);
        bridge = Initialised();
        managers.headset = &recording;
        // The bridge works through a pointer to the recorder, so the recorder has to be a member
        // that lives through the teardown.
        bridge->SetManagers(managers);
        log = std::make_unique<LogSince>();
    }
    void TearDown() override
    {
        AdaptorTest::TearDown();
        // Released only after the base teardown, which keeps the setting in force for as long as
        // the bridge exists.
        screenPopsOn.reset();
    }
    ControlTest::RecordingScreenPops& ScreenPops() { return *components.screenPops; }

    std::unique_ptr<TestConfig::ScopedParameter> screenPopsOn;
    RecordingManagers recording;
    AdaptorManagers managers;
    CWEQAdaptor* bridge = nullptr;
    std::unique_ptr<LogSince> log;
};

SessionDetails Session(int callId, int state)
{
    SessionDetails details(callId, 0);
    details.callState = state;
    return details;
}

TEST_F(SessionSlotsTest, EverySessionChangeReachesTheHeadsetAndTheScreenPops)
{
    hub->raiseAddSession(Session(4, kCallStateRinging));
    hub->raiseUpdateSession(Session(4, kCallStateActive));
    // From here the removal still goes to the screen pops but no longer to the headset, hence
    // three processed ids against two hook states below.
    recording.controlDevice = false;
    hub->raiseRemoveSession(Session(4, kCallStateIdle));
    EXPECT_EQ(ScreenPops().processed, (std::vector<int>{4, 4, 4}));
    // Without a control device the headset is not told.
    EXPECT_EQ(recording.calls, (Calls{Call("setHookState", {"4", "2"}), Call("setHookState", {"4", "4"})}));

    // A newly selected headset is given the last one.
    recording.calls.clear();
    recording.controlDevice = true;
    bridge->setControlDevice("Headset");
    ASSERT_FALSE(recording.calls.empty());
    // The 7 belongs to the removal, which the headset was not told about at the time. The bridge
    // therefore has to remember the state even when it cannot forward it.
    EXPECT_EQ(recording.calls.front(), Call("setHookState", {"4", "7"}));
}

TEST_F(SessionSlotsTest, OperationScreenPopsCarryTheOperationsFlags)
{
    struct Case {
        int operation;
        bool transfer;
        bool conference;
        bool completedOutside;
    };
    const Case cases[] = {
        {kSessionOperationTransfer, true, false, false},
        {kSessionOperationConference, false, true, false},
        {kSessionOperationTransferComplete, true, false, false},
        {kSessionOperationConferenceComplete, false, true, false},
        {kSessionOperationNoHoldConference, false, true, false},
        {kSessionOperationTransferConsultAnswered, true, false, true},
        {kSessionOperationConferenceConsultAnswered, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "operation " << c.operation);
        ScreenPops().processedDetails.clear();
        SessionDetails details = Session(9, kCallStateActive);
        // Each flag starts as the opposite of what is expected, so a flag the slot leaves
        // untouched fails. For a transfer the flags go in as false, true, true and must come out
        // as true, false, false.
        details.pendingTransferCompletion = !c.transfer;
        details.pendingConferenceCompletion = !c.conference;
        details.consultCompleted = !c.completedOutside;
        hub->raiseProcessScreenPopForOperation(details, SessionOperation(c.operation), "3301");
        ASSERT_EQ(ScreenPops().processedDetails.size(), 1u);
        const SessionDetails& copy = ScreenPops().processedDetails.front();
        EXPECT_EQ(copy.callId, 9);
        EXPECT_EQ(copy.operationText, "3301");
        EXPECT_EQ(copy.pendingTransferCompletion, c.transfer);
        EXPECT_EQ(copy.pendingConferenceCompletion, c.conference);
        EXPECT_EQ(copy.consultCompleted, c.completedOutside);
    }
}

TEST_F(SessionSlotsTest, AnOperationWithoutScreenPopIsRefused)
{
    for (const int operation : {int(kSessionOperationOnResume), 0, 9}) {
        SCOPED_TRACE(operation);
        // A fresh log for each operation, so the line of an earlier round cannot satisfy the check
        // of a later one.
        LogSince since;
        hub->raiseProcessScreenPopForOperation(Session(9, kCallStateActive), SessionOperation(operation), "3301");
        EXPECT_NE(since.Text().find("Incorrect Session Operation"), std::string::npos);
    }
    EXPECT_TRUE(ScreenPops().processedDetails.empty());
}

TEST_F(SessionSlotsTest, ScreenPopListOperationsReachTheRules)
{
    AbstractMappedTableModel* rules = bridge->GetScreenPopListModel();
    // The bridge hands out the rules' own model and no copy, so the row counts below show the
    // rules themselves.
    ASSERT_EQ(rules, &ScreenPops().model);
    bridge->AddNewScreenPop();
    bridge->AddScreenPop({{"name", "Orders"}, {"url", "http://orders"}, {"trigger", 2}});
    ASSERT_EQ(rules->rowCount(), 2);
    // The variant without data creates a rule with a default name. Both variants append, so the
    // order of the calls is the order of the rows.
    EXPECT_EQ(rules->records().at(0).value("name").toString(), "New Rule");
    EXPECT_EQ(rules->records().at(1).value("name").toString(), "Orders");
    bridge->ReleaseScreenPopConverters();
    EXPECT_EQ(ScreenPops().converterClears, 1);
    bridge->ClearScreenPopList();
    EXPECT_EQ(rules->rowCount(), 0);
}

// Counts its executions. The remaining overrides are empty because the slot under test needs
// nothing but Execute.
class RecordingCommand : public SchemeCommands::ISchemeCommand {
public:
    explicit RecordingCommand(int& executions) : m_executions(executions) {}
    void Execute() override { ++m_executions; }
    QString toXml() override { return {}; }
    void fromXml(const QString&) override {}
    int kind() const override { return 0; }
    void fromUrl(const QString&) override {}

protected:
    void writeXmlFields(QXmlStreamWriter&) override {}
    void readXmlField(QXmlStreamReader&) override {}
    void readUrlQuery(const QUrlQuery&) override {}

private:
    // Refers to a counter in the test, which can be read after the command is gone but must
    // outlive it.
    int& m_executions;
};

TEST_F(SessionSlotsTest, ACommandIsExecutedAndAMissingOneLogged)
{
    int executions = 0;
    bridge->onCommandReceived(std::make_shared<RecordingCommand>(executions));
    // Checked without running an event loop: the command has been executed by the time the slot
    // returns.
    EXPECT_EQ(executions, 1);
    bridge->onCommandReceived(nullptr);
    EXPECT_EQ(executions, 1);
    EXPECT_NE(log->Text().find("Command pointer is NULL!"), std::string::npos);
}

} // namespace
