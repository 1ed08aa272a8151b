// The adaptor's change notifications: subscriptions of the calendar and
// contacts folders with a UDP call-back, their renewal on
// "tExchangeSubRenewal", the datagrams read on "NotifyReceiver", and the
// shutdown.
#include "adaptor/webdav/DAVDataAdaptor.h"

#include "adaptor/webdav/DAVLog.h"
#include "adaptor/webdav/DAVRequests.h"
#include "adaptor/webdav/DAVUrl.h"
#include "core/params/ParameterNumbers.h"

#include <arpa/inet.h>

#include <algorithm>

namespace DAV {

namespace {

using Utils::CStringW;
namespace Param = Config::Param;

constexpr int32_t kSubscribed = 200;
constexpr int32_t kRenewed = 207;
constexpr const wchar_t* kIdHeader = L"Subscription-id: ";

} // namespace

bool CDAVDataAdaptor::StartNotifications(const CStringW& localAddress, const CStringW& port, const CStringW& period)
{
    CStringW server;
    CFolderInfo folders;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_localAddress = localAddress;
        m_notifyPort = port;
        m_period = period;
        m_stopped = false;
        server = m_server;
        folders = m_folders;
    }
    m_stopping = false;
    int calendarResult = DAV_FAILED;
    if (Feature(Param::UseExchangeCalendar)) {
        calendarResult = SendSubscribe(&CDAVDataAdaptor::m_calendarId, folders.calendar);
        TellCalendarObservers(false);
    }
    int contactsResult = DAV_FAILED;
    if (Feature(Param::UseExchangeContacts)) {
        contactsResult = SendSubscribe(&CDAVDataAdaptor::m_contactsId, folders.contacts);
        TellContactObservers();
    }
    if (calendarResult != DAV_OK && contactsResult != DAV_OK) {
        Utils::Log()->LogDebug(kDAVLog, L"DAV: Subscription for both Calendar and Contacts Failed\n");
        return false;
    }
    const std::vector<std::string> addresses = ResolveServerAddresses(server);
    if (addresses.empty())
        Utils::Log()->LogError(kDAVLog, L"DAV: the server's address is unknown; no notification will be taken\n");
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_serverAddresses = addresses;
    }
    if (!m_socket) {
        m_socket = std::make_shared<Utils::CUDPSocket>();
        if (m_socket->Create(nullptr, port.ToInt()) < 0) {
            Utils::Log()->LogDebug(kDAVLog, L"DAV: Socket creation Failed:\n");
            m_socket.reset();
            return false;
        }
    }
    if (!m_receiver) {
        m_receiver = std::make_unique<Utils::CSocketReceiver>(m_socket, this, L"NotifyReceiver");
        m_receiver->SetPriority(kReceiverPriority);
        m_receiver->Start();
    }
    if (!m_renewalThread.IsRunning())
        m_renewalThread.Start(L"tExchangeSubRenewal", &CDAVDataAdaptor::SubscriptionUpdateTask, this, kRenewalPriority,
                              0);
    m_bRetunNotifyRenewalThereadOnSet = true;
    return true;
}

bool CDAVDataAdaptor::Subscribe(int32_t feature, CStringW CDAVDataAdaptor::*id, CStringW CFolderInfo::*folder,
                                const std::function<void()>& tell)
{
    if (!Feature(feature))
        return false;
    CStringW url;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopped)
            return false;
        url = m_folders.*folder;
    }
    const bool subscribed = SendSubscribe(id, url) == DAV_OK;
    tell();
    return subscribed;
}

bool CDAVDataAdaptor::SubscribeCalendar()
{
    return Subscribe(Param::UseExchangeCalendar, &CDAVDataAdaptor::m_calendarId, &CFolderInfo::calendar,
                     [this] { TellCalendarObservers(false); });
}

bool CDAVDataAdaptor::SubscribeContacts()
{
    return Subscribe(Param::UseExchangeContacts, &CDAVDataAdaptor::m_contactsId, &CFolderInfo::contacts,
                     [this] { TellContactObservers(); });
}

bool CDAVDataAdaptor::Unsubscribe(CStringW CDAVDataAdaptor::*id, CStringW CFolderInfo::*folder,
                                  const std::function<void()>& tell)
{
    CStringW url;
    bool send;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        send = !m_stopped && !(this->*id).IsEmpty();
        url = m_folders.*folder;
    }
    const bool unsubscribed = send && SendUnsubscribe(id, url) == DAV_OK;
    tell();
    return unsubscribed;
}

bool CDAVDataAdaptor::UnsubscribeCalendar()
{
    return Unsubscribe(&CDAVDataAdaptor::m_calendarId, &CFolderInfo::calendar, [this] { TellCalendarObservers(true); });
}

