#pragma once
// What the presence subscribers' tests share: an observer that records the
// reports, the PIDF body of a contact, and the presence messages the
// subscribers posted, taken from the stepped timers' broadcasts.
#include "core/base/StringW.h"
#include "manager/presence/PresenceSubsystemObserver.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/PresenceMessages.h"

#include <memory>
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

// A PIDF part with its MIME header, the entity and the elements inside.
inline Utils::CStringW PidfPart(const wchar_t* entity, const wchar_t* inside)
{
    Utils::CStringW body;
    body.Format(L"Content-Type: application/pidf+xml\r\n\r\n<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                L"xmlns:r=\"urn:ietf:params:xml:ns:pidf:rpid\" entity=\"%ls\">%ls</presence>",
                entity, inside);
    return body;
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
