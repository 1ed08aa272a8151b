#pragma once
// The HTTP object cache: for each URL fetched through RequestURLCached, the
// entity tag and last-modified time of its last 200 answer and the local
// file that holds that answer's body, so that the next request can be
// conditional and a 304 answer be served from the file.
//
// The index is one process-wide object, persisted as "httpcache.xml" in the
// application data folder. An entry is keyed by its body file path when it
// has one, else by its URL. Every operation holds the cache's lock, so the
// clients' threads may use the cache at once; no lock is held while a
// request is on the network.
#include "adaptor/http/httpcurl/HTTPMessage.h"
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"

#include <functional>

struct CachedObject {
    // The body file of this URL (the request's cache file path); may be empty.
    Utils::CStringW localPath;
    // The URL as requested.
    Utils::CStringW url;
    // The ETag header value of the last 200 answer, as received (quotes included).
    Utils::CStringW entityTag;
    // The Last-Modified time of that answer.
    Utils::CDateTime modifiedTime;
};

class CHTTPCache {
public:
    // Performs one request on the network and fills the response, as
    // CHTTPInterface::RequestURL does: the result code of the HTTP client
    // (0 success), the raw body kept in the response for a keep-raw request.
    using Transfer = std::function<int(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response)>;

    // A cache whose index file is the given path; the process uses the one
    // of GetInstance, tests their own.
    explicit CHTTPCache(const Utils::CStringW& indexPath);
    CHTTPCache(const CHTTPCache&) = delete;
    CHTTPCache& operator=(const CHTTPCache&) = delete;

    // The process-wide cache, its index file in the application data folder;
    // created on first use, destroyed at process exit.
    static CHTTPCache* GetInstance();

    // Finds the entry for the record and copies its four fields into the
    // record. With an empty localPath the entry is found by url; otherwise
    // by localPath, and its url must equal the record's. Exact comparisons.
    bool Lookup(CachedObject& record);
    // Does nothing when the record's modifiedTime is unset. Otherwise
    // overwrites the entry found as by Lookup (by localPath alone when the
    // record has one), or appends a copy, and saves the index file.
    void Store(const CachedObject& record);
    // Deletes the entry found as by Store, keeping the order of the others.
    // The index file is written only at the next save.
    void Remove(const CachedObject& record);

    // Reads the index file. A missing or unopenable file gives an empty,
    // loaded cache. A file without any element changes nothing and is read
    // again by the next operation. A damaged file loads the entries that
    // can still be read, with a log line.
    void Load();
    // Writes the index file through a temporary file that replaces it, so an
    // interrupted save leaves the old file whole. A failure is logged; the
    // entries in memory stay as they are.
    void Save();

    // The cached road of CHTTPInterface::RequestURLCached, for a request
    // whose use-cache flag is set (without it the transfer is called as it
    // is). transfer performs the network request (CHTTPInterface::RequestURL
    // with the caller's TLS choices).
    //  - A known entry makes the request conditional: If-Modified-Since with
    //    its time, If-None-Match with its entity tag when not empty.
    //  - A 304 for a known entry is answered from the request's cache file;
    //    when that file cannot be read, the entry is dropped and the request
    //    sent once more without conditions.
    //  - A complete 200 answer is written to the cache file (replaced whole)
    //    and its ETag and Last-Modified recorded, when it has a Last-Modified
    //    time; an answer that cannot be recorded drops the key's old entry,
    //    which no longer describes the file. A body that cannot be written
    //    records nothing and leaves the old file and entry as they were.
    //  - A failed transfer or any other status caches nothing.
    // Unless the caller keeps the raw body, the body is then decoded as
    // UTF-8 into m_sData and the raw body freed. Returns the transfer's
    // result.
    int RequestURLCached(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                         const Transfer& transfer);

private:
    // The index of the entry as Lookup (checkUrl) or Store/Remove find it;
    // -1 when none. The lock is held.
    int FindEntry(const CachedObject& record, bool checkUrl) const;
    void LoadIfNeeded();
    // Writes the entries to the index file. The lock is held.
    void WriteIndex();
    // Deletes the entry found as by Store; false when there is none.
    bool RemoveEntry(const CachedObject& record);
    // Deletes the entry found as by Store and saves the index file when
    // there was one.
    void Forget(const CachedObject& record);
    // The cached road; conditional: the cache's validators may be sent.
    int PerformCached(const Utils::CStringW& url, CHTTPRequest& request, CHTTPResponse& response,
                      const Transfer& transfer, bool conditional);
    // Writes a complete 200 answer to the request's cache file and records
    // its validators.
    void StoreAnswer(const Utils::CStringW& url, const CHTTPRequest& request, const CHTTPResponse& response);

    com::qelto::sip::ZHSyncLock m_lock;
    const Utils::CStringW m_indexPath;
    bool m_loaded = false;
    Utils::CArray<CachedObject> m_entries{10, 10};
};
