#include "agent/korp/ServiceDiscovery.h"

#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/net/DnsUtils.h"

#include <QMutex>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <poll.h>
#include <udns.h>

namespace {

constexpr int kQueryTimeoutSeconds = 2;
constexpr int kQueryTries = 2;
const char kServiceType[] = "_qelto-ep-config._tcp.";

DNSSDLibraryAdaptor* g_instance = nullptr;

QMutex& ServerLock()
{
    static QMutex lock;
    return lock;
}

QString& NameServer()
{
    static QString server;
    return server;
}

// "a.b.c.d:port" (or without the port: 53).
bool ParseServer(const QString& text, sockaddr_in& address)
{
    const int colon = text.lastIndexOf(':');
    const QString host = colon < 0 ? text : text.left(colon);
    bool ok = true;
    const int port = colon < 0 ? 53 : text.mid(colon + 1).toInt(&ok);
    address = sockaddr_in();
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    return ok && port > 0 && port < 65536 && inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) == 1;
}

QString Latin1(const char* text)
{
    return QString::fromLatin1(text ? text : "");
}

} // namespace

// One query's context: opened from the system's configuration (or the
// chosen server), waited on until the query is answered or timed out,
// freed with the object.
class ResolverContext {
public:
    enum Outcome { kOpen, kNoContext, kNoSocket };

    explicit ResolverContext(DNSSDLibraryAdaptor& owner) : m_ctx(CDnsUtils::NewSystemContext())
    {
        if (!m_ctx) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to initialize dns library.";
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to allocate dns request structure.";
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to initialize dns interface.";
            emit owner.KORPSDQueryReceivingCompleted(DNSSDLibraryAdaptor::kCritical, -1);
            m_outcome = kNoContext;
            return;
        }
        QString server;
        {
            QMutexLocker guard(&ServerLock());
            server = NameServer();
        }
        sockaddr_in address{};
        const bool own = !server.isEmpty() && ParseServer(server, address);
        if (own) {
            dns_add_serv(m_ctx, nullptr);
            dns_add_serv_s(m_ctx, reinterpret_cast<sockaddr*>(&address));
        }
        dns_set_opt(m_ctx, DNS_OPT_TIMEOUT, kQueryTimeoutSeconds);
        dns_set_opt(m_ctx, DNS_OPT_NTRIES, kQueryTries);
        if ((!server.isEmpty() && !own) || dns_open(m_ctx) < 0) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to initialize dns context.";
            dns_free(m_ctx);
            m_ctx = nullptr;
            emit owner.KORPSDQueryReceivingCompleted(DNSSDLibraryAdaptor::kCritical, -1);
            m_outcome = kNoSocket;
        }
    }
    ~ResolverContext()
    {
        if (m_ctx)
            dns_free(m_ctx);
    }
    ResolverContext(const ResolverContext&) = delete;
    ResolverContext& operator=(const ResolverContext&) = delete;

    Outcome outcome() const { return m_outcome; }
    dns_ctx* context() const { return m_ctx; }

    // Reads and dispatches answers until the context has no query left.
    void Wait()
    {
        int seconds = dns_timeouts(m_ctx, -1, 0);
        while (seconds > 0) {
            pollfd socket = {dns_sock(m_ctx), POLLIN, 0};
            const int ready = poll(&socket, 1, seconds * 1000);
            const time_t now = time(nullptr);
            if (ready > 0)
                dns_ioevent(m_ctx, now);
            seconds = dns_timeouts(m_ctx, -1, now);
        }
    }

private:
    dns_ctx* m_ctx;
    Outcome m_outcome = kOpen;
};

