#pragma once
// Test helper: keeps every message put on the process's bus while it
// lives (the message manager's hook), so a test reads what the code under
// test posted or answered, on the posting thread, without a listener.
#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageManagerHook.h"

#include <memory>
#include <mutex>
#include <vector>

namespace TestBus {

class BusCapture : public IMessageManagerHook {
public:
    BusCapture() { GetMessageManager()->SetMessageManagerHook(this); }
    ~BusCapture() override { GetMessageManager()->ResetMessageManagerHook(); }
    BusCapture(const BusCapture&) = delete;
    BusCapture& operator=(const BusCapture&) = delete;

    bool OnMessage(Msg::MessagePtr message) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.push_back(std::move(message));
        return true;
    }

    // The messages of the class T, in posting order.
    template <class T>
    std::vector<std::shared_ptr<const T>> Of() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::shared_ptr<const T>> found;
        for (const Msg::MessagePtr& message : m_messages) {
            if (auto typed = std::dynamic_pointer_cast<const T>(message))
                found.push_back(typed);
        }
        return found;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_messages.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Msg::MessagePtr> m_messages;
};

} // namespace TestBus
