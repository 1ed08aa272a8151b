// The adaptor's connection set-up, requests with their redirects, and the
// calendar and contact downloads.
#include "adaptor/webdav/DAVDataAdaptor.h"

#include "adaptor/webdav/DAVLog.h"
#include "adaptor/webdav/DAVRequests.h"
#include "adaptor/webdav/DAVResponseParser.h"
#include "adaptor/webdav/DAVUrl.h"
#include "core/base/TimeSpan.h"
#include "core/base/ObserverList.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

#include <algorithm>

namespace DAV {

namespace {

using Utils::CStringW;
namespace Param = Config::Param;

constexpr const wchar_t* kWindowFormat = L"%Y-%m-%dT%H:%M:%SZ";

CStringW LoginName(const CStringW& user, const CStringW& domain)
{
    return domain.IsEmpty() ? user : CStringW().Format(L"%ls\\%ls", domain.GetString(), user.GetString());
}

CStringW BaseUrl(const CStringW& server, const CStringW& user)
{
    return CStringW().Format(L"http://%ls/exchange/%ls/", server.GetString(), user.GetString());
}

bool IsFollowedRedirect(int32_t status)
{
    return status == 301 || status == 302 || status == 303 || status == 307;
}

bool IsRedirect(int32_t status)
{
    return status >= 300 && status <= 399;
}

} // namespace

CDAVDataAdaptor::CDAVDataAdaptor() : CDAVDataAdaptor(SPorts()) {}

CDAVDataAdaptor::CDAVDataAdaptor(SPorts ports) : m_ports(std::move(ports)), m_http(CHTTPInterface::Create()) {}

CDAVDataAdaptor::~CDAVDataAdaptor()
{
    m_stopping = true;
    m_http->CloseConnection();
    EndThreads();
}

Config::IConfigurationManager& CDAVDataAdaptor::Configuration() const
{
    return m_ports.config ? *m_ports.config : *Config::CConfigurationManager::GetInstance();
}

bool CDAVDataAdaptor::Feature(int32_t number) const
{
    return Configuration().GetBoolValue(number, false);
}

Utils::CDateTime CDAVDataAdaptor::Now() const
{
    return m_ports.now ? m_ports.now() : Utils::CDateTime::CurrentTime();
}

void CDAVDataAdaptor::SetLogin(const CStringW& loginName, const CStringW& password)
{
    m_http->SetAuthentication(loginName, password, CStringW());
    // The server's address is always plain HTTP: a scheme that sends the
    // password in clear (Basic) is never offered it.
    m_http->SetAuthScheme(IBaseHTTPInterface::AUTH_SCHEME_ANY_SAFE);
}

bool CDAVDataAdaptor::Initialize(const CStringW& server, const CStringW& user, const CStringW& password,
                                 const CStringW& domain)
{
    const CStringW loginName = LoginName(user, domain);
    const CStringW url = BaseUrl(server, user);
    CStringW clientUser, clientPassword, ha1;
    m_http->GetAuthentication(clientUser, clientPassword, ha1);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const CStringW oldServer = m_server;
        m_user = user;
        m_server = server;
        m_password = password;
        m_domain = domain;
        if (user.IsEmpty() && password.IsEmpty())
            return false;
        bool credentialsChanged = false;
        if (url != m_baseUrl) {
            m_folderNamesKnown = oldServer.IsEmpty();
            credentialsChanged = true;
        } else if (clientUser != loginName || clientPassword != password) {
            m_folderNamesKnown = clientUser.IsEmpty() && clientPassword.IsEmpty();
            credentialsChanged = true;
        }
        m_baseUrl = url;
        m_initialised = true;
        if (m_folders.contacts.IsEmpty())
            m_folders.contacts = m_baseUrl + L"Contacts/";
        if (m_folders.calendar.IsEmpty())
            m_folders.calendar = m_baseUrl + L"Calendar/";
        if (m_folders.journal.IsEmpty())
            m_folders.journal = m_baseUrl + L"Journal/";
        if (credentialsChanged) {
            m_hrefMap.DeleteAll();
            m_nextEventId = 1;
        }
    }
    // Outside the lock: setting the login closes the connection, which waits
    // for a transfer of another thread to end.
    SetLogin(loginName, password);
    return true;
}

void CDAVDataAdaptor::Reset()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_initialised)
            return;
        m_initialised = false;
        m_stopped = true;
        m_hrefMap.DeleteAll();
        m_nextEventId = 1;
        m_folderNamesKnown = false;
        m_baseUrl.Empty();
    }
    m_http->SetAuthentication(CStringW(), CStringW(), CStringW());
}

void CDAVDataAdaptor::ClearServer()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_server.Empty();
}

void CDAVDataAdaptor::GetConnectionInfo(CStringW& server, CStringW& user, CStringW& password, CStringW& domain) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    server = m_server;
    user = m_user;
    password = m_password;
    domain = m_domain;
}

