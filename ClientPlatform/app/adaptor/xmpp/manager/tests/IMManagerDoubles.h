/*
 * Lets tests drive a real CInstantMsgManager without a network and read afterwards what it did to
 * its neighbours. ManagerFixture hands the manager its configuration, contact list and history
 * callback as ports and then attaches the fake adaptor. Calls to the adaptor become lines of text,
 * published presences are copied, and history entries collect in a vector. The fake adaptor sends
 * no reports back, so a test plays the service itself by calling the manager's On and Process
 * methods. The doubles and the configuration outlive a manager, so their contents carry over when
 * MakeManager replaces it.
 */
#pragma once
// The IM manager's neighbours in its tests: an adaptor that records every
// call, a contact list, and a manager over both and a configuration of the
// test's own, whose adaptor reports run at once on the calling thread
// (unless a test asks for the listener thread).
#include "adaptor/xmpp/manager/InstantMsgManager.h"
#include "core/base/TextConversion.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "message/CallMiscMessages.h"
#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace IMTest {

// UTF-8 lets the tests compare with plain literals and prints readable failures. The returned
// string copies the text before the temporary that holds it is gone.
inline std::string Narrow(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

class FakeAdaptor : public InstantMsg::IInstantMsgAdaptor {
public:
    // Attaching is ignored, so a report reaches the manager only when a test makes it.
    void AttachObserver(InstantMsg::IInstantMsgClientObserver*) override {}
    void DetachObserver(InstantMsg::IInstantMsgClientObserver*) override {}
    // The password is part of the recorded text, which is how tests tell the password sources
    // apart.
    int Login(const Utils::CStringW& server, const Utils::CStringW& user, const Utils::CStringW& password) override
    {
        return Record("Login " + Narrow(server) + " " + Narrow(user) + " " + Narrow(password), loginResult);
    }
    int Logout() override { return Record("Logout"); }
    int AddContact(const CInstantMessageContact& contact) override
    {
        // An empty name leaves a blank at the end of the text, and expected strings have to
        // include it.
        return Record("AddContact " + Narrow(contact.id) + " " + Narrow(contact.name));
    }
    int RemoveContact(const CInstantMessageContact& contact) override
    {
        return Record("RemoveContact " + Narrow(contact.id));
    }
    // Not recorded: asking for the list leaves no trace in calls.
    Utils::CArray<CInstantMessageContact> GetContactList() override { return contacts; }
    int CreateSession(const Utils::CStringW& peer) override { return Record("CreateSession " + Narrow(peer)); }
    int EndSession(const Utils::CStringW& id, const Utils::CStringW& peer) override
    {
        return Record("EndSession " + Narrow(id) + " " + Narrow(peer));
    }
    int AddParticipants(const Utils::CStringW& id, const Utils::CArray<Utils::CStringW>&) override
    {
        return Record("AddParticipants " + Narrow(id));
    }
    int SendMessage(const Utils::CStringW& id, const Utils::CStringW& body, const Utils::CStringW&) override
    {
        return Record("SendMessage " + Narrow(id) + " " + Narrow(body));
    }
    int SendSessionStateChange(const Utils::CStringW& id, int state) override
    {
        return Record("SessionState " + Narrow(id) + " " + std::to_string(state));
    }
    int PublishPresence(const SipEvents::CRichPresenceEvent& event) override
    {
        // The event is copied, so later changes to the manager's presence do not alter what a test
        // sees here.
        published.push_back(event);
        return Record("PublishPresence");
    }
    int AnswerSubscriptionRequest(const Utils::CStringW& id, int accept) override
    {
        return Record("AnswerSubscription " + Narrow(id) + " " + std::to_string(accept));
    }
    int AnswerUnsubscriptionRequest(const Utils::CStringW& id, int) override
    {
        return Record("AnswerUnsubscription " + Narrow(id));
    }
    int ChangePassword(const Utils::CStringW&, const Utils::CStringW& password) override
    {
        return Record("ChangePassword " + Narrow(password));
    }

    // The calls whose text starts with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // Searching backwards from position 0 can match at the start alone, so this is a
        // starts-with test: "Login" finds "Login im.test ..." but not "Logout".
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    std::vector<std::string> calls;
    std::vector<SipEvents::CRichPresenceEvent> published;
    Utils::CArray<CInstantMessageContact> contacts;
    // The value Login returns; a test can set it to make the call itself fail.
    int loginResult = 0;

private:
    int Record(const std::string& call, int result = 0)
    {
        calls.push_back(call);
        return result;
    }
};

// A lookup returns 0 and overwrites the caller's contact with the known one, or returns -1 and
// leaves it untouched.
class FakeContacts : public InstantMsg::IIMContacts {
public:
    int GetContactFromHandle(CContact& contact) override
    {
        return Fill(contact, [&](const CContact& known) { return known.URI == contact.URI; });
    }
    int FindContact_IM(CContact& contact) override
    {
        // Cuts the resource off: in bob@corp/desk the slash is at 8, and the first eight
        // characters are bob@corp.
        const int slash = contact.xmppId.Find(L'/');
        const Utils::CStringW bare = slash < 0 ? contact.xmppId : contact.xmppId.Left(slash);
        // Without the check for an empty identifier, an empty question would match a contact that
        // has no xmppId.
        return Fill(contact, [&](const CContact& known) { return !bare.IsEmpty() && known.xmppId == bare; });
    }
    int GetContact(CContact& contact) override
    {
        return Fill(contact, [&](const CContact& known) { return known.id == contact.id; });
    }
    int GetContacts(Utils::CArray<CContact>& out) override
    {
        // Appends to the caller's array without clearing it first.
        for (const CContact& known : list)
            out.Add(known);
        return 0;
    }

    CContact& Add(int32_t id, const wchar_t* uri, bool buddy = true)
    {
        CContact contact;
        contact.id = id;
        contact.URI = uri;
        contact.isBuddy = buddy;
        list.push_back(contact);
        // Returned so that the caller can fill in more fields. The reference ends with the next
        // Add, which may move the vector's elements.
        return list.back();
    }

    std::vector<CContact> list;

private:
    template <class Match>
    int Fill(CContact& contact, Match match)
    {
        // The first match wins, and the whole contact is replaced, the field searched by included.
        for (const CContact& known : list) {
            if (match(known)) {
                contact = known;
                return 0;
            }
        }
        return -1;
    }
};

// A manager over the doubles, with the configuration's IM settings.
class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table must be loaded before a parameter can be set; a failure here ends the set-up,
        // and the test body is not run.
        ASSERT_TRUE(TestConfig::LoadParameterTable(config));
        Set(Config::Param::PresenceServerList, L"im.test");
        Set(Config::Param::InstantMsgDomain, L"corp");
        Set(Config::Param::InstantMsgEnabled, L"1");
        MakeManager();
    }
    // Members of derived fixtures, such as a bus capture, are destroyed before those of this
    // class, so the manager goes here while they still exist.
    void TearDown() override { manager.reset(); }

    // A new manager over the doubles (the earlier one goes). Its adaptor
    // reports run at once, or, `onListener`, on its listener thread as in
    // the core.
    void MakeManager(bool onListener = false)
    {
        // The old manager must be gone before a new one attaches to the same adaptor; assigning
        // alone would build the new one first.
        manager.reset();
        InstantMsg::CInstantMsgManagerPorts ports;
        ports.config = &config;
        ports.contacts = &contacts;
        ports.addHistoryEntry = [this](const Msg::CIMSessionCreatedEvent& entry) { history.push_back(entry); };
        // With the work run in place, a check right after a report already sees its effect.
        if (!onListener)
            ports.runOnListener = [](std::function<void()> work) { work(); };
        manager = std::make_unique<InstantMsg::CInstantMsgManager>(ports);
        manager->SetInstantMsgAdaptor(&adaptor);
    }

    void Set(int32_t number, const wchar_t* value) { ASSERT_EQ(0, config.SetParameter(number, value, false, true)); }

    Config::CConfigurationManager config;
    FakeAdaptor adaptor;
    FakeContacts contacts;
    std::vector<Msg::CIMSessionCreatedEvent> history;
    // Declared last and so destroyed first, since it holds pointers to the members above.
    std::unique_ptr<InstantMsg::CInstantMsgManager> manager;
};

} // namespace IMTest
