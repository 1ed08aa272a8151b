// The device-services client's downloads: greetings, certificates and the
// lock-manager file of at most 32 MiB each, saved under the last segment of
// their URL in their folder, reported to the settings module. Certificate
// and lock-manager downloads hold back the end of the sign-in until they
// are done.
#include "agent/korp/KorpClient.h"

#include "agent/korp/KorpReplies.h"
#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/net/CurlNetworkAccess.h"
#include "agent/settings/korp/KorpCertificates.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/korp/KorpSettings.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// The values double as indexes into kFailedTexts and kSaveTexts, as keys of m_folders and as the
// eKORPDownloadFileType sent with the failure signal. A new kind needs its number to fit all four.
enum Kind { kGreeting = 0, kCertificate = 1, kLockManager = 2 };

const char* const kFailedTexts[] = {"Failed to download greetings file from KORP ",
                                    "Failed to download certificate file from KORP ",
                                    "Failed to download LockManager file from KORP "};
const char* const kSaveTexts[] = {"Cannot save greetings file from KORP ",
                                  "Failed to download certificate file from KORP ",
                                  "Cannot save LockManager file from KORP "};

// The file name a reply is saved under: its URL's last path segment,
// decoded; empty when it would not name a plain file in the folder.
QString SafeFileName(const QUrl& url)
{
    // The segment is cut from the path while it is still encoded, so an encoded slash does not
    // count as a separator. For example, a path ending in /a%2Fb.txt gives the segment a%2Fb.txt,
    // which decodes to a/b.txt and is turned down below. Decoding first would have cut it to
    // b.txt.
    const QString path = url.path(QUrl::FullyEncoded);
    const QString name = QUrl::fromPercentEncoding(path.mid(path.lastIndexOf('/') + 1).toUtf8());
    // A path that ends in a slash has an empty last segment and comes out empty too. SaveDownload
    // takes an empty result as a failure to save.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains('/') ||
        name.contains('\\') || name.contains(QChar(0)))
        return QString();
    return name;
}

// Keeps the order and the blanks: a download that failed or could not be saved stays in the list
// as an empty string at its position.
std::vector<std::string> NameList(const QStringList& names)
{
    std::vector<std::string> list;
    for (const QString& name : names)
        list.push_back(name.toStdString());
    return list;
}

} // namespace

// Sends one GET and gives it two possible ends, the finished signal or the timeout, each of which
// settles the download. The kind picks the network manager, the budget, the TLS handling and the
// handler. Callers record the URL before they call this, because both ends look the download up by
// it.
void KorpClient::StartDownload(const QString& url, int kind)
{
    // Lock rules never ride on an ignored TLS error; trust anchors only on
    // the administrator's setting, never on a user's acceptance. Neither
    // goes over a connection whose handshake a user's acceptance let pass:
    // they have a network access manager (and connections) of their own.
    if (!m_trustNetwork)
        m_trustNetwork = new CurlNetworkAccess(this);
    QNetworkAccessManager* network = kind == kGreeting ? Network() : m_trustNetwork;
    // Aborted, a download refused ends as a failed one.
    QNetworkReply* reply = KorpReplies::Get(
        network, QNetworkRequest(QUrl(url)), KorpSettings::kMaxDownloadBytes,
        [this](QNetworkReply* refused, BoundedReply::Refusal why) { onDownloadRefused(refused, why); },
        kind == kGreeting ? m_greetings.budget : nullptr);
    // Greetings pass true and certificates false, while a lock-manager reply is not configured at
    // all.
    if (kind != kLockManager)
        ConfigureKORPNetworkReply(reply, kind != kCertificate);
    // The timer is a child of the reply, so it goes when the reply is deleted and cannot fire for
    // a reply that no longer exists.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, reply, kind] { onDownloadTimedOut(reply, kind); });
    timer->start(Scaled(KorpSettings::kReplyMs));
    // With this object as the receiver, reply->disconnect(this) in onDownloadTimedOut also removes
    // this handler.
    connect(reply, &QNetworkReply::finished, this, [this, reply, kind] {
        if (kind == kLockManager)
            onLockManagerReply(reply);
        else
            onDownloadReply(reply, kind);
    });
}