bool CDAVDataAdaptor::UnsubscribeContacts()
{
    return Unsubscribe(&CDAVDataAdaptor::m_contactsId, &CFolderInfo::contacts, [this] { TellContactObservers(); });
}

bool CDAVDataAdaptor::IsSubscribed()
{
    return Subscribed(&CDAVDataAdaptor::m_calendarId);
}

int CDAVDataAdaptor::SendSubscribe(CStringW CDAVDataAdaptor::*id, const CStringW& url)
{
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Sending Subscribe Request to Exchange:\n\tURL: %s\n", url.GetString());
    CStringW callBack, period;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        callBack = L"httpu://" + m_localAddress + L":" + m_notifyPort + L"/510";
        period = m_period;
    }
    CHTTPRequest request;
    CHTTPResponse response;
    MakeSubscribeRequest(request, callBack, period);
    const int result = SendRequest(url, request, response);
    if (result == DAV_OK && response.GetStatusCode() == kSubscribed) {
        CStringW subscription;
        response.GetHeaderInfo().GetHeader(L"Subscription-id", subscription);
        if (!subscription.IsEmpty()) {
            std::lock_guard<std::mutex> lock(m_lock);
            this->*id = subscription;
            return DAV_OK;
        }
        // Without an id the folder can be neither renewed, polled nor
        // unsubscribed, and its downloads are refused: no subscription.
        Utils::Log()->LogError(kDAVLog, L"DAV: Subscribe answer without a Subscription-id:\n\tURL: %s\n",
                               url.GetString());
    }
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Subscribe Request to Exchange failed:\n\tURL: %s\n", url.GetString());
    return result != DAV_OK ? result : DAV_FAILED;
}

int CDAVDataAdaptor::SendRenewal(const CStringW& id, const CStringW& url)
{
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Sending Subscribe Request to Exchange:\n\tURL: %s\n", url.GetString());
    if (id.IsEmpty()) {
        Utils::Log()->LogError(kDAVLog,
                               L"DAV: Subscription ID is Empty.So could not send NotifyRenewal Request to "
                               L"Exchange:\n\tURL: %s\n",
                               url.GetString());
        return DAV_FAILED;
    }
    CStringW period;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        period = m_period;
    }
    CHTTPRequest request;
    CHTTPResponse response;
    MakeRenewalRequest(request, id, period);
    const int result = SendRequest(url, request, response);
    if (result == DAV_OK && response.GetStatusCode() == kRenewed)
        return DAV_OK;
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Renewal Request to Exchange failed:\n\tURL: %s\n", url.GetString());
    return result != DAV_OK ? result : DAV_FAILED;
}

int CDAVDataAdaptor::SendUnsubscribe(CStringW CDAVDataAdaptor::*id, const CStringW& url)
{
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Sending UnSubscribe Request to Exchange:\n\tURL: %s\n", url.GetString());
    CStringW subscription;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        subscription = this->*id;
    }
    if (subscription.IsEmpty()) {
        Utils::Log()->LogError(kDAVLog,
                               L"DAV: Subscription ID is Empty.So could not send unSubscribe Request to "
                               L"Exchange:\n\tURL: %s\n",
                               url.GetString());
        return DAV_FAILED;
    }
    CHTTPRequest request;
    CHTTPResponse response;
    MakeUnsubscribeRequest(request, subscription);
    const int result = SendRequest(url, request, response);
    if (result != DAV_OK) {
        Utils::Log()->LogDebug(kDAVLog, L"DAV: UnSubscribe Request to Exchange failed:\n\tURL: %s\n", url.GetString());
        return result;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    (this->*id).Empty();
    return DAV_OK;
}

int CDAVDataAdaptor::SendPoll(const CStringW& id, const CStringW& url)
{
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Sending Poll Request to Exchange:\n\tURL: %s\n", url.GetString());
    CHTTPRequest request;
    CHTTPResponse response;
    MakePollRequest(request, id);
    return SendRequest(url, request, response);
}

void CDAVDataAdaptor::TellCalendarObservers(bool cleared)
{
    std::vector<ICalendarDataObserver*> observers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        observers = m_calendarObservers;
    }
    for (ICalendarDataObserver* observer : observers)
        observer->OnCalendarDataChanged(cleared);
}

void CDAVDataAdaptor::TellContactObservers()
{
    std::vector<IContactDataObserver*> observers;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        observers = m_contactObservers;
    }
    for (IContactDataObserver* observer : observers)
        observer->OnContactDataChanged(GetName());
}

bool CDAVDataAdaptor::FromServer(const char* sourceAddress)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return sourceAddress &&
           std::find(m_serverAddresses.begin(), m_serverAddresses.end(), sourceAddress) != m_serverAddresses.end();
}

