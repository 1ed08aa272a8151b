// The device-services client's discovery: the e-mail's domain through
// DNS-SD, and the URL of a discovered service from its SRV and TXT records.
#include "agent/korp/KorpClient.h"

#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"

#include <QRegularExpression>
#include <QThread>

namespace {

enum DiscoveryResult {
    kOtherReport = 0,
    kFound = 1,
    kEmptyAddress = 2,
    kInvalidAddress = 3,
    kNoPtr = 5,
    kNoSrv = 6,
    kNoTxt = 7,
    kCriticalFailure = 8,
};

// The address, trimmed and lower-cased, in the form name@domain.tld with
// a top-level domain of 2 to 4 letters.
bool IsAcceptableAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,4}\\z"));
    return pattern.match(address.trimmed().toLower()).hasMatch();
}

// The TXT text's "proto=" and "path=" pairs, also where no comma separates
// them: each element is split before a keyword that does not start it.
QStringList TxtPairs(const QString& text)
{
    QStringList pairs;
    for (QString rest : text.split(',')) {
        for (;;) {
            const int proto = rest.indexOf(QLatin1String("proto"), 1);
            const int path = rest.indexOf(QLatin1String("path"), 1);
            const int cut = proto > 0 ? proto : path;
            if (cut <= 0)
                break;
            pairs.append(rest.left(cut));
            rest = rest.mid(cut);
        }
        pairs.append(rest);
    }
    return pairs;
}

QString ValueOf(const QString& pair)
{
    const int equals = pair.indexOf('=');
    return equals < 0 ? pair : pair.mid(equals + 1);
}

} // namespace

int KorpClient::KORPDNSSDQuery(const QString& address)
{
    WEQ_TRACE() << "Enter";
    int result = address.isEmpty() ? kEmptyAddress : IsAcceptableAddress(address) ? 0 : kInvalidAddress;
    m_serviceNames.clear();
    m_srv.clear();
    m_txt.clear();
    if (result != 0) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "DNS look up failed: invalid e-mail " << address;
        emit KORPDNSSDQuery_Finished(KORPDNSSDResult(result), QStringList());
        return 0;
    }
    DNSSDLibraryAdaptor* service = DNSSDLibraryAdaptor::Instance();
    service->SetObserver(this);
    // The PTR query blocks: it runs on a thread of its own, which ends and
    // goes with it.
    const QString domain = address.mid(address.indexOf('@') + 1);
    QThread* thread = QThread::create([service, domain] { service->DNSPTRQuery(domain); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return 0;
}

void KorpClient::onKORPSDQueryReceivingCompleted(int nQueryType, int nSize)
{
    WEQ_TRACE() << "Enter";
    DNSSDLibraryAdaptor* service = DNSSDLibraryAdaptor::Instance();
    int result = kOtherReport;
    QStringList names;
    switch (nQueryType) {
    case DNSSDLibraryAdaptor::kPtr:
        if (nSize > 0) {
            m_serviceNames = service->GetPTRRecords();
            names = m_serviceNames;
            result = kFound;
        } else {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "DNS look up failed: PRT req is empty";
            result = kNoPtr;
        }
        break;
    case DNSSDLibraryAdaptor::kSrv:
        if (nSize <= 0) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "DNS look up failed: SRV discovery failed";
            result = kNoSrv;
        } else {
            m_srv = service->GetSRVRecords();
            result = kFound;
        }
        break;
    case DNSSDLibraryAdaptor::kTxt:
        if (nSize <= 0) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "DNS look up failed: TXT discovery failed";
            result = kNoTxt;
        } else {
            m_txt = service->GetTXTRecords();
            result = kFound;
        }
        break;
    case DNSSDLibraryAdaptor::kCritical:
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "DNS look up failed: critical error";
        result = kCriticalFailure;
        break;
    default:
        break;
    }
    emit KORPDNSSDQuery_Finished(KORPDNSSDResult(result), names);
}

int KorpClient::KORPDNSSDGetUrlFromQueryResult(const QString& serviceName)
{
    WEQ_TRACE() << "Enter";
    QString url;
    for (const QString& name : m_serviceNames) {
        if (!name.contains(serviceName + '.', Qt::CaseInsensitive))
            continue;
        WEQ_TRACE() << "Try to get URL from DNS query result";
        url = UrlFromRecords(name, m_srv, m_txt);
        if (url.isEmpty())
            emit LoginToKORPBasic_Finished(KORPAdaptorError(kNoServiceUrl));
        else
            m_serverUrl = url;
        break;
    }
    emit KORPDNSSDGetUrlFromQueryResult_Finished(url);
    return 0;
}

QString KorpClient::UrlFromRecords(const QString& serviceName, const QVector<DNSSDSrvRecord>& srv,
                                   const QVector<DNSSDTxtRecord>& txt)
{
    QString scheme;
    QString path;
    for (const DNSSDTxtRecord& record : txt) {
        if (record.queryName != serviceName)
            continue;
        for (const QString& pair : TxtPairs(record.text)) {
            if (pair.contains(QLatin1String("proto")))
                scheme = ValueOf(pair);
            else if (pair.contains(QLatin1String("path")))
                path = ValueOf(pair);
        }
        break;
    }
    QString host;
    int port = 0;
    for (const DNSSDSrvRecord& record : srv) {
        if (record.queryName == serviceName) {
            host = record.target;
            port = record.port;
            break;
        }
    }
    if (host.isEmpty()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "The Host name is not received from DNS service record, unable to continue "
               "with this service, please try another one";
        return QString();
    }
    if (path.isEmpty())
        WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
            << "The URL path is empty for selected service, the server configuration might "
               "be incorrect or unable to receive TXT response. Try to use hostname only to "
               "get the service";
    if (scheme.isEmpty()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "The URL scheme is not mentioned in DNS service record, the server "
               "configuration might be incorrect or unable to receive TXT response. Use "
               "the default protocol: https";
        scheme = QStringLiteral("https");
    }
    QString url = scheme + QStringLiteral("://") + host;
    if (port >= 1 && port <= 65535)
        url += ':' + QString::number(port);
    return url + path;
}