int CDAVDataAdaptor::ExchangeServerValid(const CStringW& server, const CStringW& user, const CStringW& password,
                                         const CStringW& domain)
{
    if (user.IsEmpty()) {
        Utils::Log()->LogError(kDAVLog, L"DAV::CDAVDataAdaptor::ExchangeServerValid: User name is Empty, so can not go "
                                        L"further.");
        return DAV_FAILED;
    }
    SetLogin(LoginName(user, domain), password);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_folderNamesKnown = true;
    }
    CHTTPRequest request;
    CHTTPResponse response;
    MakeFolderNamesRequest(request);
    const int result = SendRequest(BaseUrl(server, user), request, response);
    if (result == DAV_OK) {
        CFolderInfo folders;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            folders = m_folders;
        }
        ParseFolderNames(response.m_sData, folders);
        std::lock_guard<std::mutex> lock(m_lock);
        m_folders = folders;
    }
    return result;
}

int CDAVDataAdaptor::GetFolderNames()
{
    CStringW baseUrl;
    CFolderInfo folders;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_folderNamesKnown = true;
        baseUrl = m_baseUrl;
        folders = m_folders;
    }
    CHTTPRequest request;
    CHTTPResponse response;
    MakeFolderNamesRequest(request);
    const int result = SendRequest(baseUrl, request, response);
    if (result != DAV_OK) {
        Utils::Log()->LogError(kDAVLog, L"DAV: Error retrieving DAV folder names (%d):\n\tURL: %s\n", result,
                               baseUrl.GetString());
        return result;
    }
    const int parsed = ParseFolderNames(response.m_sData, folders);
    std::lock_guard<std::mutex> lock(m_lock);
    m_folders = folders;
    return parsed;
}

void CDAVDataAdaptor::EnsureFolderNames()
{
    bool known;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        known = m_folderNamesKnown;
    }
    if (!known)
        GetFolderNames();
}

int CDAVDataAdaptor::Transfer(const CStringW& url, CHTTPRequest& request, CHTTPResponse& response)
{
    const int32_t bound = m_maxReplySize;
    response.m_nMaxDownloadSize = bound;
    const int rc = m_http->RequestURLCached(url, request, response, true, true);
    if (rc == 0 || rc == -1)
        return DAV_OK;
    if (response.m_bBeyondMaxDownloadSize)
        Utils::Log()->LogError(kDAVLog, L"DAV: reply larger than %d bytes refused\n\tURL: %s\n", bound,
                               url.GetString());
    Utils::Log()->LogError(kDAVLog, L"DAV: request failed (%d): %s\n\tURL: %s\n", rc,
                           m_http->GetErrorText(rc).GetString(), url.GetString());
    switch (rc) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
        return DAV_CONNECT_FAILED;
    default:
        return DAV_FAILED;
    }
}

int CDAVDataAdaptor::SendRequest(const CStringW& url, CHTTPRequest& request, CHTTPResponse& response)
{
    if (!m_http)
        return DAV_NOT_INITIALIZED;
    int result = Transfer(url, request, response);
    if (result != DAV_OK)
        return result;
    int32_t status = response.GetStatusCode();
    if (IsRedirect(status)) {
        CStringW current = url;
        for (int redirect = 0; redirect < kMaxRedirects && IsRedirect(status); ++redirect) {
            if (!IsFollowedRedirect(status))
                return HttpStatusToResultCode(status);
            CStringW location;
            response.GetHeaderInfo().GetHeader(L"Location", location);
            if (location.IsEmpty())
                return DAV_REDIRECT_FAILED;
            location = ResolveLocation(current, location);
            if (UrlOrigin(location) != UrlOrigin(url)) {
                Utils::Log()->LogError(kDAVLog, L"DAV: redirect to another host refused\n\tURL: %s\n",
                                       location.GetString());
                return DAV_REDIRECT_FAILED;
            }
            if ((result = Transfer(location, request, response)) != DAV_OK)
                return result;
            current = location;
            status = response.GetStatusCode();
        }
        if (IsRedirect(status))
            return DAV_REDIRECT_FAILED;
    }
    return status < 400 ? DAV_OK : HttpStatusToResultCode(status);
}

bool CDAVDataAdaptor::Subscribed(const CStringW CDAVDataAdaptor::*id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_stopped && !(this->*id).IsEmpty();
}

int CDAVDataAdaptor::GetAppointments(Utils::CArray<CAppointment>& appointments, int32_t count)
{
    if (!Subscribed(&CDAVDataAdaptor::m_calendarId)) {
        Utils::Log()->LogError(kDAVLog, L"DAV: Calendar is not yet subscribed. So could not download appointments.\n");
        return DAV_NOT_SUBSCRIBED;
    }
    EnsureFolderNames();
    const Utils::CDateTime start = Now();
    const Utils::CDateTime end = start + Utils::CTimeSpan(kWindowDays, 0, 0, 0);
    CStringW calendarUrl;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        calendarUrl = m_folders.calendar;
    }
    CStringW path;
    if (!UrlPath(calendarUrl, path))
        return DAV_BAD_ARGUMENT;
    CHTTPRequest request;
    CHTTPResponse response;
    MakeSearchRequest(request, count, path, start.FormatUtc(kWindowFormat), end.FormatUtc(kWindowFormat));
    const int result = SendRequest(calendarUrl, request, response);
    return result != DAV_OK ? result : ParseHTTPResponse(response.m_sData, appointments);
}