// Starts a new list and drops the state of the former one. A late reply of the former list is
// matched against the new entries by its URL; if it is not among them, it is logged and signalled
// as failed.
void KorpClient::DownloadGreetingsFiles(const QStringList& urls)
{
    m_greetings = Downloads();
    // Each list gets a counter of its own, shared by its replies. Four files at the full 32 MiB
    // use up the 128 MiB, even though each of them is within its own bound.
    m_greetings.budget = std::make_shared<qint64>(KorpSettings::kMaxGreetingsBytes);
    for (const QString& url : urls) {
        if (!QUrl(url).isValid())
            continue;
        // The entry is stored in the form QUrl writes, because the handlers compare it with
        // reply->url().toString(). Entries and done grow together, so one index serves both; an
        // invalid URL gets a place in neither.
        m_greetings.entries.append(QUrl(url).toString());
        m_greetings.done.append(false);
        StartDownload(url, kGreeting);
    }
}

// The kind here is not the Kind of StartDownload: any value but 0 sets m_identityCertificate,
// which goes to the settings module as 1 when the list is complete.
void KorpClient::DownloadCertFiles(const QStringList& urls, int kind)
{
    m_certs = Downloads();
    m_identityCertificate = kind != 0;
    for (const QString& url : urls) {
        if (!QUrl(url).isValid())
            continue;
        // Set only for a valid URL, so a list without one does not hold back the sign-in.
        m_downloadFlags |= kCertsPending;
        m_certs.entries.append(QUrl(url).toString());
        m_certs.done.append(false);
        StartDownload(url, kCertificate);
    }
}

// m_lockManagerUrl holds the URL until the reply is handled, and after that the saved file's name,
// or nothing on failure. The pending flag is set before the request goes out, because
// onLockManagerReply drops a reply that finds it unset.
void KorpClient::DownloadLockManagerFile(const QString& url)
{
    m_lockManagerUrl = QUrl(url).toString();
    m_downloadFlags |= kLockPending;
    StartDownload(url, kLockManager);
}

// Writes the reply's body into the folder of its kind. The handlers pass the list entry or
// m_lockManagerUrl as savedName, so this call replaces the URL there with the file name. It is
// cleared first, and stays empty if the name is refused or the folder or file cannot be written.
bool KorpClient::SaveDownload(QNetworkReply* reply, int kind, QString& savedName)
{
    savedName.clear();
    const QString name = SafeFileName(reply->url());
    const QString folder = m_folders.value(kind);
    if (!name.isEmpty() && QDir().mkpath(folder)) {
        QFile file(QDir(folder).filePath(name));
        // An existing file of the same name is replaced. An empty body writes 0 bytes and still
        // counts as saved.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(BoundedReply::Body(reply)) >= 0) {
            savedName = name;
            return true;
        }
    }
    WEQ_TRACE().SetLevel(KorpSettings::kLogError) << kSaveTexts[kind] << KorpSettings::LoggedUrl(reply->url());
    return false;
}

// Settles one greeting or certificate by turning its entry from a URL into a file name or a blank.
// This also lets a list hold the same URL twice: the first reply finds index 0 and overwrites it,
// so the second reply finds index 1.
void KorpClient::onDownloadReply(QNetworkReply* reply, int kind)
{
    Downloads& list = kind == kGreeting ? m_greetings : m_certs;
    const QString url = reply->url().toString();
    const int i = list.entries.indexOf(url);
    if (i < 0 || list.done.value(i)) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << kFailedTexts[kind] << KorpSettings::LoggedUrl(reply->url());
        emit KORPFileDownloadFailed(eKORPDownloadFileType(kind), SafeFileName(reply->url()));
    } else {
        list.done[i] = true;
        if (ConvertToKORPErrorType(reply->error()) != 0) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << kFailedTexts[kind] << KorpSettings::LoggedUrl(reply->url());
            emit KORPFileDownloadFailed(eKORPDownloadFileType(kind), SafeFileName(reply->url()));
            list.entries[i].clear();
        } else {
            SaveDownload(reply, kind, list.entries[i]);
        }
        if (kind == kGreeting && list.AllDone())
            WEQConfigurationModule::onKORPGreetingsFilesDownloaded(NameList(list.entries));
    }
    if (kind == kCertificate)
        CheckCertDownloadsFinished();
    reply->deleteLater();
}

