// The line manager's registration call: the REGISTER of the registration
// line set of a line-set index.
#include "sipua/linemgr/LineManager.h"

#include "sipua/events/TokenScope.h"
#include "sipua/lineset/LineSet.h"

#include "core/base/Logger.h"

namespace ZHSIP {

uint32_t CLineManager::RegisterUser(const char* registrar, const char* user, const char* password,
                                    const char* proxyAddress, int32_t transport, const sLMRegAttributes* attributes,
                                    const char* const* contactParams, int32_t contactParamCount,
                                    int32_t registrationValue, const char* ha1, int32_t index)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineManager::RegisterUser\n");
    // The cell is read under the token: InitializeRegLineSet may grow the
    // table meanwhile.
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    if (index < 0 || static_cast<size_t>(index) >= m_regLineSets.size() || m_regLineSets[index] == nullptr)
        return LineManagerFailure(kLineManagerError);
    return m_regLineSets[index]->Register(registrar, user, password, proxyAddress, transport, attributes, contactParams,
                                          contactParamCount, registrationValue, ha1, GetLanguageTag());
}

} // namespace ZHSIP
