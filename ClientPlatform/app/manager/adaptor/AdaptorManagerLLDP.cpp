// The adaptor manager's LLDP side: the start test and the copy of the
// settings into the LLDP adaptor's items.
#include "adaptor/lldp/LLDPDataAdaptor.h"
#include "adaptor/lldp/LLDPItemParameters.h"
#include "adaptor/lldp/LLDPSettings.h"
#include "core/params/ParameterNumbers.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {

namespace {

constexpr int kLLDPRunning = 1;

} // namespace

bool CAdaptorManager::UpdateLLDPSettings()
{
    if (!m_lldp)
        return false;
    for (const LLDP::CItemParameters& setting : LLDP::kItemParameters) {
        if (setting.copied == LLDP::kNoParameter)
            continue;
        Utils::CStringW text;
        const bool read = setting.copied == LLDP::kFileServerParameters
                              ? LLDP::ReadFileServerInUse(*m_config, text)
                              : m_config->GetParameter(setting.copied, text, false) == 0;
        if (!read)
            return false;
        m_lldp->SetItem(setting.item, text);
    }
    m_lldp->Rebuild();
    return true;
}

bool CAdaptorManager::StartLLDP()
{
    if (!m_lldp)
        return false;
    if (m_lldp->GetState() == kLLDPRunning)
        return true;
    return m_lldp->Initialize(m_config->GetIntValue(Config::Param::LLDPEnabled, -1)) && UpdateLLDPSettings() &&
           m_lldp->Start() == 0;
}

} // namespace Control
