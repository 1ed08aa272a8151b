#include "adaptor/lldp/LLDPWire.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

#include <chrono>

using Utils::Log;

namespace {

constexpr int kThreadPriority = 175;
constexpr uint32_t kEndWaitMs = 5000;

} // namespace

CLLDPWire::CLLDPWire(Config::IConfigurationManager& configuration, std::string interfaceName, int intervalMs)
    : m_configuration(configuration), m_interfaceName(std::move(interfaceName)), m_intervalMs(intervalMs)
{
}

CLLDPWire::~CLLDPWire()
{
    Stop();
}

bool CLLDPWire::Start()
{
    if (!m_link.Open(m_interfaceName))
        return false;
    m_listener.SetName(L"tLLDPWireSender");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_USER_SETTINGS);
    m_listener.SetCategories(categories);
    if (m_listener.Start() != 0 || m_thread.Start(L"tLLDPWire", ThreadRoutine, this, kThreadPriority, 0) != 0) {
        Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPWire::Start: cannot start its threads.");
        Stop();
        return false;
    }
    return true;
}

void CLLDPWire::Stop()
{
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    m_link.Wake();
    if (!m_thread.End(kEndWaitMs))
        Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPWire::Stop: tLLDPWire did not end in time.");
}

void CLLDPWire::OnMessageReceived(Msg::MessagePtr message)
{
    if (message && message->typeId == Msg::eMSG_CONFIGURATION_UPDATED_EVENT &&
        static_cast<const Msg::CConfigurationUpdatedEvent&>(*message).param == Config::Param::LLDPTransmitContent)
        SendPublished();
}

int CLLDPWire::ThreadRoutine(void* argument)
{
    static_cast<CLLDPWire*>(argument)->Run();
    return 0;
}

void CLLDPWire::Run()
{
    SendPublished();
    auto nextSend = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_intervalMs);
    std::vector<uint8_t> unit;
    CLLDPRawLink::Mac source{};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextSend - std::chrono::steady_clock::now());
        switch (m_link.Receive(unit, source, static_cast<int>(std::max<long long>(left.count(), 0)))) {
        case CLLDPRawLink::Received::Stopped:
            return;
        case CLLDPRawLink::Received::Failed:
            Log()->LogError(Utils::LOG_CAT_LLDP, "CLLDPWire: receiving on \"%s\" failed.", m_interfaceName.c_str());
            return;
        case CLLDPRawLink::Received::Unit:
            m_configuration.SetParameter(Config::Param::LLDPReceiveContent,
                                         m_configuration.EncodeBinaryValue(unit.data(), static_cast<int>(unit.size())),
                                         false, true);
            break;
        case CLLDPRawLink::Received::TimedOut:
            SendPublished();
            nextSend = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_intervalMs);
            break;
        }
    }
}

void CLLDPWire::SendPublished()
{
    const Utils::CStringW text = m_configuration.GetStringValue(Config::Param::LLDPTransmitContent, L"");
    if (text.GetLength() < 2)
        return;
    std::vector<unsigned char> bytes = m_configuration.DecodeBinaryValue(text, text.GetLength());
    bytes.resize(static_cast<size_t>(text.GetLength() / 2));
    m_link.Send(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}
