// The configuration files of the servers, once the core parsed them.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/korp/KorpSettings.h"
#include "agent/settings/korp/PrvAugments.h"

namespace {

constexpr int kServerConfigError = 3;
constexpr int kServerConfigWarning = 4;

} // namespace

void WEQAControlLayer::onKORPConfigDataRead(CConfigData& data, bool parsed)
{
    if (!parsed) {
        WEQ_TRACE().SetLevel(kServerConfigError) << "KORP config file cannot be parsed";
        return;
    }
    if (data.parameters.GetSize() == 0) {
        WEQ_TRACE() << "KORP config file has no parameters";
        return;
    }
    Utils::CArray<CParameter> parameters;
    for (unsigned i = 0; i < data.parameters.GetSize(); ++i) {
        const CStringParameter& delivered = *data.parameters.GetAt(static_cast<int>(i));
        CParameter parameter;
        parameter.name = delivered.name;
        parameter.value.stringValue.Set(delivered.value);
        parameters.Add(parameter);
    }
    WEQConfigurationModule::SetKORPSettings(parameters);
    if (m_pUIController)
        m_pUIController->raiseUpdateUIonConfigChange();
}

void WEQAControlLayer::onPRVAugmentConfigDataRead(CConfigData& data, bool parsed)
{
    if (!parsed) {
        WEQ_TRACE().SetLevel(kServerConfigError) << "PRV Augments config file cannot be parsed";
        return;
    }
    if (data.parameters.GetSize() == 0) {
        WEQ_TRACE().SetLevel(kServerConfigWarning) << "No PRV augments were found";
        return;
    }
    WEQConfigurationModule::SetPRVAugmentSettings(data);
    if (m_pUIController)
        m_pUIController->raiseUpdateUIonConfigChange();
}
