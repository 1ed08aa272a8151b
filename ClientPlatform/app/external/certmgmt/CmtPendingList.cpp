/*
 * Keeps the certificate requests that still await an answer, in one process-wide vector behind its
 * own mutex. Nothing can be added or found before lstInit_pendreq or after a final clean-up.
 * Adding and searching share the comparison in Matches. The mutex is released when a call returns,
 * so a request handed out is borrowed and ends with its deletion or a clean-up.
 */
#include "external/certmgmt/CmtPendingList.h"

#include "security/digcert/DcLog.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::recursive_mutex g_lock;
bool g_present = false;
// Pointers are stored so that a request keeps its address while the vector grows. Clean-up empties
// the vector before the flag is reset, so an absent list counts 0.
std::vector<std::unique_ptr<CMT_PENDREQ>> g_list;

// A null text or key, or type 0, leaves that criterion out. An empty text is still a criterion and
// matches only an empty field.
bool Matches(const CMT_PENDREQ& request, const char* url, const char* subject, uint32_t type, EVP_PKEY* key)
{
    return (!url || request.url == url) && (!subject || request.subject == subject) &&
           (type == 0 || request.type == type) && (!key || cmt_keys_match(key, request.key));
}

} // namespace

int lstInit_pendreq()
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (g_present) {
        dc_log(1, "lstInit_pendreq:Pending Requests list already initialized");
        return -1;
    }
    g_present = true;
    return 0;
}

int lstAdd_pendreq(const char* url, const char* proxy, const char* subject, const char* caId, uint32_t type,
                   EVP_PKEY* key, int renew)
{
    auto request = std::make_unique<CMT_PENDREQ>();
    // The request takes the key before the checks, so the key goes with it on each early return,
    // including the 0 for a duplicate. The caller must not use the key afterwards unless it holds
    // another reference.
    request->key = key;
    if (!url || !key)
        return -1;
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!g_present)
        return -1;
    // This test comes before the search for duplicates, so a full list answers -1 even for a
    // request it already holds.
    if (static_cast<int>(g_list.size()) >= CMT_MAX_PENDREQS) {
        dc_log(1, "lstAdd_pendreq:Pending Requests list full");
        return -1;
    }
    // The key is compared too: the same URL and subject with a new key make a separate entry.
    for (const auto& other : g_list)
        if (Matches(*other, url, subject, type, key)) {
            dc_log(5, "%s:Entry already in Pending Requests list", "lstAdd_pendreq");
            return 0;
        }
    request->url = url;
    request->proxy = proxy ? proxy : "";
    request->subject = subject ? subject : "";
    request->caId = caId ? caId : "";
    request->type = type;
    request->renew = renew;
    g_list.push_back(std::move(request));
    return 0;
}

void lstDel_pendreq(CMT_PENDREQ* request)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // Compares addresses only, so null or an unknown pointer removes nothing. Requests behind the
    // removed one move down one index.
    auto at = std::find_if(g_list.begin(), g_list.end(), [request](const auto& r) { return r.get() == request; });
    if (at != g_list.end())
        g_list.erase(at);
}

void lstCleanup_pendreq(int final)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (!g_present)
        return;
    if (g_list.empty())
        dc_log(5, "%s:Pending list is empty", "lstCleanup_pendreq");
    g_list.clear();
    if (final)
        g_present = false;
}

int lstCount_pendreqs()
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    return static_cast<int>(g_list.size());
}

CMT_PENDREQ* lstGet_pendreq(int index)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    if (index < 0 || index >= static_cast<int>(g_list.size()))
        return nullptr;
    return g_list[static_cast<size_t>(index)].get();
}

int findPendReq(int start, const char* url, const char* subject, uint32_t type, EVP_PKEY* key,
                CMT_PENDREQ** request)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    // A URL or a key is required; subject and type only narrow the search and are not enough
    // alone.
    if ((!url && !key) || !g_present)
        return -1;
    const int count = static_cast<int>(g_list.size());
    if (count == 0) {
        dc_log(5, "%s:Pending requests list is empty", "findPendReq");
        return -1;
    }
    if (start < 0 || start >= count) {
        dc_log(3, "%s:%d entries in pending request list, requested %d", "findPendReq", count, start);
        return -1;
    }
    for (int i = start; i < count; ++i)
        if (Matches(*g_list[static_cast<size_t>(i)], url, subject, type, key)) {
            dc_log(9, "%s:Match found for pending request", "findPendReq");
            if (request)
                *request = g_list[static_cast<size_t>(i)].get();
            // To find further matches, call again with this index plus 1; once that equals the
            // count, the range check above gives -1.
            return i;
        }
    return -1;
}
