#pragma once
// What the presence subscribers' tests share: an observer that records the
// reports, the bodies (a contact's PIDF part, the user's own document, an
// RLMI part), NOTIFY events, and the presence messages the subscribers
// posted, taken from the stepped timers' broadcasts; and a sipp watcher
// of a user's presence with the reading of the NOTIFY it got.
#include "core/base/StringW.h"
#include "manager/presence/PresenceSubsystemObserver.h"
#include "manager/presence/PresenceUtils.h"
#include "manager/presence/events/RichPresenceEvent.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/PresenceMessages.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CRecordingPresenceObserver : public Control::IPresenceSubsystemObserver {
public:
    std::vector<int> ended;
    std::vector<int> active;
    int unsupported = 0;

    void OnSubscriberEnded(int kind) override { ended.push_back(kind); }
    void OnListSubscriptionUnsupported() override { ++unsupported; }
    void OnSubscriberActive(int kind) override { active.push_back(kind); }
};

// A PIDF part with its MIME headers (a Content-ID when one is given), the
// entity and the elements inside.
inline Utils::CStringW PidfPart(const wchar_t* entity, const wchar_t* inside, const wchar_t* contentId = nullptr)
{
    Utils::CStringW header;
    if (contentId)
        header.Format(L"Content-ID: <%ls>\r\n", contentId);
    Utils::CStringW body;
    body.Format(L"Content-Type: application/pidf+xml\r\n%ls\r\n<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                L"xmlns:r=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"%ls\">%ls</presence>",
                header.GetString(), entity, inside);
    return body;
}

// The user's tuples as this client publishes them: the phone (contact
// given) on a call, the manual Away disposition, and a note when given.
inline Utils::CStringW OwnPresenceDocument(const wchar_t* entity, const wchar_t* phoneContact,
                                           const wchar_t* note = nullptr)
{
    SipEvents::CRichPresenceEvent document;
    document.SetEntity(entity);
    SipEvents::CPresenceTuple phone;
    phone.id = L"phone_1";
    phone.classText = L"Phone";
    phone.basicStatus = 1;
    phone.contact = phoneContact;
    phone.deviceClass = L"Qelto.Phone";
    phone.activities.Add(static_cast<etPresenceState>(12));
    SipEvents::CPresenceTuple manual;
    PresenceUtils::StateToUserTuple(2, manual);
    document.SelectedTuples().Add(phone);
    document.SelectedTuples().Add(manual);
    if (note) {
        SipEvents::CPresenceTuple noteTuple;
        PresenceUtils::NoteToTuple(note, noteTuple);
        document.SelectedTuples().Add(noteTuple);
    }
    return document.build();
}

// An RLMI part listing the resources, each with an instance of the state
// whose cid is its index ("c0", "c1", ...).
inline Utils::CStringW RlmiPart(std::initializer_list<const wchar_t*> resources, const wchar_t* fullState = L"true",
                                const wchar_t* state = L"active")
{
    Utils::CStringW part = L"Content-Type: application/rlmi+xml\r\nContent-ID: <list@pres.test>\r\n\r\n"
                           L"<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" uri=\"sip:list@pres.test\" version=\"1\" "
                           L"fullState=\"";
    part += fullState;
    part += L"\">";
    int cid = 0;
    for (const wchar_t* uri : resources) {
        Utils::CStringW resource;
        resource.Format(L"<resource uri=\"%ls\"><instance id=\"i%d\" state=\"%ls\" cid=\"c%d\"/></resource>", uri, cid,
                        state, cid);
        part += resource;
        ++cid;
    }
    return part + L"</list>";
}

// A NOTIFY of the event class on the line with the body parts.
template <class Event>
Event Notification(int32_t line, const wchar_t* state, std::initializer_list<Utils::CStringW> parts,
                   const wchar_t* package = L"presence")
{
    Event event;
    event.lineSetName = L"set";
    event.lineNumber = line;
    event.state = state;
    event.from = L"sip:list@pres.test";
    event.to = L"sip:2001@corp.test";
    event.package = package;
    for (const Utils::CStringW& part : parts)
        event.bodies.Add(part);
    return event;
}

// The posted messages of one class, in order.
template <class Message>
std::vector<std::shared_ptr<Message>> PostedOf(const std::vector<Msg::MessagePtr>& posted)
{
    std::vector<std::shared_ptr<Message>> found;
    for (const Msg::MessagePtr& message : posted)
        if (auto typed = std::dynamic_pointer_cast<Message>(message))
            found.push_back(typed);
    return found;
}

// sipp as the watcher: a SUBSCRIBE to the user's presence, answered 200,
// and the first NOTIFY, answered 200. With a body, a PUBLISH of it comes
// first. All in one Call-ID, as sipp keeps one per call.
inline std::string WatcherScenario(const std::string& user, const std::string& publishBody)
{
    const std::string via = "Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n";
    const std::string target = "sip:" + user + "@127.0.0.1";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scenario name=\"presence watcher\">\n";
    if (!publishBody.empty())
        xml += "<send retrans=\"500\"><![CDATA[\nPUBLISH " + target + ":[remote_port] SIP/2.0\n" + via + "From: <" +
               target + ">;tag=[pid]pub\nTo: <" + target +
               ">\nCall-ID: [call_id]\nCSeq: 1 PUBLISH\nMax-Forwards: 70\nEvent: presence\nExpires: 600\n"
               "Content-Type: application/pidf+xml\nContent-Length: [len]\n\n" +
               publishBody + "]]></send>\n<recv response=\"200\"/>\n";
    xml += "<send retrans=\"500\"><![CDATA[\nSUBSCRIBE " + target + ":[remote_port] SIP/2.0\n" + via +
           "From: <sip:watcher@127.0.0.1>;tag=[pid]sub\nTo: <" + target +
           ">\nCall-ID: [call_id]\nCSeq: 2 SUBSCRIBE\nContact: <sip:watcher@[local_ip]:[local_port]>\n"
           "Max-Forwards: 70\nEvent: presence\nAccept: application/pidf+xml\nExpires: 600\nContent-Length: 0\n\n"
           "]]></send>\n<recv response=\"200\"/>\n<recv request=\"NOTIFY\"/>\n"
           "<send><![CDATA[\nSIP/2.0 200 OK\n[last_Via:]\n[last_From:]\n[last_To:]\n[last_Call-ID:]\n[last_CSeq:]\n"
           "Content-Length: 0\n\n]]></send>\n</scenario>\n";
    return xml;
}

// The body of the first NOTIFY in sipp's message trace, by its
// Content-Length; empty when there is none.
inline std::string NotifyBody(const std::string& messages)
{
    const size_t notify = messages.find("NOTIFY sip:");
    if (notify == std::string::npos)
        return std::string();
    size_t end = messages.find("\r\n\r\n", notify);
    size_t separator = 4;
    if (end == std::string::npos) {
        end = messages.find("\n\n", notify);
        separator = 2;
    }
    const size_t length = messages.find("Content-Length:", notify);
    if (end == std::string::npos || length == std::string::npos || length > end)
        return std::string();
    return messages.substr(end + separator, std::strtoul(messages.c_str() + length + 15, nullptr, 10));
}
