#pragma once
// DAV::CDAVDataAdaptor ("dav"): one user's mailbox on a mail server reached
// over its WebDAV interface. It is at once a read-only contact source (the
// contacts folder), the calendar source (the next appointments of the
// calendar folder) and the receiver of the server's change notifications
// for both folders: subscriptions with a UDP call-back, their renewal on
// "tExchangeSubRenewal", datagrams read on "NotifyReceiver", each
// acknowledged with a POLL before the observers are told.
//
// Downloads need the folder's subscription. Appointment hrefs keep their
// event id across downloads until the connection (base URL or credentials)
// changes or the adaptor is reset.
//
// Safe forms: a redirect is followed only to the same scheme, host and port
// (another host would receive the login); over plain HTTP the login is
// offered only to schemes that do not send the password in clear; a
// notification datagram is taken only from an address of the server; a
// transfer that fails (time-out, unknown host, refused, a reply beyond the
// reply bound or cut short) is a failure, never an empty success; the
// password never reaches a log.
//
// Threads and locks: the adaptor manager's thread configures, subscribes and
// shuts down; the calendar and contact managers' threads download; the two
// threads above renew and take notifications. One lock guards the
// connection texts, folder URLs, href map, subscription ids, flags and
// observer lists; it is never held across a request or an observer call.
// The HTTP client runs one request at a time. Shutdown first cancels a
// request in flight on another thread, so it returns promptly even while
// the server hangs.
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "adaptor/webdav/DAVRecords.h"
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/base/Event.h"
#include "core/base/StringW.h"
#include "core/base/Thread.h"
#include "core/data/CalendarRecords.h"
#include "core/net/SocketReceiver.h"
#include "core/net/UDPSocket.h"
#include "manager/calendar/ICalendarDataAdaptor.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/contact/IContactDataAdaptor.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Config {
class IConfigurationManager;
}

class IBaseDataObserver;

namespace DAV {

class CDAVDataAdaptor : public IBaseAdaptor,
                        public IContactDataAdaptor,
                        public ICalendarDataAdaptor,
                        public Utils::ISocketReceiverObserver {
public:
    static constexpr int kMaxRedirects = 3;
    static constexpr int kReceiverPriority = 120;
    static constexpr int kRenewalPriority = 210;
    static constexpr uint32_t kThreadEndMs = 5000;
    static constexpr int32_t kWindowDays = 30;
    static constexpr int32_t kMaxContactRange = 50;

    // What the adaptor reads of its surroundings: the configuration (the
    // process-wide one when null) and the clock of the download window.
    struct SPorts {
        Config::IConfigurationManager* config = nullptr;
        std::function<Utils::CDateTime()> now;
    };

    CDAVDataAdaptor();
    explicit CDAVDataAdaptor(SPorts ports);
    ~CDAVDataAdaptor() override;
    CDAVDataAdaptor(const CDAVDataAdaptor&) = delete;
    CDAVDataAdaptor& operator=(const CDAVDataAdaptor&) = delete;

    Utils::CStringW GetName() const override { return L"dav"; }

    // Connection set-up: the base URL "http://<server>/exchange/<user>/" and
    // the login "<domain>\<user>" (or the user alone). False, with the base
    // URL and the client's login unchanged, when user and password are both
    // empty. A new URL or login forgets the event ids.
    bool Initialize(const Utils::CStringW& server, const Utils::CStringW& user, const Utils::CStringW& password,
                    const Utils::CStringW& domain);
    // Back to uninitialised: stopped, no ids, no base URL, no login.
    void Reset();
    void ClearServer();
    void GetConnectionInfo(Utils::CStringW& server, Utils::CStringW& user, Utils::CStringW& password,
                           Utils::CStringW& domain) const;
    // The largest reply read, in bytes (16 MiB by default); a larger one is
    // a failed request (1), logged. 0: no bound.
    void SetMaxReplySize(int32_t bytes) { m_maxReplySize = bytes; }

    // Probes a server with the folder-names request (its folder URLs are
    // kept); the request's result code. 1 without a user name.
    int ExchangeServerValid(const Utils::CStringW& server, const Utils::CStringW& user, const Utils::CStringW& password,
                            const Utils::CStringW& domain);

    // The calendar side: the next `count` appointments that end within 30
    // days from now, as calendar events with stable ids. 14 for a count
    // below 1, 1 unless the calendar is both used and provided, 16 without
    // the calendar's subscription.
    int GetCalendarEvents(Utils::CArray<CCalendarEventData>& events, int32_t count) override;
    void AddCalendarDataObserver(ICalendarDataObserver* observer) override;
    void RemoveCalendarDataObserver(ICalendarDataObserver* observer) override;
    // Notifications run and the calendar is subscribed.
    bool IsSubscribed() override;

    // The contact side (read only): contacts with at least one number, from
    // position `first` up to `last` (at most 50 rows; -1 for all, at most
    // 500).
    int GetContacts(Utils::CArray<::CContact>& contacts, int first, int last) override;
    int AddContact(::CContact& contact) override;
    int UpdateContact(::CContact& contact, const Utils::CStringW& cachedUri) override;
    int DeleteContact(const Utils::CStringW& uri) override;
    int DeleteAllContacts() override;
    int SearchContacts(Utils::CArray<::CContact>& results, CContactSearchCriteria& criteria, int count,
                       int first) override;
    int SearchUser(Utils::CArray<::CContact>& results, CContactSearchCriteria& criteria, int count, int first) override;
    void GetContactDataRules(CContactDataRules& rules) override;
    void AddContactDataObserver(IContactDataObserver* observer) override;
    void RemoveContactDataObserver(IContactDataObserver* observer) override;

    // Generic data observers: kept, never called.
    void AddDataObserver(IBaseDataObserver* observer);
    void RemoveDataObserver(IBaseDataObserver* observer);

    // Change notifications. StartNotifications subscribes the folders whose
    // features are on, binds the UDP port and starts the receiver and the
    // renewal thread; false when both subscriptions fail or the port cannot
    // be bound.
    bool StartNotifications(const Utils::CStringW& localAddress, const Utils::CStringW& port,
                            const Utils::CStringW& period);
    bool SubscribeCalendar();
    bool SubscribeContacts();
    bool UnsubscribeCalendar();
    bool UnsubscribeContacts();
    // Unsubscribes, closes the connection, ends both threads and the socket.
    // True.
    bool Shutdown();

    // The socket receiver's calls (on "NotifyReceiver").
    void OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data, int length,
                              const char* sourceAddress, uint16_t sourcePort) override;
    void OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>& socket) override;

