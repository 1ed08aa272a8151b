#include "adaptor/lldp/GenericLLDPAdaptor.h"

#include "adaptor/lldp/LLDPFrameBuilder.h"
#include "adaptor/lldp/LLDPItemParameters.h"
#include "adaptor/lldp/LLDPSettings.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"

#include <optional>

using Utils::Log;

namespace {

constexpr int kListenerPriority = 175;

std::string Narrow(const Utils::CStringW& text)
{
    const Utils::CStringA utf8 = Utils::WideToUtf8(text);
    return std::string(utf8.GetString(), static_cast<size_t>(utf8.GetLength()));
}

} // namespace

CGenericLLDPAdaptor::CGenericLLDPAdaptor(Config::IConfigurationManager& configuration) : m_configuration(configuration)
{
}

CGenericLLDPAdaptor::~CGenericLLDPAdaptor()
{
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_runState = 2;
}

bool CGenericLLDPAdaptor::IsInitialized() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_runState >= 0;
}

bool CGenericLLDPAdaptor::Initialize(int32_t mode)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!m_items) {
            m_items = std::make_unique<CLLDPItems>();
            m_items->Set(CLLDPItems::MODE, std::to_string(mode));
        }
        m_mode = mode;
        m_runState = 0;
        if (!m_parser.SetWidths(LLDP::kTypeBits, LLDP::kLengthBits) || m_builder.Create(LLDP::kTlvTypeCount) != 0 ||
            !LLDP::InstallFrameCallbacks(m_builder))
            return false;
    }
    // A later Initialize keeps the listener that runs.
    if (m_listening)
        return true;
    m_listener.SetName(L"tLLDPReceiver");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_USER_SETTINGS);
    categories.Add(Msg::MSG_CATEGORY_LLDP);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kListenerPriority);
    m_listening = m_listener.Start() == 0;
    return m_listening;
}

int CGenericLLDPAdaptor::Start()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_runState = 1;
    return 0;
}

int CGenericLLDPAdaptor::GetState()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_runState;
}

int32_t CGenericLLDPAdaptor::GetMode()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_mode;
}

bool CGenericLLDPAdaptor::SetItem(unsigned index, const Utils::CStringW& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_items || !m_items->Set(index, Narrow(text)))
        return false;
    if (index == CLLDPItems::MODE)
        m_mode = m_items->Int(CLLDPItems::MODE);
    return true;
}

void CGenericLLDPAdaptor::Rebuild()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_runState = 1;
    if (!m_items)
        return;
    size_t length = 0;
    if (m_builder.Build(this, m_frame, sizeof m_frame, length, *m_items, LLDP::kTlvTypeCount - 1) != 0)
        return;
    if (length > LLDP::kMaxFrame) {
        Log()->LogDebug(Utils::LOG_CAT_LLDP, "Wrong length of encoded LLDP frame: %d.\n", static_cast<int>(length));
        return;
    }
    m_frameLength = length;
    m_configuration.SetParameter(Config::Param::LLDPTransmitContent,
                                 m_configuration.EncodeBinaryValue(m_frame, static_cast<int>(m_frameLength)), false,
                                 true);
}

void CGenericLLDPAdaptor::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message || message->typeId != Msg::eMSG_CONFIGURATION_UPDATED_EVENT)
        return;
    Log()->LogDebug(Utils::LOG_CAT_LLDP, "OnMessageReceived: Configuration Updated Event.\n");
    OnParameterUpdated(static_cast<const Msg::CConfigurationUpdatedEvent&>(*message).param);
}

void CGenericLLDPAdaptor::OnParameterUpdated(int32_t parameter)
{
    if (parameter == -1) {
        Log()->LogDebug(Utils::LOG_CAT_LLDP, "OnMessageReceived(): Received some Undefined parameter.\n");
        return;
    }
    if (parameter == Config::Param::LLDPReceiveContent) {
        ReceiveContent();
    } else if (parameter == Config::Param::HTTPFileServerInUse || parameter == Config::Param::TLSFileServerInUse) {
        Utils::CStringW server;
        if (!LLDP::ReadFileServerInUse(m_configuration, server))
            return;
        SetItem(CLLDPItems::FILE_SERVER, server);
    } else {
        const LLDP::CItemParameters* row = nullptr;
        for (const LLDP::CItemParameters& each : LLDP::kItemParameters) {
            if (each.watched == parameter)
                row = &each;
        }
        if (row == nullptr) {
            Log()->LogDebug(Utils::LOG_CAT_LLDP, "OnMessageReceived(): Received some UnWanted parameter.\n");
            return;
        }
        Utils::CStringW text;
        if (m_configuration.GetParameter(parameter, text, false) != 0)
            return;
        SetItem(row->item, text);
    }
    Rebuild();
}

void CGenericLLDPAdaptor::ReceiveContent()
{
    Utils::CStringW text;
    if (m_configuration.GetParameter(Config::Param::LLDPReceiveContent, text, false) != 0)
        return;
    const int count = text.GetLength() - text.GetLength() % 2;
    std::vector<unsigned char> bytes = m_configuration.DecodeBinaryValue(text, count);
    bytes.resize(static_cast<size_t>(count / 2));
    // The values are worked out under the lock and handed on outside it:
    // the configuration manager takes its own lock when it stores them.
    std::optional<CConfigData> values;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_parser.Parse(bytes.data(), bytes.size(),
                       [&](const CLLDPReceivedValues& received) { values = ApplyReceivedValues(received); });
    }
    if (values)
        ReadData(*values);
}

CConfigData CGenericLLDPAdaptor::ApplyReceivedValues(const CLLDPReceivedValues& received)
{
    const bool receiveCondition =
        m_items && (m_items->Int(CLLDPItems::DHCP) != 0 || m_items->Address(CLLDPItems::OWN_ADDRESS) == 0);
    return LLDP::ApplyValues(received, receiveCondition, m_policyState);
}
