/*
 * Drives a real contact manager step by step and turns the outcome into short strings that a test
 * can compare whole. The fixture's SetUp creates the manager, so a derived SetUp calls it before
 * anything else; GoOnline then meets the conditions for a download. Download fills the scripted
 * source and lets the manager fetch and merge on the calling thread, after which Cache and
 * ListEvents show the result. The source answers from public fields that a test changes between
 * calls. Events pile up on the bus until the test clears it.
 */
#pragma once
// The contact manager's tests: a manager of the test's own on a
// configuration of its own, its clock in the test's hand, its sources
// scripted fakes; messages are handed to it as its listener would, and what
// it posts or answers is read from the bus.
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/message/MessageCategory.h"
#include "message/ApplicationMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ContactTest {

namespace P = Config::Param;

inline std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

inline CContactNumber Number(const wchar_t* data, int32_t type = 0)
{
    CContactNumber number;
    number.data = data;
    number.type = type;
    return number;
}

// The default id of -1 is for lists merged by URI; tests of the Exchange list pass an id, since
// that merge goes by it.
inline CContact Contact(const wchar_t* first, const wchar_t* last, const wchar_t* uri,
                        std::initializer_list<const wchar_t*> numbers = {}, int32_t id = -1)
{
    CContact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.URI = uri;
    for (const wchar_t* n : numbers)
        contact.numberList.Add(Number(n));
    return contact;
}

// The order is kept, so the tests pin it too; an empty list gives nothing after its letter, as in
// "d a2 u s0".
inline std::string Ids(const Utils::CArray<int>& ids)
{
    std::ostringstream out;
    for (unsigned i = 0; i < ids.GetCount(); ++i)
        out << (i ? "," : "") << *ids.GetAt(static_cast<int>(i));
    return out.str();
}

// "d<ids> a<ids> u<ids> s<source>" per list-updated event, "; " between.
inline std::string Summary(const std::vector<std::shared_ptr<const Msg::CContactListUpdatedEvent>>& events)
{
    std::ostringstream out;
    // Each event writes at least its letters, so the position is 0 only before the first one and
    // the separator never leads.
    for (const auto& e : events)
        out << (out.tellp() > 0 ? "; " : "") << "d" << Ids(e->deletedContacts) << " a" << Ids(e->addedContacts) << " u"
            << Ids(e->updatedContacts) << " s" << e->contactSource;
    return out.str();
}

// A contact data source whose answers the test sets; it records its calls.
class CScriptedSource : public IContactDataAdaptor {
public:
    int GetContacts(Utils::CArray<CContact>& contacts, int, int) override
    {
        Record("get");
        // Replaces whatever the caller passed in, and does so even when getResult reports a
        // failure.
        contacts = list;
        return getResult;
    }
    int AddContact(CContact& contact) override
    {
        Record("add " + Narrow(contact.URI));
        return changeResult;
    }
    int UpdateContact(CContact& contact, const Utils::CStringW& cachedUri) override
    {
        Record("update " + Narrow(contact.URI) + " was " + Narrow(cachedUri));
        return changeResult;
    }
    int DeleteContact(const Utils::CStringW& uri) override
    {
        Record("delete " + Narrow(uri));
        return changeResult;
    }
    int DeleteAllContacts() override
    {
        Record("delete all");
        return changeResult;
    }
    // Appends all the scripted results; the count is only logged, not applied.
    int SearchContacts(Utils::CArray<CContact>& results, CContactSearchCriteria&, int count, int) override
    {
        Record("search " + std::to_string(count));
        for (unsigned i = 0; i < searchResults.GetCount(); ++i)
            results.Add(*searchResults.GetAt(static_cast<int>(i)));
        return searchResult;
    }
    int SearchUser(Utils::CArray<CContact>& results, CContactSearchCriteria& criteria, int count, int first) override
    {
        return SearchContacts(results, criteria, count, first);
    }
    void GetContactDataRules(CContactDataRules& out) override { out = rules; }
    void AddContactDataObserver(IContactDataObserver* o) override
    {
        Record("observe");
        observer = o;
    }
    void RemoveContactDataObserver(IContactDataObserver*) override
    {
        Record("unobserve");
        observer = nullptr;
    }

