#pragma once
// CGenericLLDPAdaptor: keeps the station's LLDP unit up to date and applies
// the switch's unit. A change of a parameter the unit is built from (the
// listener "tLLDPReceiver" takes configuration-updated events) sets its item
// and rebuilds the unit, published as LLDPTransmitContent; a change of
// LLDPReceiveContent is parsed and the values it carries go to the
// configuration manager with LLDP precedence (LLDPApply.h).
//
// Run state: -1 never initialised, 0 initialised, 1 running (Start or any
// Rebuild), 2 destroyed. Locks: one guards the run state, the items, the
// parser and the frame buffer; the adaptor manager's thread and the
// listener's thread both take it.
#include "adaptor/lldp/LLDPApply.h"
#include "adaptor/lldp/LLDPConstants.h"
#include "adaptor/lldp/LLDPDataAdaptor.h"
#include "adaptor/lldp/LLDPItems.h"
#include "adaptor/lldp/LLDPParser.h"
#include "adaptor/lldp/TlvBuilder.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"

#include <memory>
#include <mutex>

namespace Config {
class IConfigurationManager;
}

class CGenericLLDPAdaptor : public CLLDPDataAdaptor, public IMessageListenerObserver {
public:
    // Reads and writes parameters through the configuration manager.
    explicit CGenericLLDPAdaptor(Config::IConfigurationManager& configuration);
    ~CGenericLLDPAdaptor() override;
    CGenericLLDPAdaptor(const CGenericLLDPAdaptor&) = delete;
    CGenericLLDPAdaptor& operator=(const CGenericLLDPAdaptor&) = delete;

    bool IsInitialized() const override;
    bool Initialize(int32_t mode) override;
    int Start() override;
    int GetState() override;
    int32_t GetMode() override;
    // False before the first Initialize or for an index without a role.
    bool SetItem(unsigned index, const Utils::CStringW& text) override;
    void Rebuild() override;

    void OnMessageReceived(Msg::MessagePtr message) override;
    using IMessageListenerObserver::OnMessageReceived;

    // The handling of a configuration update naming the parameter (-1 for
    // none), as the listener runs it.
    void OnParameterUpdated(int32_t parameter);

private:
    void ReceiveContent();
    // The configuration values of a valid unit (under the lock).
    CConfigData ApplyReceivedValues(const CLLDPReceivedValues& received);

    Config::IConfigurationManager& m_configuration;
    mutable std::recursive_mutex m_lock;
    int m_runState = -1;
    int32_t m_mode = 2;
    LLDP::PolicyState m_policyState = LLDP::POLICY_NONE;
    std::unique_ptr<CLLDPItems> m_items;
    TlvBuilderClass m_builder;
    CLLDPParser m_parser;
    uint8_t m_frame[LLDP::kMaxFrame] = {};
    size_t m_frameLength = 0;
    CMessageListener m_listener;
    bool m_listening = false;
};
