#pragma once
// Test doubles of the signal interface's two faces towards its SIP adaptor:
// an observer that keeps copies of the signal events and raw SIP messages
// it is given, and a helper that hands out a prepared configuration.
#include "adaptor/signal/zhsip/SipConfigInformation.h"
#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "message/SignalBaseEvent.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFakeSignalObserver : public ISipSignalObserver {
public:
    void OnSignalEvent(Msg::CSignalBaseEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.emplace_back(static_cast<Msg::CSignalBaseEvent*>(event.Clone()));
    }
    void OnRawSipMessageSent(const char* bytes, int32_t length, const char*, uint16_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.emplace_back(bytes, static_cast<size_t>(length));
    }
    void OnRawSipMessageReceived(const char* text, int32_t length, const char*, uint16_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.emplace_back(text, static_cast<size_t>(length));
    }

    // Copies of the events posted so far, in order.
    std::vector<std::shared_ptr<Msg::CSignalBaseEvent>> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // The messages sent so far.
    std::vector<std::string> Sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    // The first event of the type, or null.
    template <class Event>
    std::shared_ptr<Event> First() const
    {
        for (const std::shared_ptr<Msg::CSignalBaseEvent>& event : Events())
            if (auto typed = std::dynamic_pointer_cast<Event>(event))
                return typed;
        return nullptr;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Msg::CSignalBaseEvent>> m_events;
    std::vector<std::string> m_sent;
    std::vector<std::string> m_received;
};

class CFakeSignalHelper : public ISipSignalHelper {
public:
    bool GetConfigInformation(CSipConfigInformation& info) override
    {
        if (!available)
            return false;
        info = configuration;
        return true;
    }
    bool GetSipUserAccount(Utils::CStringW& account) override
    {
        account = userAccount;
        return true;
    }

    // What GetConfigInformation hands out; false makes it fail.
    bool available = true;
    CSipConfigInformation configuration;
    Utils::CStringW userAccount;
};