// The resolver's callbacks: they run on the thread that waits.
struct DNSSDLibraryAdaptor::Answers {
    static void Ptr(dns_ctx*, void* result, void* data)
    {
        WEQ_TRACE() << "Processing...";
        auto* self = static_cast<DNSSDLibraryAdaptor*>(data);
        auto* rr = static_cast<dns_rr_ptr*>(result);
        if (rr && rr->dnsptr_nrr > 0) {
            for (int i = 0; i < rr->dnsptr_nrr; ++i) {
                const QString name = Latin1(rr->dnsptr_ptr[i]);
                WEQ_TRACE() << "DNS PTR Record: " << name;
                self->m_ptr.append(name);
            }
            self->m_ptr.sort(Qt::CaseSensitive);
        } else {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << "No PTR responses from DNS PTR discovery or empty response.";
        }
        free(rr);
        if (g_instance == self)
            emit self->KORPSDPTRQueryReceivingCompleted(self->m_ptr.size());
    }

    static void Srv(dns_ctx*, void* result, void* data)
    {
        WEQ_TRACE() << "Processing...";
        auto* self = static_cast<DNSSDLibraryAdaptor*>(data);
        auto* rr = static_cast<dns_rr_srv*>(result);
        if (rr) {
            for (int i = 0; i < rr->dnssrv_nrr; ++i) {
                const dns_srv& srv = rr->dnssrv_srv[i];
                DNSSDSrvRecord record{srv.priority,
                                      srv.weight,
                                      srv.port,
                                      Latin1(srv.name),
                                      Latin1(rr->dnssrv_qname),
                                      Latin1(rr->dnssrv_cname),
                                      rr->dnssrv_ttl};
                WEQ_TRACE() << "DNS SRV Record: " << record.priority << " " << record.weight << " " << record.port
                            << " " << record.target << " " << record.queryName << " " << record.canonicalName << " "
                            << record.ttl;
                self->m_srv.append(record);
            }
        } else {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "No SRV responses from DNS SRV discovery.";
        }
        free(rr);
        Completed(self, self->m_srvAnswered, kSrv, "Processing of SRV done");
    }

    static void Txt(dns_ctx*, void* result, void* data)
    {
        WEQ_TRACE() << "Processing...";
        auto* self = static_cast<DNSSDLibraryAdaptor*>(data);
        auto* rr = static_cast<dns_rr_txt*>(result);
        if (rr) {
            for (int i = 0; i < rr->dnstxt_nrr; ++i) {
                const dns_txt& txt = rr->dnstxt_txt[i];
                const char* bytes = reinterpret_cast<const char*>(txt.txt);
                const QString text = QString::fromLatin1(bytes, static_cast<int>(strnlen(bytes, txt.len)));
                if (txt.len != text.size())
                    WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Lost info for TXT record.";
                DNSSDTxtRecord record{txt.len, text, Latin1(rr->dnstxt_qname), Latin1(rr->dnstxt_cname),
                                      rr->dnstxt_ttl};
                WEQ_TRACE() << "DNS TXT Record: " << record.length << " " << record.text << " " << record.queryName
                            << " " << record.canonicalName << " " << record.ttl;
                self->m_txt.append(record);
            }
        } else {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "No TXT responses from DNS TXT discovery.";
        }
        free(rr);
        Completed(self, self->m_txtAnswered, kTxt, "Processing of TXT done");
    }

    // Counts the answer; the last one of the series reports it.
    static void Completed(DNSSDLibraryAdaptor* self, int& answered, int type, const char* done)
    {
        ++answered;
        if (self->m_ptr.size() != answered)
            return;
        WEQ_TRACE() << done;
        if (g_instance == self)
            emit self->KORPSDQueryReceivingCompleted(type, answered);
    }
};

DNSSDLibraryAdaptor::DNSSDLibraryAdaptor()
{
    connect(this, &DNSSDLibraryAdaptor::KORPSDPTRQueryReceivingCompleted, this,
            &DNSSDLibraryAdaptor::onKORPSDPTRQueryReceivingCompleted);
}

DNSSDLibraryAdaptor* DNSSDLibraryAdaptor::Instance()
{
    if (!g_instance)
        g_instance = new DNSSDLibraryAdaptor;
    return g_instance;
}

