/*
 * Plays the connection's part for the managers, in memory and on the calling thread. What a
 * manager sends lands in vectors as element trees, while sessions, messages, chat states and
 * subscriptions become short strings in one shared list, so a test can check their order across
 * kinds. A test lets a manager send an IQ, then gives Answer its index and a reply, which runs the
 * stored handler at once. Listener registration does nothing here, so tests pass incoming stanzas
 * to the managers themselves.
 */
#pragma once
// A host for the XMPP managers without a server: it keeps every stanza they
// send (as the element written) and every IQ reply handler, so a test can
// answer an IQ, and records what the managers hand back.
#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/ManagerHost.h"
#include "adaptor/xmpp/MessageStanza.h"
#include "adaptor/xmpp/XMLElement.h"
#include "adaptor/xmpp/XMPPMessageSession.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FakeManagerHost : public Strophe::IManagerHost {
public:
    struct SentIq {
        std::unique_ptr<Strophe::CXMLElement> element;
        xmpp_handler handler;
        void* userData;
    };

    bool IsConnected() override { return connected; }
    Strophe::CJID GetOwnJID() override { return ownJid; }
    bool Send(const Strophe::CStanza* stanza) override
    {
        // Recorded even while connected is false, so a send that reports failure still shows up in
        // the list.
        sent.push_back(stanza->CreateXMLElement(&context));
        return connected;
    }
    bool SendIq(const Strophe::CIqStanza* iq, xmpp_handler handler, void* userData) override
    {
        iqs.push_back({iq->CreateXMLElement(&context), handler, userData});
        // The entry is stored first and passed as a reference into the vector; sending another IQ
        // from the callback may reallocate the vector and end that reference.
        if (onSendIq)
            onSendIq(iqs.back());
        return connected;
    }
    // One counter serves all prefixes and is raised before use: from 1, the first id for the
    // prefix roster is roster2.
    Utils::CStringA GenerateId(const Utils::CStringA& prefix) override { return prefix + Utils::CStringA(++counter); }
    Strophe::CContext* GetContext() override { return &context; }
    Utils::CStringA GetMulticastServiceJID() override { return multicastService; }
    void AddStanzaListener(Strophe::IStanzaListener*) override {}
    void RemoveStanzaListener(Strophe::IStanzaListener*) override {}
    void AddIqHandler(Strophe::IIqHandler* handler) override { iqHandlers.push_back(handler); }
    void RemoveIqHandler(Strophe::IIqHandler*) override {}
    void OnRosterReceived(const std::vector<Strophe::CRosterItem>& roster) override { rosters.push_back(roster); }
    void OnSessionCreated(XMPP::IXMPPMessageSession* session) override
    {
        events.push_back("created " + std::string(session->GetId().GetString()));
    }
    void OnParticipantsChanged(XMPP::IXMPPMessageSession* session) override
    {
        std::string list;
        for (const Utils::CStringA& one : session->GetParticipants())
            list += std::string(list.empty() ? "" : ",") + one.GetString();
        events.push_back("participants " + list);
    }
    void NotifyLogEvent(const Utils::CStringA&, int) override {}
    void OnMessageReceived(Strophe::CMessageStanza* message) override
    {
        events.push_back("message " + std::string(message->GetBody().GetString()) + " thread " +
                         message->GetThread().GetString());
    }
    void OnChatStateReceived(Strophe::CMessageStanza* message) override
    {
        events.push_back("state " + std::string(Strophe::ChatStateToText(message->GetChatState()).GetString()));
    }
    void OnSubscribeRequest(const Strophe::CJID& jid) override
    {
        events.push_back("subscribe " + std::string(jid.GetFullJID().GetString()));
    }
    void OnUnsubscribeRequest(const Strophe::CJID& jid) override
    {
        events.push_back("unsubscribe " + std::string(jid.GetFullJID().GetString()));
    }

    // Hands the reply (XML text) to the handler of the IQ sent n-th.
    int Answer(size_t n, const char* reply)
    {
        // The reply tree dies on return, so a handler must not keep its node. The entry stays in
        // the list, so one IQ can be answered again; an index out of range throws.
        std::unique_ptr<Strophe::CXMLElement> element = Strophe::ParseElement(&context, reply);
        return iqs.at(n).handler(nullptr, element->GetNode(), iqs.at(n).userData);
    }
    std::unique_ptr<Strophe::CXMLElement> Parsed(const char* text) { return Strophe::ParseElement(&context, text); }

    // Declared before the element lists, so that the elements created with it are destroyed first.
    Strophe::CContext context;
    bool connected = true;
    Strophe::CJID ownJid{Utils::CStringA("me@xmpp.test/desk")};
    Utils::CStringA multicastService = "multicast.xmpp.test";
    int counter = 1;
    std::vector<std::unique_ptr<Strophe::CXMLElement>> sent;
    std::vector<SentIq> iqs;
    // Called with each IQ as it is sent (to answer it at once).
    std::function<void(const SentIq&)> onSendIq;
    std::vector<Strophe::IIqHandler*> iqHandlers;
    std::vector<std::vector<Strophe::CRosterItem>> rosters;
    std::vector<std::string> events;
};
