#pragma once
// The history manager's tests: a manager of the test's own on a
// configuration of its own, its data folder a fresh temporary folder, its
// clock in the test's hand; messages are handed to it as its listener
// would, and what it posts is read from the bus. Summaries turn records and
// posted events into short texts that tables compare.
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestFiles.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/history/HistoryManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace HistoryTest {

namespace P = Config::Param;

// The own SIP domain and account of the tests.
constexpr const wchar_t* kDomain = L"pbx.example";
constexpr const wchar_t* kOwnAccount = L"sip:alice@pbx.example";

// Local midnight of a day in 2026, plus hours.
inline int64_t LocalTime(int month, int day, int hour)
{
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

inline std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// "id:name|address|i(ncoming)m(issed)e(nded)p(rivate)" per record, "; "
// between them.
inline std::string Summary(const CCallHistoryInformation& history)
{
    std::ostringstream out;
    for (unsigned i = 0; i < history.callHistoryData.GetCount(); ++i) {
        const CCallHistoryData& record = *history.callHistoryData.GetAt(static_cast<int>(i));
        out << (i ? "; " : "") << record.callHistoryId << ":";
        if (record.remoteUsers.GetCount() > 0)
            out << Narrow(record.remoteUsers.GetAt(0)->name) << "|"
                << Narrow(record.remoteUsers.GetAt(0)->farEndAddress);
        out << "|" << (record.incoming ? "i" : "") << (record.missed ? "m" : "") << (record.entryEnded ? "e" : "")
            << (record.isPrivacyEnabled ? "p" : "");
    }
    return out.str();
}

// "entry <id>" and "deleted <ids>[ dup]" per posted history event.
inline std::string Summary(const std::vector<Msg::MessagePtr>& messages)
{
    std::ostringstream out;
    for (const Msg::MessagePtr& message : messages) {
        if (const auto* entry = dynamic_cast<const Msg::CCallHistoryEntryEvent*>(message.get())) {
            out << (out.tellp() > 0 ? "; " : "") << "entry " << entry->callHistoryEntry.callHistoryId;
        } else if (const auto* deleted = dynamic_cast<const Msg::CCallHistoryEntriesDeletedEvent*>(message.get())) {
            out << (out.tellp() > 0 ? "; " : "") << "deleted";
            for (unsigned i = 0; i < deleted->historyId.GetCount(); ++i)
                out << " " << *deleted->historyId.GetAt(static_cast<int>(i));
            if (deleted->duplicateMissed)
                out << " dup";
        }
    }
    return out.str();
}

// Session events as the session manager posts them.
inline Msg::MessagePtr Incoming(int32_t session, const wchar_t* address, const wchar_t* name = L"")
{
    auto event = std::make_shared<Msg::CIncomingSessionEvent>();
    event->connectionId = session;
    event->remoteAddress = address;
    event->remoteUserName = name;
    return event;
}
inline Msg::MessagePtr Created(int32_t session, const wchar_t* address, bool outgoing, const wchar_t* name = L"")
{
    auto event = std::make_shared<Msg::CSessionCreatedEvent>();
    event->connectionId = session;
    event->remoteAddress = address;
    event->remoteUserName = name;
    event->outgoing = outgoing;
    return event;
}
inline Msg::MessagePtr Ended(int32_t session, bool missed = false)
{
    auto event = std::make_shared<Msg::CSessionEndedEvent>();
    event->connectionId = session;
    event->missed = missed;
    return event;
}

class HistoryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_home.Path().empty());
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        // The data folder is the data root, the test's own folder.
        m_config.SetApplicationDataPath(Utils::CStringW());
        Set(P::SipDomain, kDomain);
        Set(P::SipUserAccount, kOwnAccount);
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_CALL_HISTORY}));
        GetMessageManager()->AddMessageListener(&m_bus);
    }
    void TearDown() override
    {
        if (m_manager)
            m_manager->End();
        m_manager.reset();
        GetMessageManager()->RemoveMessageListener(&m_bus);
    }

    void Set(int32_t id, const wchar_t* value)
    {
        ASSERT_EQ(0, m_config.SetParameter(id, Utils::CStringW(value), false, true)) << "parameter " << id;
    }

    // A manager of the test's own, initialised.
    History::CHistoryManager& Start()
    {
        History::CHistoryManagerPorts ports;
        ports.config = &m_config;
        ports.now = [this] { return m_now; };
        ports.contactPrimary = m_contactPrimary;
        m_manager = std::make_unique<History::CHistoryManager>(std::move(ports));
        m_manager->Initialize();
        return *m_manager;
    }
    void Handle(const Msg::MessagePtr& message) { m_manager->OnMessageReceived(message); }
    // A request as the application sends it: answered to the bus's recorder.
    template <class Request>
    void Ask(std::shared_ptr<Request> request)
    {
        request->senderId = m_bus.GetListenerId();
        Handle(request);
    }
    // A fired timer of the manager.
    void Fire(int timerId)
    {
        auto timer = std::make_shared<Msg::CBaseMessage>();
        timer->category = Msg::MSG_CATEGORY_TIMER;
        timer->typeId = timerId;
        Handle(timer);
    }

    std::vector<Msg::MessagePtr> Posted() const { return m_bus.Messages(); }
    template <class Message>
    std::vector<std::shared_ptr<Message>> Taken() const
    {
        return bustest::Taken<Message>(m_bus);
    }
    std::string Path(const std::string& name) const { return m_home.Path() + "/" + name; }
    std::string ReadFile(const std::string& name) const { return TestFiles::ReadFileText(Path(name)); }
    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        TestFiles::WriteFileText(Path(name), bytes);
    }

    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    int64_t m_now = LocalTime(3, 7, 10);
    std::function<Utils::CStringW(int32_t)> m_contactPrimary;
    bustest::CRecordingListener m_bus;
    std::unique_ptr<History::CHistoryManager> m_manager;
};

} // namespace HistoryTest
