// CAdaptorManager: the XMPP adaptor of instant messaging. It is made once
// InstantMsgEnabled is on, started and handed to the IM manager; at the
// reset the manager lets go of it (signed out) before it is deleted.
#include "manager/adaptor/AdaptorManager.h"

#include "adaptor/xmpp/im/XMPPAdaptor.h"
#include "adaptor/xmpp/manager/InstantMsgManager.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {

void CAdaptorManager::AssignXMPPAdaptor()
{
    Utils::CLogger* log = Utils::Log();
    if (!m_xmpp && m_config && m_config->GetBoolValue(Config::Param::InstantMsgEnabled, false)) {
        m_xmpp = new InstantMsg::CXMPPAdaptor();
        if (!RegisterAdaptor(m_xmpp))
            log->LogWarning(Utils::LOG_CAT_ADAPMGR,
                            "CAdaptorManager::AssignAdaptorsToIM - Failed to register XMPP Adaptor.\n");
    }
    if (!m_xmpp)
        return;
    if (m_xmpp->Initialize())
        InstantMsg::CInstantMsgManager::GetInstance()->SetInstantMsgAdaptor(m_xmpp);
    else
        log->LogWarning(Utils::LOG_CAT_ADAPMGR, "XMPP Adaptor Initialize failed.\n");
}

void CAdaptorManager::ReleaseXMPPAdaptor()
{
    if (!m_xmpp)
        return;
    if (InstantMsg::CInstantMsgManager* manager = InstantMsg::CInstantMsgManager::PeekInstance())
        manager->ReleaseInstantMsgAdaptor(m_xmpp);
    m_xmpp->Logout();
    delete m_xmpp;
    m_xmpp = nullptr;
}

} // namespace Control
