#include "adaptor/directorydata/ldapadaptor/WinLDAPAdaptor.h"

#include "adaptor/directorydata/ldapadaptor/LdapAttributes.h"
#include "adaptor/directorydata/ldapadaptor/LdapFilter.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/config/LocalDataStore.h"
#include "manager/message/CoreMsgManager.h"
#include "message/ContactCalendarMessages.h"

namespace DIRDATA {

namespace {

constexpr int kLog = Utils::LOG_CAT_CONTACT;
constexpr int32_t kBindGss = 1;

std::string Utf8(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// The library's text for a result, as wide text for the log.
Utils::CStringW ErrorText(int result)
{
    return Utils::MultiByteToWideString(qldap::CLdapSession::ErrorText(result).c_str());
}

int ServerType(const CSearchDirectory& settings)
{
    return settings.type.IsSet() ? settings.type.Get() : SERVER_ACTIVE_DIRECTORY;
}

} // namespace

CWinLDAPAdaptor::CWinLDAPAdaptor() = default;

CWinLDAPAdaptor::~CWinLDAPAdaptor()
{
    // A running paged search ends at its next read: a page the server is
    // slow to send does not hold up the end.
    m_pagedSession.Interrupt();
    if (!m_thread.End(kThreadStopMs))
        Utils::Log()->LogError(kLog, L"WinLDAPAdaptor: tSearchContact did not end in time.\n");
}

int CWinLDAPAdaptor::ReadSettings(CSearchDirectory& settings)
{
    m_initialised = false;
    if (!m_settingsSource) {
        Utils::Log()->LogError(kLog, L"No data source for directory server settings\n");
        return kNoSettingsSource;
    }
    const int result = m_settingsSource->GetDirServerSettings(settings);
    if (result != 0)
        return result;
    m_initialised = true;
    Utils::Log()->LogInfo(kLog, L"LDAP name: '%s'\n", settings.name.GetString());
    Utils::Log()->LogInfo(kLog, L"LDAP type: '%d'\n", ServerType(settings));
    Utils::Log()->LogInfo(kLog, L"LDAP address: '%s'\n", settings.address.GetString());
    Utils::Log()->LogInfo(kLog, L"LDAP port: '%d'\n", settings.port);
    Utils::Log()->LogInfo(kLog, L"LDAP timeout: '%d'\n", settings.searchTimeout);
    Utils::Log()->LogInfo(kLog, L"LDAP max entries: '%d'\n", settings.maxEntriesReturned);
    if (settings.bindOption.IsSet())
        Utils::Log()->LogInfo(kLog, L"LDAP bind option: '%d'\n", settings.bindOption.Get());
    return 0;
}

int CWinLDAPAdaptor::ldapCheckVersion(const std::string& address, int port, int timeoutSeconds)
{
    qldap::CLdapSession probe;
    if (probe.Open(address, port) != qldap::kSuccess) {
        Utils::Log()->LogError(kLog, L"ldapCheckVersion: ldap_init failed\n");
        return 2;
    }
    probe.SetTimeout(timeoutSeconds);
    probe.SetReferrals(false);
    std::vector<qldap::SEntry> entries;
    const int rc = probe.Search("", qldap::kScopeBase, "(objectClass=*)", {"supportedLDAPVersion"}, 0, entries);
    if (rc != qldap::kSuccess) {
        if (rc == 1 || rc == 2 || rc == 9 || rc == 32)
            Utils::Log()->LogError(kLog, L"ldapCheckVersion: root DSE not found\n");
        else
            Utils::Log()->LogError(kLog, L"ldapCheckVersion: ldap_search_ext_s failed\n");
        return 2;
    }
    if (!entries.empty() && !entries.front().attributes.empty()) {
        for (const std::string& value : entries.front().attributes.front().second) {
            if (value == "3")
                return 3;
        }
    }
    return 2;
}

int CWinLDAPAdaptor::Connect(qldap::CLdapSession& session, CSearchDirectory& settings)
{
    const int read = ReadSettings(settings);
    if (read != 0)
        return read;
    const std::string address = Utf8(settings.address);
    const int version = settings.version.IsSet() && settings.version.Get() > 0
                            ? settings.version.Get()
                            : ldapCheckVersion(address, settings.port, settings.searchTimeout);
    const int opened = session.Open(address, settings.port);
    if (opened != qldap::kSuccess) {
        Utils::Log()->LogError(
            kLog, L"Failed to initialize LDAP with server: '%s' port: %d errorCode=%d. Error message= %s.\n",
            settings.address.GetString(), settings.port, opened, ErrorText(opened).GetString());
        return kConnectFailed;
    }
    session.SetVersion(version);
    session.SetReferrals(true);
    session.SetTimeLimit(settings.searchTimeout);
    session.SetTimeout(settings.searchTimeout);
    if (session.Connect() != qldap::kSuccess) {
        Utils::Log()->LogError(kLog, L"Error cannot bind to LDAP Server\n");
        session.Unbind();
        return kConnectFailed;
    }
    const std::string user = Utf8(settings.userName.Get());
    const std::string password = Utf8(settings.userPassword.Get());
    int bound = qldap::kServerDown;
    if (settings.bindOption.IsSet() && settings.bindOption.Get() == kBindGss) {
        std::string detail;
        bound = session.GssBind(user, password, detail);
        if (bound != qldap::kSuccess && !detail.empty())
            Utils::Log()->LogError(kLog, L"WinLDAPAdaptor: Negotiate bind failed: %s\n",
                                   Utils::MultiByteToWideString(detail.c_str()).GetString());
    } else {
        bound = session.SimpleBind(user, password);
    }
    if (bound != qldap::kSuccess) {
        Utils::Log()->LogError(kLog, L"Error cannot bind to LDAP Server. Error: %s\n", ErrorText(bound).GetString());
        session.Unbind();
        return kConnectFailed;
    }
    m_initialised = true;
    Utils::Log()->LogInfo(kLog, L"WinLDAPAdaptor: successfully connect to LDAP server\n");
    return 0;
}

int CWinLDAPAdaptor::Disconnect(qldap::CLdapSession& session)
{
    if (!session.IsOpen())
        return 0;
    const int rc = session.Unbind();
    m_initialised = false;
    if (rc != qldap::kSuccess) {
        Utils::Log()->LogError(kLog, L"Disconnect failed. rc = %d\n", rc);
        return 1;
    }
    return 0;
}

void CWinLDAPAdaptor::MapEntries(const std::vector<qldap::SEntry>& entries, const CSearchDirectory& settings,
                                 Utils::CArray<CContact>& results)
{
    const int32_t imHandle = settings.imHandle.IsSet() ? settings.imHandle.Get() : -1;
    for (const qldap::SEntry& entry : entries) {
        CContact contact;
        if (EntryToContact(entry.attributes, ServerType(settings), imHandle, contact))
            results.Add(contact);
    }
}

int CWinLDAPAdaptor::SearchDirectoryResults(Utils::CArray<CContact>& results, const CDirectorySearchCriteria& criteria,
                                            int count)
{
    Utils::Log()->LogInfo(kLog, L"SearchDirectory: search name ='%s', count=%d\n", criteria.name.GetString(), count);
    qldap::CLdapSession session;
    CSearchDirectory settings;
    const int connected = Connect(session, settings);
    if (connected != 0)
        return connected;
    std::vector<qldap::SEntry> entries;
    const int rc = session.Search(Utf8(settings.searchRoot), qldap::kScopeSubtree, Utf8(FormatSearchCriteria(criteria)),
                                  AttributeNames(ServerType(settings)), settings.maxEntriesReturned, entries);
    if (rc == qldap::kSizeLimitExceeded)
        Utils::Log()->LogInfo(kLog, L"SearchDirectory: size limit %d reached, results are partial\n",
                              settings.maxEntriesReturned);
    if (rc == qldap::kSuccess || rc == qldap::kSizeLimitExceeded)
        MapEntries(entries, settings, results);
    else if (rc == qldap::kTimeout)
        Utils::Log()->LogError(kLog, L"SearchDirectory: Error LDAP Timeout\n");
    else if (rc == qldap::kServerDown)
        Utils::Log()->LogError(kLog, L"SearchDirectory: Error on ldap_result\n");
    else
        Utils::Log()->LogError(kLog, L"SearchDirectory: Error on ldap_search_s %d\n", rc);
    Disconnect(session);
    return 0;
}

int CWinLDAPAdaptor::SearchDirectory(const Msg::CSearchContactsRequest& request,
                                     const CDirectorySearchCriteria& criteria)
{
    ZH_LOCK_SCOPE(m_lock);
    m_cancel = false;
    if (m_thread.IsRunning())
        return 0;
    m_paged = SSearch();
    const int connected = Connect(m_pagedSession, m_paged.settings);
    if (connected != 0)
        return connected;
    m_request.reset(dynamic_cast<Msg::CSearchContactsRequest*>(request.Clone()));
    m_paged.filter = Utf8(FormatSearchCriteria(criteria));
    m_paged.attributes = AttributeNames(ServerType(m_paged.settings));
    if (m_thread.Start(L"tSearchContact", &CWinLDAPAdaptor::SearchRoutine, this, kThreadPriority, 0) != 0) {
        Utils::Log()->LogError(kLog, L"WinLDAPAdaptor: tSearchContact did not start\n");
        m_request.reset();
        Disconnect(m_pagedSession);
        return kConnectFailed;
    }
    return 0;
}

void CWinLDAPAdaptor::CancelSearch()
{
    ZH_LOCK_SCOPE(m_lock);
    m_cancel = true;
}

int CWinLDAPAdaptor::SearchRoutine(void* self)
{
    static_cast<CWinLDAPAdaptor*>(self)->PagedSearch();
    return 0;
}

void CWinLDAPAdaptor::SendResponse(unsigned status, const Utils::CArray<CContact>& contacts, int32_t pageId)
{
    Msg::CSearchContactsResponse response;
    response.SetRequestInfo(m_request.get());
    response.searchRequestId = static_cast<int32_t>(m_request->requestId);
    response.statusCode = status;
    response.results = contacts;
    response.pageId = pageId;
    response.pageSearch = true;
    GetMessageManager()->SendToSender(&response);
}

void CWinLDAPAdaptor::PagedSearch()
{
    std::string cookie;
    int32_t page = 0;
    for (;;) {
        std::vector<qldap::SEntry> entries;
        bool more = false;
        const int rc = m_pagedSession.SearchPage(Utf8(m_paged.settings.searchRoot), qldap::kScopeSubtree,
                                                 m_paged.filter, m_paged.attributes, kPageSize, cookie, entries, more);
        if (rc != qldap::kSuccess && rc != qldap::kSizeLimitExceeded) {
            Utils::Log()->LogError(kLog, L"SearchContacts: paged search ended with %d (%s)\n", rc,
                                   ErrorText(rc).GetString());
            break;
        }
        Utils::CArray<CContact> contacts;
        MapEntries(entries, m_paged.settings, contacts);
        SendResponse(0, contacts, page++);
        if (rc == qldap::kSizeLimitExceeded) {
            Utils::Log()->LogInfo(kLog, L"SearchContacts: size limit reached on page %d, the search ends\n", page - 1);
            break;
        }
        ZH_LOCK_SCOPE(m_lock);
        if (!more || m_cancel)
            break;
    }
    ZH_LOCK_SCOPE(m_lock);
    SendResponse(kLastPageStatus, Utils::CArray<CContact>(), page);
    m_request.reset();
    Disconnect(m_pagedSession);
}

} // namespace DIRDATA
