#pragma once
// CLLDPWire: carries the LLDP adaptor's units on one Ethernet interface. The
// unit the adaptor publishes (LLDPTransmitContent) is sent when it changes
// and again every interval, so that neighbours keep it within its time to
// live; a unit another station sends is stored as LLDPReceiveContent, which
// the adaptor parses and applies.
//
// Threads: "tLLDPWire" waits for frames and for the next send; the listener
// "tLLDPWireSender" sends a changed unit at once. Stop (or the destructor)
// wakes and ends both.
#include "adaptor/lldp/LLDPRawLink.h"
#include "core/base/Thread.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"

#include <atomic>
#include <string>

namespace Config {
class IConfigurationManager;
}

class CLLDPWire : public IMessageListenerObserver {
public:
    CLLDPWire(Config::IConfigurationManager& configuration, std::string interfaceName, int intervalMs = 30000);
    ~CLLDPWire() override;
    CLLDPWire(const CLLDPWire&) = delete;
    CLLDPWire& operator=(const CLLDPWire&) = delete;

    // False (logged) when the interface cannot be opened or a thread cannot
    // start.
    bool Start();
    void Stop();

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

private:
    static int ThreadRoutine(void* argument);
    void Run();
    void SendPublished();

    Config::IConfigurationManager& m_configuration;
    const std::string m_interfaceName;
    const int m_intervalMs;
    CLLDPRawLink m_link;
    CMessageListener m_listener;
    Utils::CThread m_thread;
};
