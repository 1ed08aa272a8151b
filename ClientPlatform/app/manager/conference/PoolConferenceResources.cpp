/*
 * Passes each request on to the conference pool; without a pool, no resource counts as available,
 * a give-back is ignored and the conference control is null.
 */
#include "manager/conference/PoolConferenceResources.h"

#include "adaptor/signal/ccmp/CCMPAdaptor.h"

namespace Control {

bool CPoolConferenceResources::IsConferenceResourceAvailable() const
{
    return m_pool && m_pool->IsConferenceResourceAvailable();
}

void CPoolConferenceResources::SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceURI)
{
    if (m_pool)
        m_pool->SetConferenceResourceAsAvailable(conferenceURI);
}

CCMP::CBaseCCMPAdaptor* CPoolConferenceResources::CPoolCCMP::GetConferenceControl()
{
    return m_pool ? m_pool->GetCCMPAdaptor() : nullptr;
}

} // namespace Control
