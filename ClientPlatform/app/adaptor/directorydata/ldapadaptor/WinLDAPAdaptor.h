#pragma once
// DIRDATA::CWinLDAPAdaptor: a directory source of the contact manager over
// an LDAP server, whose settings the local data adaptor keeps. The
// synchronous search fills a contact list up to the server's entry limit on
// the caller's thread; the paged search runs on "tSearchContact" and sends
// each page of 50 to the requester, then a last response (status 8). Every
// search opens its own session and closes it at the end; a server that
// stalls or goes away ends the search within the settings' time-out.
//
// Threads and locks: the adaptor's lock guards the cancel flag, the pending
// request and the thread's start; one paged search runs at a time.
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/DirectoryRecords.h"
#include "ldap/LdapSession.h"
#include "manager/config/ConfigDataAdaptor.h"
#include "manager/contact/IContactDataAdaptor.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Config {
class IDirServerSettingsStore;
}

namespace DIRDATA {

class CWinLDAPAdaptor : public IBaseAdaptor, public IDirectoryDataAdaptor {
public:
    static constexpr int kPageSize = 50;
    static constexpr int kThreadPriority = 210;
    static constexpr uint32_t kThreadStopMs = 5000;
    // Results.
    static constexpr int kConnectFailed = 1;
    static constexpr int kNoSettingsSource = 9;
    // The status of the last response of a paged search.
    static constexpr unsigned kLastPageStatus = 8;

    CWinLDAPAdaptor();
    ~CWinLDAPAdaptor() override;
    CWinLDAPAdaptor(const CWinLDAPAdaptor&) = delete;
    CWinLDAPAdaptor& operator=(const CWinLDAPAdaptor&) = delete;

    void SetSettingsSource(Config::IDirServerSettingsStore* source) { m_settingsSource = source; }

    // The adaptor's registered name.
    Utils::CStringW GetName() const override { return L"WinLDAPAdaptor"; }
    Utils::CStringW GetServerName() override { return L"ldap"; }
    int SearchDirectory(const Msg::CSearchContactsRequest& request, const CDirectorySearchCriteria& criteria) override;
    int SearchDirectoryResults(Utils::CArray<CContact>& results, const CDirectorySearchCriteria& criteria,
                               int count) override;
    void CancelSearch() override;

    // Whether a paged search runs.
    bool IsSearching() const { return m_thread.IsRunning(); }

private:
    // What one search needs, fixed when it starts.
    struct SSearch {
        CSearchDirectory settings;
        std::string filter;
        std::vector<std::string> attributes;
    };

    int ReadSettings(CSearchDirectory& settings);
    int Connect(qldap::CLdapSession& session, CSearchDirectory& settings);
    int Disconnect(qldap::CLdapSession& session);
    int ldapCheckVersion(const std::string& address, int port, int timeoutSeconds);
    void MapEntries(const std::vector<qldap::SEntry>& entries, const CSearchDirectory& settings,
                    Utils::CArray<CContact>& results);

    static int SearchRoutine(void* self);
    void PagedSearch();
    void SendResponse(unsigned status, const Utils::CArray<CContact>& contacts, int32_t pageId);

    Config::IDirServerSettingsStore* m_settingsSource = nullptr;
    std::atomic<bool> m_initialised{false};
    com::qelto::sip::ZHSyncLock m_lock;
    bool m_cancel = false;
    std::unique_ptr<Msg::CSearchContactsRequest> m_request;
    SSearch m_paged;
    qldap::CLdapSession m_pagedSession;
    // Last, so that the thread ends before the members above go.
    Utils::CThread m_thread;
};

} // namespace DIRDATA
