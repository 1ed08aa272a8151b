// End to end on loopback: alice's real station (see the session manager's
// SessionLoopbackFixture.h) with kamailio and baresip as carol, and the
// history manager on the bus beside it: each kind of call leaves its record,
// announced on the bus and written to history.xml.
#include "manager/history/HistoryFile.h"
#include "manager/history/HistoryManager.h"
#include "manager/session/tests/SessionLoopbackFixture.h"

#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "message/HistoryVoicemailMessages.h"

#include <memory>

namespace {

// Puts a history manager beside the session manager and joins them both ways: calls reach the
// history over the bus, and the session manager asks for history ids through a port.
class HistoryLoopback : public SessionLoopbackFixture {
protected:
    void SetUp() override
    {
        // Added before the base set-up runs, so the list is complete by then; AwaitEndedRecord
        // depends on history events being recorded.
        m_recordedCategories.push_back(Msg::MSG_CATEGORY_CALL_HISTORY);
        SessionLoopbackFixture::SetUp();
        Config::CConfigurationManager::GetInstance()->SetApplicationDataPath(Utils::CStringW());
        // Created before alice's station starts, so that it is there from the first call on.
        m_history = std::make_unique<History::CHistoryManager>();
        m_history->Initialize();
        // Has to be in place before StartAlice. The function reads m_history at each call, so the
        // manager must outlive the session manager's use of the port.
        m_extendPorts = [this](Control::CSessionManagerPorts& ports) {
            ports.historyIdOfSession = [this](int32_t session) { return m_history->GetHistoryId(session); };
        };
        std::string error;
        if (!StartPeers(error))
            QELTO_PEER_MISSING() << error;
        StartAlice();
    }
    void TearDown() override
    {
        // The session side goes first, since its port calls into m_history. The pointer is still
        // null if the set-up stopped early, and after SavedHistory this End is the second one.
        SessionLoopbackFixture::TearDown();
        if (m_history)
            m_history->End();
    }

    // The record the history announced when the call ended.
    std::shared_ptr<Msg::CCallHistoryEntryEvent> AwaitEndedRecord()
    {
        // Entries announced before the call's end are passed over. The result stays null when the
        // limit passes, so callers check it before use.
        std::shared_ptr<Msg::CCallHistoryEntryEvent> ended;
        TestThreads::WaitUntil(
            [&] {
                for (const auto& entry : Taken<Msg::CCallHistoryEntryEvent>())
                    if (entry->callHistoryEntry.entryEnded)
                        ended = entry;
                return ended != nullptr;
            },
            kLoopLimit);
        return ended;
    }
    // After End: the file's records.
    CCallHistoryInformation SavedHistory()
    {
        // End comes before the load, so the file is read once the manager has finished with it.
        // The checks are non-fatal, as a function that returns a value cannot use ASSERT; callers
        // therefore assert the record count before they take a record.
        EXPECT_TRUE(m_history->End());
        CCallHistoryInformation saved;
        EXPECT_EQ(History::eHistoryLoad::Loaded, History::LoadHistoryFile(m_history->GetFilePath(), saved));
        return saved;
    }
    // An empty text for a record without remote users, so a check fails with a message instead of
    // reading a missing element.
    static std::string FarEnd(const CCallHistoryData& record)
    {
        return record.remoteUsers.GetCount() ? Utils::WideToUtf8(record.remoteUsers.GetAt(0)->farEndAddress).GetString()
                                             : std::string();
    }

