// The adaptor manager's contact side: the LDAP directory source, the
// contact manager's primary source, and the directory switch
// QeltoSearchDirectory.
#include "adaptor/data/local/LocalDataAdaptor.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"
#include "adaptor/webdav/DAVDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

namespace Control {

namespace {

// A settings value as a switch: a bool, a number other than 0, or a text
// naming one of them.
bool IsOn(const CValue& value)
{
    if (value.boolValue.IsSet())
        return value.boolValue.Get();
    if (value.intValue.IsSet())
        return value.intValue.Get() != 0;
    Utils::CStringW text = value.stringValue.Get();
    text.MakeLower();
    bool numeric = false;
    const int32_t number = text.ToInt(&numeric);
    return text == L"true" || (numeric && number != 0);
}

} // namespace

Contacts::CContactManager& CAdaptorManager::ContactManager()
{
    if (!m_contacts)
        m_contacts = Contacts::CContactManager::GetInstance();
    return *m_contacts;
}

bool CAdaptorManager::CreateLDAPAdaptor()
{
    m_ldap = new DIRDATA::CWinLDAPAdaptor();
    if (RegisterAdaptor(m_ldap))
        return true;
    delete m_ldap;
    m_ldap = nullptr;
    return false;
}

void CAdaptorManager::SetLDAPDirectorySource(bool on)
{
    if (!m_ldap) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_ADAPMGR, "LDAPAdaptor was not created\n");
        return;
    }
    if (on)
        ContactManager().AddDirectoryDataSource(m_ldap);
    else
        ContactManager().RemoveDirectoryDataSource(m_ldap);
}

void CAdaptorManager::SetPrimaryContactSource(IContactDataAdaptor* source, const Utils::CStringW& name)
{
    ContactManager().SetContactDataSource(source, name);
    m_contactSourceSet = true;
}

void CAdaptorManager::AssignContactSources()
{
    if (!m_features.contacts)
        return;
    if (!m_config->GetBoolValue(Config::Param::EnableQeltoEnvironmentOperations, false)) {
        SetPrimaryContactSource(m_localData, m_localData->GetName());
        return;
    }
    if (m_signalingProtocol == kH323Protocol)
        SetPrimaryContactSource(m_localData, m_localData->GetName());
    // Without the settings source the directory searches answer "not
    // supported".
    if (m_ldap) {
        m_ldap->SetSettingsSource(m_localData);
        SetLDAPDirectorySource(m_config->GetBoolValue(Config::Param::QeltoSearchDirectory, false));
    }
}

void CAdaptorManager::ProcessSetSettings(const Msg::CSetSettingsRequest& request)
{
    for (unsigned i = 0; i < request.data.GetCount(); ++i) {
        const CParameter& parameter = *request.data.GetAt(static_cast<int>(i));
        if (m_config->GetParameterIdByName(parameter.name) == Config::Param::QeltoSearchDirectory)
            SetLDAPDirectorySource(IsOn(parameter.value));
    }
}

void CAdaptorManager::ProcessFeatureSetDiscovered(const Msg::CFeatureSetDiscovered& event)
{
    // The Exchange contacts and calendar come from the WebDAV adaptor.
    if (m_dav && m_config->GetBoolValue(Config::Param::ProvideExchangeContacts, false) &&
        m_config->GetBoolValue(Config::Param::UseExchangeContacts, false))
        ContactManager().SetExchangeDataSource(m_dav, m_dav->GetName());
    IContactDataAdaptor* primary = dynamic_cast<IContactDataAdaptor*>(m_qprData);
    IBaseAdaptor* named = m_qprData;
    if (!primary) {
        primary = m_localData;
        named = m_localData;
    }
    if (primary)
        SetPrimaryContactSource(primary, named->GetName());
    if (m_exchangeCalendar)
        m_exchangeCalendar->SetDataSource(
            m_dav && m_config->GetBoolValue(Config::Param::UseExchangeCalendar, false) ? m_dav : nullptr);
    ContactManager().ProcessFeatureSetDiscoveredEvent(event);
}

} // namespace Control