private:
    // The notification state the requests need, taken under the lock.
    struct SFolder {
        Utils::CStringW id;
        Utils::CStringW url;
    };

    Config::IConfigurationManager& Configuration() const;
    bool Feature(int32_t number) const;
    Utils::CDateTime Now() const;

    int GetFolderNames();
    int GetAppointments(Utils::CArray<CAppointment>& appointments, int32_t count);
    int GetExchangeContacts(Utils::CArray<CContact>& contacts, int32_t first, int32_t last);
    int SendRequest(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response);
    // The request to the url, once; transfer failures mapped to result codes.
    int Transfer(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response);
    // Sets the client's login and, for plain HTTP, the schemes it may use.
    void SetLogin(const Utils::CStringW& loginName, const Utils::CStringW& password);
    int32_t IdOfHref(const Utils::CStringW& href);
    // True when the folder's download may run: not stopped and subscribed.
    bool Subscribed(const Utils::CStringW CDAVDataAdaptor::*id) const;
    void EnsureFolderNames();

    int SendSubscribe(Utils::CStringW CDAVDataAdaptor::*id, const Utils::CStringW& url);
    int SendRenewal(const Utils::CStringW& id, const Utils::CStringW& url);
    int SendUnsubscribe(Utils::CStringW CDAVDataAdaptor::*id, const Utils::CStringW& url);
    int SendPoll(const Utils::CStringW& id, const Utils::CStringW& url);
    // One folder in or out of the notifications; `tell` informs its
    // observers (not when the feature is off or the adaptor stopped, for a
    // subscription).
    bool Subscribe(int32_t feature, Utils::CStringW CDAVDataAdaptor::*id, Utils::CStringW CFolderInfo::*folder,
                   const std::function<void()>& tell);
    bool Unsubscribe(Utils::CStringW CDAVDataAdaptor::*id, Utils::CStringW CFolderInfo::*folder,
                     const std::function<void()>& tell);
    void TellCalendarObservers(bool cleared);
    void TellContactObservers();
    bool FromServer(const char* sourceAddress);
    // Ends the renewal thread and the receiver and releases the socket.
    void EndThreads();
    static int SubscriptionUpdateTask(void* self);
    void RenewSubscriptions();

    SPorts m_ports;
    std::unique_ptr<CHTTPInterface> m_http;
    std::atomic<int32_t> m_maxReplySize{CHTTPResponse::kDefaultMaxReplySize};

    mutable std::mutex m_lock;
    bool m_initialised = false;
    Utils::CStringW m_baseUrl;
    CFolderInfo m_folders;
    int32_t m_nextEventId = 1;
    bool m_folderNamesKnown = false;
    bool m_stopped = true;
    Utils::CArray<DAVCalendarMap> m_hrefMap;
    std::vector<IBaseDataObserver*> m_dataObservers;
    std::vector<IContactDataObserver*> m_contactObservers;
    std::vector<ICalendarDataObserver*> m_calendarObservers;
    Utils::CStringW m_user;
    Utils::CStringW m_password;
    Utils::CStringW m_domain;
    Utils::CStringW m_server;
    Utils::CStringW m_contactsId;
    Utils::CStringW m_calendarId;
    Utils::CStringW m_localAddress;
    Utils::CStringW m_notifyPort;
    Utils::CStringW m_period;
    // The server's addresses, the only senders whose datagrams are taken.
    std::vector<std::string> m_serverAddresses;

    // Set while Shutdown runs: no new poll or renewal starts.
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_bRetunNotifyRenewalThereadOnSet{true};
    std::shared_ptr<Utils::CUDPSocket> m_socket;
    std::unique_ptr<Utils::CSocketReceiver> m_receiver;
    Utils::CThread m_renewalThread;
    Utils::CEvent m_renewalEvent;
};

} // namespace DAV