// Called after each certificate's end, but it acts only when the last one is settled. The flag is
// cleared before FinishKORPLogin, so that the end of the sign-in no longer finds certificates
// pending, and a further call returns at once.
void KorpClient::CheckCertDownloadsFinished()
{
    if (!(m_downloadFlags & kCertsPending) || !m_certs.AllDone())
        return;
    WEQConfigurationModule::onKORPCertFilesDownloaded(NameList(m_certs.entries), m_identityCertificate ? 1 : 0);
    m_downloadFlags &= ~unsigned(kCertsPending);
    FinishKORPLogin(0);
}

// A reply counts only while its flag is pending. LoginToKORP and ContinueKORPLogin set all flags
// to 0, so a reply from before a new sign-in is deleted without a report.
void KorpClient::onLockManagerReply(QNetworkReply* reply)
{
    if (!(m_downloadFlags & kLockPending)) {
        reply->deleteLater();
        return;
    }
    m_downloadFlags &= ~unsigned(kLockPending);
    // Set while the file is saved and reported, and cleared before FinishKORPLogin is called.
    m_downloadFlags |= kLockReplying;
    if (!m_lockManagerUrl.contains(reply->url().toString())) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << kFailedTexts[kLockManager] << KorpSettings::LoggedUrl(reply->url());
        emit KORPFileDownloadFailed(eKORPDownloadFileType(kLockManager), SafeFileName(reply->url()));
    } else {
        m_lockManagerReplied = true;
        if (ConvertToKORPErrorType(reply->error()) != 0) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << kFailedTexts[kLockManager] << KorpSettings::LoggedUrl(reply->url());
            emit KORPFileDownloadFailed(eKORPDownloadFileType(kLockManager), SafeFileName(reply->url()));
            // The settings module then gets an empty name, just as it does after a timeout.
            m_lockManagerUrl.clear();
        } else {
            SaveDownload(reply, kLockManager, m_lockManagerUrl);
        }
    }
    if (m_lockManagerReplied)
        WEQConfigurationModule::onKORPLockManagerFileChanged(m_lockManagerUrl.toStdString());
    m_downloadFlags &= ~unsigned(kLockReplying);
    FinishKORPLogin(0);
    reply->deleteLater();
}

// Writes the reason and leaves the list alone. The finished handler settles the entry; if it were
// cleared here, that handler would no longer find it by its URL.
void KorpClient::onDownloadRefused(QNetworkReply* reply, BoundedReply::Refusal why)
{
    const char* text = why == BoundedReply::TooLarge     ? "The file is larger than a download may be: "
                       : why == BoundedReply::OverBudget ? "The files of the list are larger than a list may be: "
                                                         : "The file came compressed, which was not asked for: ";
    WEQ_TRACE().SetLevel(KorpSettings::kLogError) << text << KorpSettings::LoggedUrl(reply->url());
}

// Does the work of the finished handler for a reply that took too long: it settles the entry,
// reports a completed list and lets the sign-in go on.
void KorpClient::onDownloadTimedOut(QNetworkReply* reply, int kind)
{
    WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
        << " The response was not received in time : " << KorpSettings::LoggedUrl(reply->url());
    // Must come before abort(), which makes the reply finish. Still connected, the finished
    // handler would run for an entry already cleared here and signal the failure a second time.
    reply->disconnect(this);
    const QString url = reply->url().toString();
    if (kind == kLockManager) {
        // Without the flag, a newer sign-in has begun and must not be ended by this old request.
        if (m_downloadFlags & kLockPending) {
            WEQConfigurationModule::onKORPLockManagerFileChanged(std::string());
            m_downloadFlags &= ~unsigned(kLockPending);
            FinishKORPLogin(0);
        }
    } else {
        Downloads& list = kind == kGreeting ? m_greetings : m_certs;
        const int i = list.entries.indexOf(url);
        if (i >= 0) {
            list.done[i] = true;
            list.entries[i].clear();
        }
        // A reply that is not on the present list has changed nothing, so it must not report that
        // list again.
        if (kind == kGreeting && i >= 0 && list.AllDone())
            WEQConfigurationModule::onKORPGreetingsFilesDownloaded(NameList(list.entries));
        if (kind == kCertificate)
            CheckCertDownloadsFinished();
    }
    emit KORPFileDownloadFailed(eKORPDownloadFileType(kind), SafeFileName(reply->url()));
    reply->abort();
    reply->deleteLater();
}
