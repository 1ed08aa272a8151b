// Operations that reach straight into the controllers or the core: the
// call details, the initial number, the dial plan pushed to the core.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/MasterTableEntry.h"
#include "message/SettingsMessages.h"

#include <exception>

namespace {

constexpr int kPassThroughCritical = 2;
constexpr int kPassThroughError = 3;

// The dial-plan parameters, in the order the request carries them.
constexpr int32_t kDialPlanParameters[] = {322, 305, 306, 307, 308, 321, 310, 323};

} // namespace

SessionDetails WEQAControlLayer::getSessionDetails(int callId)
{
    return m_pExtensionController ? m_pExtensionController->getSessionDetails(callId) : SessionDetails();
}

void WEQAControlLayer::clearInitialNumber()
{
    if (m_pExtensionController)
        m_pExtensionController->SetInitialNumber(QString());
}

void WEQAControlLayer::updateDialingRules()
{
    WEQ_TRACE() << "Enter";
    try {
        Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
        Msg::CSetSettingsRequest request;
        for (int32_t id : kDialPlanParameters) {
            CParameter parameter;
            parameter.name = config->GetParameterName(id);
            int32_t type = Config::PARAMETER_TYPE_INTEGER;
            int32_t integer = -1;
            Utils::CStringW text;
            config->GetParameter(parameter.name, type, text, integer, false);
            if (type == Config::PARAMETER_TYPE_INTEGER)
                parameter.value.intValue.Set(integer);
            else
                parameter.value.stringValue.Set(text);
            request.data.Add(parameter);
        }
        if (m_pClientPlatformAdaptor)
            m_pClientPlatformAdaptor->SendRequest(&request, true);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kPassThroughError) << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(kPassThroughCritical) << "Unexpected exception";
        throw;
    }
}