void CDAVDataAdaptor::OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>&, char* data, int length,
                                           const char* sourceAddress, uint16_t sourcePort)
{
    if (m_stopping)
        return;
    // Only the server announces changes; anyone else could make the adaptor
    // poll and download at will.
    if (!FromServer(sourceAddress)) {
        Utils::Log()->LogWarning(kDAVLog, L"DAV: notification from %hs:%d ignored: not the server's address\n",
                                 sourceAddress ? sourceAddress : "?", ntohs(sourcePort));
        return;
    }
    CStringW text;
    for (int i = 0; i < length; ++i)
        text.AppendChar(static_cast<wchar_t>(static_cast<unsigned char>(data[i])));
    const int header = text.Find(kIdHeader);
    const int start = header < 0 ? -1 : header + static_cast<int>(wcslen(kIdHeader));
    const int end = start < 0 ? -1 : text.Find(L'\r', start);
    if (end < 0) {
        Utils::Log()->LogInfo(kDAVLog, L"DAV: datagram without a subscription id list ignored (%d bytes)\n", length);
        return;
    }
    const CStringW ids = text.Mid(start, end - start);
    SFolder contacts, calendar;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        contacts = {m_contactsId, m_folders.contacts};
        calendar = {m_calendarId, m_folders.calendar};
    }
    bool matched = false;
    if (!contacts.id.IsEmpty() && ids.Contains(contacts.id)) {
        matched = true;
        SendPoll(contacts.id, contacts.url);
        TellContactObservers();
    }
    if (!calendar.id.IsEmpty() && ids.Contains(calendar.id)) {
        matched = true;
        SendPoll(calendar.id, calendar.url);
        TellCalendarObservers(false);
    }
    if (!matched)
        Utils::Log()->LogInfo(kDAVLog, L"DAV: notification for subscriptions not held ignored: %ls\n", ids.GetString());
}

void CDAVDataAdaptor::OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>&) {}

int CDAVDataAdaptor::SubscriptionUpdateTask(void* self)
{
    auto* adaptor = static_cast<CDAVDataAdaptor*>(self);
    for (;;) {
        adaptor->m_renewalEvent.Reset();
        // A shutdown that set the event before the reset is seen here.
        if (adaptor->m_stopping || adaptor->m_renewalThread.IsStopRequested())
            return 0;
        int32_t period;
        {
            std::lock_guard<std::mutex> lock(adaptor->m_lock);
            period = adaptor->m_period.ToInt();
        }
        const uint32_t waitMs = period > 0 ? static_cast<uint32_t>(period) * 1000u : 0u;
        if (adaptor->m_renewalEvent.Wait(waitMs) == Utils::CEvent::WAIT_TIMEOUT) {
            adaptor->RenewSubscriptions();
        } else if (adaptor->m_bRetunNotifyRenewalThereadOnSet) {
            return 1;
        } else {
            Utils::Log()->LogInfo(kDAVLog, L"CDAVDataAdaptor::SubscriptionUpdateTask m_bRetunNotifyRenewalThereadOnSet "
                                           L"is set to 'false' hoping that Thread::End() will terminate this thread.");
        }
        if (adaptor->m_renewalThread.IsStopRequested())
            return 0;
    }
}

void CDAVDataAdaptor::RenewSubscriptions()
{
    if (m_stopping)
        return;
    SFolder contacts, calendar;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        contacts = {m_contactsId, m_folders.contacts};
        calendar = {m_calendarId, m_folders.calendar};
    }
    if (Feature(Param::UseExchangeContacts) && SendRenewal(contacts.id, contacts.url) != DAV_OK)
        return;
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        stopped = m_stopped;
    }
    if (!stopped && Feature(Param::UseExchangeCalendar))
        SendRenewal(calendar.id, calendar.url);
}

bool CDAVDataAdaptor::Shutdown()
{
    // No new poll or renewal starts, and a request in flight on another
    // thread is cancelled, so the requests below and the thread ends never
    // wait for a server that hangs.
    m_stopping = true;
    m_http->CloseConnection();
    UnsubscribeCalendar();
    UnsubscribeContacts();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopped = true;
    }
    Utils::Log()->LogDebug(kDAVLog, L"DAV: Closing connection 0x%x\n",
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_http.get())));
    m_http->CloseConnection();
    EndThreads();
    return true;
}

void CDAVDataAdaptor::EndThreads()
{
    m_renewalEvent.Set();
    if (m_renewalThread.IsRunning()) {
        m_bRetunNotifyRenewalThereadOnSet = false;
        m_renewalEvent.Set();
        m_renewalThread.End(kThreadEndMs);
    }
    if (m_receiver) {
        if (m_receiver->IsRunning())
            m_receiver->End(kThreadEndMs);
        m_receiver.reset();
    }
    if (m_socket) {
        m_socket->Close();
        m_socket.reset();
    }
}

} // namespace DAV