    std::vector<std::string> Calls()
    {
        // Once the manager is started its update thread calls the source as well, so the log is
        // locked and handed out as a copy.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

    Utils::CArray<CContact> list;
    int getResult = 0;
    // Shared by adding, updating and both ways of deleting.
    int changeResult = 0;
    Utils::CArray<CContact> searchResults;
    int searchResult = 0;
    CContactDataRules rules;
    IContactDataObserver* observer = nullptr;

private:
    void Record(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class ContactFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_config));
        Contacts::CContactManagerPorts ports;
        ports.config = &m_config;
        // Read anew at each call, so a test moves the manager's clock by assigning m_now.
        ports.now = [this] { return m_now; };
        ports.merged = [this] {
            if (m_whenMerged)
                std::exchange(m_whenMerged, nullptr)();
        };
        m_manager = std::make_unique<Contacts::CContactManager>(std::move(ports));
        m_manager->SetContactDataSource(&m_primary, L"qpr");
    }

    void Set(int32_t id, const wchar_t* value)
    {
        // A refused parameter fails here with its number, not later as a puzzling result.
        ASSERT_EQ(0, m_config.SetParameter(id, Utils::CStringW(value), false, true)) << "parameter " << id;
    }
    void Handle(Msg::MessagePtr message) { m_manager->OnMessageReceived(message); }
    void Login(bool registered)
    {
        auto event = std::make_shared<Msg::CLoginStatusEvent>();
        event->registered = registered;
        Handle(event);
    }
    // Registered, signaling available, in the feature-set environment.
    void GoOnline()
    {
        Login(true);
        auto signaling = std::make_shared<Msg::CSignalingServiceStatusEvent>();
        // Status 4 lets downloads through; with 0 a download stays requested and the cache is left
        // as it was.
        signaling->status = 4;
        Handle(signaling);
        Msg::CFeatureSetDiscovered discovered;
        discovered.qeltoEnvironment = true;
        m_manager->ProcessFeatureSetDiscoveredEvent(discovered);
    }
    // The primary list downloaded with these contacts.
    void Download(std::initializer_list<CContact> contacts)
    {
        // The list is replaced, not added to: a contact missing from this call is one the source
        // no longer has, so Download({}) takes the primary entries out of the cache.
        m_primary.list.DeleteAll();
        for (const CContact& c : contacts)
            m_primary.list.Add(c);
        m_manager->UpdateContacts();
    }
    void FireIgnoreTimer()
    {
        // Plays the timer's expiry so that no test has to wait for it; in a started manager this
        // sets off a download on the update thread.
        auto timer = std::make_shared<Msg::CBaseMessage>();
        timer->category = Msg::MSG_CATEGORY_TIMER;
        timer->typeId = Contacts::CContactManager::TIMER_UPDATE_IGNORE;
        Handle(timer);
    }
    std::string ListEvents() const { return Summary(m_bus.Of<Msg::CContactListUpdatedEvent>()); }
    // "id:URI" per cache entry.
    std::string Cache() const
    {
        std::ostringstream out;
        // A copy, so the update thread can change the cache while this one is being written out.
        const Utils::CArray<Contacts::CContactContainer> cache = m_manager->GetCacheCopy();
        for (unsigned i = 0; i < cache.GetCount(); ++i) {
            const Contacts::CContactContainer& entry = *cache.GetAt(static_cast<int>(i));
            out << (i ? " " : "") << entry.id << ":" << Narrow(entry.contact.URI);
        }
        return out.str();
    }

    // The order of the members matters. The directory exists before the variable that holds its
    // path, and the variable is set before the configuration is constructed. The manager comes
    // last and is thus destroyed first, while the configuration, the clock and the source it was
    // given pointers to are still there.
    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    int64_t m_now = 1000;
    // Run once, when the next download has been merged and is not yet swapped in.
    std::function<void()> m_whenMerged;
    TestBus::BusCapture m_bus;
    CScriptedSource m_primary;
    std::unique_ptr<Contacts::CContactManager> m_manager;
};

} // namespace ContactTest
