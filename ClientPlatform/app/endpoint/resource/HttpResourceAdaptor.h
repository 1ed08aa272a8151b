#pragma once
// Control::CHttpBaseResourceAdaptor: downloads over the adaptor's own HTTP
// client, kept in memory until they expire. CHttpResourceAdaptor serves
// "http://", CHttpsResourceAdaptor "https://"; each has its own client, cache,
// lock and clean timer.
//
// A download is bounded: the request time-out covers the whole transfer and
// a body above the size limit is refused. HTTPS servers are checked against
// the trusted certificates (the system's CA certificates while there are
// none).
//
// One lock guards the cache for the whole of a request, the transfer
// included, so requests through one adaptor run one at a time. The clean
// timer fires once, an hour after Initialize, on the default listener's
// thread ("tDefaultListener") and drops the expired downloads.
#include "adaptor/http/httpcurl/HTTPInterface.h"
#include "core/base/ZHSyncLock.h"
#include "endpoint/resource/IResourceAdaptor.h"
#include "endpoint/resource/Resource.h"
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Control {

class CHttpBaseResourceAdaptor : public IResourceAdaptor {
public:
    static constexpr int32_t kConnectTimeoutSeconds = 30;
    static constexpr unsigned kCleanTimerMs = 3600000;
    static constexpr int32_t kDefaultMaxDownloadBytes = 8 * 1024 * 1024;

    explicit CHttpBaseResourceAdaptor(const Utils::CStringW& scheme);
    ~CHttpBaseResourceAdaptor() override;

    // Starts the clean timer; false, starting nothing, while the cache
    // lifetime or the clean setting is 0.
    bool Initialize() override;
    // Drops every download.
    bool Terminate() override;
    // A GET of the URL (Request with "GET" and no text).
    CResource* GetResource(Utils::CStringW url, bool refresh) override;

    // method "GET" or "POST"; a GET sends a non-empty text as the query
    // ("?" and the text after the URL), a POST as its body. A GET is served
    // from the cache while its download (stored under the URL as sent) has
    // not expired and refresh is not set; a POST is always sent and replaces
    // the download stored under its URL. Only a 200 with a body of at least
    // one byte is kept. The download belongs to the adaptor; null on any
    // failure (logged).
    CResource* Request(Utils::CStringW url, const Utils::CStringW& method, const Utils::CStringW& text, bool refresh);

    // Seconds for the whole transfer; 0 or less: no limit of the adaptor's.
    void SetRequestTimeout(int32_t seconds) { m_nRequestTimeout = seconds; }
    // Minutes a download is served from memory; a refreshed download expires
    // at once.
    void SetCacheLifetime(int32_t minutes) { m_nCacheLifetime = minutes; }
    // Any value but 0 lets Initialize start the clean timer.
    void SetCleanSetting(int32_t value) { m_nCleanSetting = value; }
    // The largest body kept, in bytes (8 MiB by default).
    void SetMaxDownloadSize(int32_t bytes) { m_nMaxDownloadSize = bytes; }
    // The clean timer's delay; tests shorten it before Initialize.
    void SetCleanTimerDelay(unsigned milliseconds) { m_nCleanTimerMs = milliseconds; }

    // Drops every download whose expiry time has passed.
    void CleanCache(); // NOLINT(bugprone-virtual-near-miss): not ClearCache, which leaves downloads alone
    // The index of the download stored under that URL, or -1.
    int FindCached(const Utils::CStringW& url);

private:
    // The transfer; the new download, stored, or null.
    CResource* Download(const Utils::CStringW& url, const Utils::CStringW& method, const Utils::CStringW& text,
                        bool refresh);

    std::unique_ptr<CHTTPInterface, void (*)(CHTTPInterface*)> m_pHttp;
    std::vector<std::unique_ptr<CHttpResource>> m_cache;
    com::qelto::sip::ZHSyncLock m_lock;
    int32_t m_nRequestTimeout = 15;
    int32_t m_nCacheLifetime = 0;
    int32_t m_nCleanSetting = 0;
    int32_t m_nMaxDownloadSize = kDefaultMaxDownloadBytes;
    unsigned m_nCleanTimerMs = kCleanTimerMs;
    // Declared last, so destroyed first: its destruction waits for a clean
    // running on the listener's thread, while the cache and lock still exist.
    Msg::CTimerMessage m_cleanTimer;
};

class CHttpResourceAdaptor : public CHttpBaseResourceAdaptor {
public:
    CHttpResourceAdaptor() : CHttpBaseResourceAdaptor(L"http://") {}
};

class CHttpsResourceAdaptor : public CHttpBaseResourceAdaptor {
public:
    CHttpsResourceAdaptor() : CHttpBaseResourceAdaptor(L"https://") {}
};

} // namespace Control