void DNSSDLibraryAdaptor::Destroy()
{
    delete g_instance;
    g_instance = nullptr;
}

void DNSSDLibraryAdaptor::SetNameServer(const QString& server)
{
    QMutexLocker guard(&ServerLock());
    NameServer() = server;
}

void DNSSDLibraryAdaptor::SetObserver(QObject* observer)
{
    if (observer == m_observer)
        return;
    if (m_observer)
        disconnect(this, SIGNAL(KORPSDQueryReceivingCompleted(int, int)), m_observer,
                   SLOT(onKORPSDQueryReceivingCompleted(int, int)));
    m_observer = observer;
    if (observer)
        connect(this, SIGNAL(KORPSDQueryReceivingCompleted(int, int)), observer,
                SLOT(onKORPSDQueryReceivingCompleted(int, int)));
}

void DNSSDLibraryAdaptor::DNSPTRQuery(const QString& domain)
{
    WEQ_TRACE() << "ENTER.";
    ResolverContext resolver(*this);
    if (resolver.outcome() != ResolverContext::kOpen)
        return;
    m_ptr.clear();
    const QByteArray name = (QLatin1String(kServiceType) + domain).toLocal8Bit();
    WEQ_TRACE() << "Submit DNS PTR.";
    if (!dns_submit_p(resolver.context(), name.constData(), DNS_C_IN, DNS_T_PTR, DNS_NOSRCH, dns_parse_ptr,
                      Answers::Ptr, this)) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to set DNS PTR query.";
        return;
    }
    WEQ_TRACE() << "DNS PTR query was done.";
    resolver.Wait();
}

void DNSSDLibraryAdaptor::onKORPSDPTRQueryReceivingCompleted(int nSize)
{
    WEQ_TRACE() << "ENTER.";
    m_srvAnswered = 0;
    m_txtAnswered = 0;
    if (nSize <= 0) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "Unable to send dns SRV, TXT queries. Empty list after PTR DNS discovery";
    } else {
        DNSQuery(kSrv);
        DNSQuery(kTxt);
    }
    emit KORPSDQueryReceivingCompleted(kPtr, nSize);
}

void DNSSDLibraryAdaptor::DNSQuery(int type)
{
    WEQ_TRACE() << "ENTER.";
    if (m_ptr.isEmpty()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "Unable to send dns query (eType=" << type << "). Empty list after PTR DNS discovery";
        return;
    }
    for (int n = 0; n < m_ptr.size(); ++n) {
        ResolverContext resolver(*this);
        if (resolver.outcome() == ResolverContext::kNoContext)
            continue;
        if (resolver.outcome() == ResolverContext::kNoSocket)
            return;
        if (n == 0 && type == kSrv)
            m_srv.clear();
        if (n == 0 && type == kTxt)
            m_txt.clear();
        const QByteArray name = m_ptr.at(n).toLocal8Bit();
        dns_query* query = nullptr;
        if (type == kSrv) {
            WEQ_TRACE() << "Submit DNS SRV.";
            query = dns_submit_p(resolver.context(), name.constData(), DNS_C_IN, DNS_T_SRV, DNS_NOSRCH, dns_parse_srv,
                                 Answers::Srv, this);
            if (!query)
                WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to set dns SRV query.";
        } else if (type == kTxt) {
            WEQ_TRACE() << "Submit DNS TXT.";
            query = dns_submit_p(resolver.context(), name.constData(), DNS_C_IN, DNS_T_TXT, DNS_NOSRCH, dns_parse_txt,
                                 Answers::Txt, this);
            if (!query)
                WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to set dns TXT query.";
        }
        if (query) {
            WEQ_TRACE() << "DNS query was done (eType=" << type << ")";
            resolver.Wait();
        } else {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to set dns query (eType=" << type << ")";
        }
    }
}