int32_t CDAVDataAdaptor::IdOfHref(const CStringW& href)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (unsigned i = 0; i < m_hrefMap.GetSize(); ++i) {
        if (m_hrefMap.GetAt(static_cast<int>(i))->href == href)
            return m_hrefMap.GetAt(static_cast<int>(i))->id;
    }
    DAVCalendarMap entry;
    entry.id = m_nextEventId++;
    entry.href = href;
    m_hrefMap.Add(entry);
    return entry.id;
}

int CDAVDataAdaptor::GetCalendarEvents(Utils::CArray<CCalendarEventData>& events, int32_t count)
{
    events.DeleteAll();
    if (count < 1)
        return DAV_BAD_ARGUMENT;
    if (!Feature(Param::UseExchangeCalendar) || !Feature(Param::ProvideExchangeCalendar))
        return DAV_FAILED;
    Utils::CArray<CAppointment> appointments(10, 10);
    const int result = GetAppointments(appointments, count);
    if (result != DAV_OK)
        return result;
    for (unsigned i = 0; i < appointments.GetSize(); ++i) {
        const CAppointment& appointment = *appointments.GetAt(static_cast<int>(i));
        CCalendarEventData event = appointment.ToCalendarEventData();
        event.id = IdOfHref(appointment.href);
        events.Add(event);
    }
    return DAV_OK;
}

int CDAVDataAdaptor::GetExchangeContacts(Utils::CArray<CContact>& contacts, int32_t first, int32_t last)
{
    if (!Subscribed(&CDAVDataAdaptor::m_contactsId))
        return DAV_NOT_SUBSCRIBED;
    EnsureFolderNames();
    CStringW contactsUrl;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        contactsUrl = m_folders.contacts;
    }
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Retrieving Exchange Contacts:\n\tURL: %ls\n", contactsUrl.GetString());
    contacts.DeleteAll();
    CHTTPRequest request;
    CHTTPResponse response;
    MakeContactsRequest(request, first, last);
    const int result = SendRequest(contactsUrl, request, response);
    return result != DAV_OK ? result : ParseHTTPResponse(response.m_sData, contacts);
}

int CDAVDataAdaptor::GetContacts(Utils::CArray<::CContact>& contacts, int first, int last)
{
    contacts.DeleteAll();
    if (first < 0 || last < -1)
        return DAV_BAD_ARGUMENT;
    if (last < 0 || last > kMaxContactRange)
        last = kMaxContactRange;
    if (!Feature(Param::UseExchangeContacts) || !Feature(Param::ProvideExchangeContacts))
        return DAV_FAILED;
    Utils::CArray<CContact> exchangeContacts(10, 10);
    const int result = GetExchangeContacts(exchangeContacts, first, last);
    if (result != DAV_OK)
        return result;
    for (unsigned i = 0; i < exchangeContacts.GetSize(); ++i) {
        ::CContact contact;
        if (!exchangeContacts.GetAt(static_cast<int>(i))->ToContact(contact))
            continue;
        contact.id = static_cast<int32_t>(i) + 1;
        contacts.Add(contact);
    }
    return DAV_OK;
}

int CDAVDataAdaptor::AddContact(::CContact&)
{
    return DAV_NOT_SUPPORTED_METHOD;
}
int CDAVDataAdaptor::UpdateContact(::CContact&, const CStringW&)
{
    return DAV_NOT_SUPPORTED_METHOD;
}
int CDAVDataAdaptor::DeleteContact(const CStringW&)
{
    return DAV_NOT_SUPPORTED_METHOD;
}
int CDAVDataAdaptor::DeleteAllContacts()
{
    return DAV_NOT_SUPPORTED_METHOD;
}

int CDAVDataAdaptor::SearchContacts(Utils::CArray<::CContact>&, CContactSearchCriteria&, int, int)
{
    return DAV_NOT_SUPPORTED_METHOD;
}

int CDAVDataAdaptor::SearchUser(Utils::CArray<::CContact>&, CContactSearchCriteria&, int, int)
{
    return DAV_NOT_SUPPORTED_METHOD;
}

void CDAVDataAdaptor::GetContactDataRules(CContactDataRules& rules)
{
    rules.maxContacts = -1;
    rules.maxContactNumbers = -1;
}

void CDAVDataAdaptor::AddContactDataObserver(IContactDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::AddObserver(m_contactObservers, observer);
}

void CDAVDataAdaptor::RemoveContactDataObserver(IContactDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::RemoveObserver(m_contactObservers, observer);
}

void CDAVDataAdaptor::AddCalendarDataObserver(ICalendarDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::AddObserver(m_calendarObservers, observer);
}

void CDAVDataAdaptor::RemoveCalendarDataObserver(ICalendarDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::RemoveObserver(m_calendarObservers, observer);
}

void CDAVDataAdaptor::AddDataObserver(IBaseDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::AddObserver(m_dataObservers, observer);
}

void CDAVDataAdaptor::RemoveDataObserver(IBaseDataObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Utils::RemoveObserver(m_dataObservers, observer);
}

} // namespace DAV