    // The order of these members matters: m_root takes its value from m_home, which has to exist
    // first. Destruction runs the other way round, so the history manager goes before the variable
    // is restored and the directory removed.
    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    std::unique_ptr<History::CHistoryManager> m_history;
};

TEST_F(HistoryLoopback, AnAnsweredOutgoingCallIsRecorded)
{
    const int32_t call = CallCarol();
    ASSERT_GT(call, 0);
    // The history takes the call's creation from the bus on a listener
    // thread of its own, which may still be behind the test's listener that
    // saw the call answered.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return m_history->GetHistoryId(call) == 0; }, kLoopLimit))
        << "history id of the call: " << m_history->GetHistoryId(call);
    // Sent after the wait above, so the record exists before the call is ended.
    Msg::CEndSessionRequest end;
    end.connectionId = call;
    Send(end);
    const auto entry = AwaitEndedRecord();
    ASSERT_NE(nullptr, entry) << PeerLogs();
    const CCallHistoryData& record = entry->callHistoryEntry;
    EXPECT_FALSE(record.incoming);
    EXPECT_FALSE(record.missed);
    EXPECT_EQ(L"voice", record.type);
    EXPECT_NE(std::string::npos, FarEnd(record).find("carol")) << FarEnd(record);

    const CCallHistoryInformation saved = SavedHistory();
    ASSERT_EQ(1u, saved.callHistoryData.GetCount());
    // Compares the announced record with the one in the file, so a difference between bus and disk
    // shows.
    EXPECT_EQ(FarEnd(record), FarEnd(*saved.callHistoryData.GetAt(0)));
    EXPECT_FALSE(saved.callHistoryData.GetAt(0)->incoming);
}

TEST_F(HistoryLoopback, AnAnsweredIncomingCallIsRecorded)
{
    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    Msg::CAcceptSessionRequest accept;
    accept.connectionId = incoming->connectionId;
    Send(accept);
    // Waits for the answer before carol hangs up; otherwise her hang-up could overtake it and the
    // call would count as missed.
    ASSERT_NE(nullptr, Await<Msg::CEstablishedEvent>()) << PeerLogs();
    ASSERT_TRUE(m_carol.HangUp());
    const auto entry = AwaitEndedRecord();
    ASSERT_NE(nullptr, entry) << PeerLogs();
    EXPECT_TRUE(entry->callHistoryEntry.incoming);
    EXPECT_FALSE(entry->callHistoryEntry.missed);
    EXPECT_NE(std::string::npos, FarEnd(entry->callHistoryEntry).find("carol"));

    const CCallHistoryInformation saved = SavedHistory();
    ASSERT_EQ(1u, saved.callHistoryData.GetCount()) << "the accepted call keeps its one record";
    EXPECT_TRUE(saved.callHistoryData.GetAt(0)->incoming);
    EXPECT_FALSE(saved.callHistoryData.GetAt(0)->missed);
}

TEST_F(HistoryLoopback, AMissedCallIsRecordedAsMissed)
{
    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    // The call must have arrived before carol gives up, and no accept is sent, so it ends
    // unanswered.
    ASSERT_NE(nullptr, Await<Msg::CIncomingSessionEvent>()) << PeerLogs();
    ASSERT_TRUE(m_carol.HangUp());
    const auto entry = AwaitEndedRecord();
    ASSERT_NE(nullptr, entry) << PeerLogs();
    EXPECT_TRUE(entry->callHistoryEntry.incoming);
    EXPECT_TRUE(entry->callHistoryEntry.missed);

    const CCallHistoryInformation saved = SavedHistory();
    ASSERT_EQ(1u, saved.callHistoryData.GetCount());
    EXPECT_TRUE(saved.callHistoryData.GetAt(0)->missed);
}

TEST_F(HistoryLoopback, ARefusedCallIsRecorded)
{
    ASSERT_TRUE(m_carol.Dial(AliceAddress()));
    const auto incoming = Await<Msg::CIncomingSessionEvent>();
    ASSERT_NE(nullptr, incoming) << PeerLogs();
    Msg::CDenySessionRequest deny;
    deny.connectionId = incoming->connectionId;
    deny.denialCode = 1;
    Send(deny);
    // Carol's log proves that the refusal went over the wire, not just that the request was sent.
    ASSERT_TRUE(CarolLogged("403 Authorization Denied")) << PeerLogs();
    const auto entry = AwaitEndedRecord();
    ASSERT_NE(nullptr, entry) << PeerLogs();
    const auto ended = Await<Msg::CSessionEndedEvent>();
    ASSERT_NE(nullptr, ended);
    EXPECT_TRUE(entry->callHistoryEntry.incoming);
    // The test does not fix whether a refused call counts as missed; it requires that the history
    // and the session manager agree.
    EXPECT_EQ(ended->missed, entry->callHistoryEntry.missed) << "as the session manager reports the refused call";

    const CCallHistoryInformation saved = SavedHistory();
    ASSERT_EQ(1u, saved.callHistoryData.GetCount());
    EXPECT_TRUE(saved.callHistoryData.GetAt(0)->incoming);
}

} // namespace
