// The device-services client's sign-in: the login request with the user's
// credentials, the server's challenge and the evaluation of its first
// reply (the settings file, or the way into single sign-on).
#include "agent/korp/KorpClient.h"

#include "agent/korp/KorpReplies.h"
#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/net/CurlNetworkAccess.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr int kBodyLogLimit = 3000;

bool IsHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Checks that the text looks like settings: each line must begin with one of the words, and one
// line that does not rejects the whole text. The match is case-sensitive and by prefix, so
// "ADDRESS x" passes through ADD while "add x" fails.
bool KorpClient::IsValidSettingsText(const QString& text)
{
    if (text.isEmpty())
        return false;
    static const char* const kWords[] = {"SET", "ADD", "GET", "GOTO", "IF", "#"};
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        bool known = false;
        for (const char* word : kWords)
            known = known || trimmed.startsWith(QLatin1String(word));
        if (!known)
            return false;
    }
    return true;
}

// Broader than m_authMode alone. LoginToKORP picks kSingleSignOn only if preferredAuth is exactly
// bearer; an address with that word elsewhere stays kBasic, yet a refusal may still lead it into
// single sign-on.
bool KorpClient::IsSingleSignOn() const
{
    return m_authMode == kSingleSignOn ||
           (m_authMode == kBasic && !m_serverUrl.isEmpty() && m_serverUrl.contains(QLatin1String("bearer")));
}

// Keeps the user, password, address and mode in members, where ContinueKORPLogin and setAuth find
// them. Empty values are logged but do not stop the request.
void KorpClient::LoginToKORP(const QString& user, const QString& password, const QString& url)
{
    WEQ_TRACE() << "Enter";
    // Downloads still pending from an earlier sign-in must not hold back this one.
    m_downloadFlags = 0;
    if (user.isEmpty())
        WEQ_TRACE().SetLevel(KorpSettings::kLogWarning) << "User name is empty!";
    if (password.isEmpty())
        WEQ_TRACE().SetLevel(KorpSettings::kLogWarning) << "User password is empty!";
    if (url.isEmpty())
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "KORP Url is empty!";
    m_user = user;
    m_password = password;
    m_serverUrl = url;
    const QUrlQuery query{QUrl(url)};
    m_authMode =
        query.queryItemValue(QStringLiteral("preferredAuth")) == QLatin1String("bearer") ? kSingleSignOn : kBasic;
    PerformKORPLoginRequest();
}

// Sends the login request again with the values LoginToKORP kept. It leaves m_credentialsRequested
// alone, since setAuth needs it to answer the next challenge in single sign-on mode.
void KorpClient::ContinueKORPLogin()
{
    m_downloadFlags = 0;
    PerformKORPLoginRequest();
}

void KorpClient::PerformKORPLoginRequest()
{
    const QUrl url(m_serverUrl);
    WEQ_TRACE() << "Performing KORP Login Request with: " << KorpSettings::LoggedUrl(url);
    QNetworkRequest request(url);
    // The credentials go only over an encrypted connection: the address
    // may come from unauthenticated DNS records.
    const bool withCredentials = !m_user.isEmpty() || !m_password.isEmpty();
    if (withCredentials && IsHttps(url)) {
        // Sent with the first request, without waiting for a challenge.
        request.setRawHeader("Authorization", "Basic " + (m_user + ':' + m_password).toUtf8().toBase64());
    } else if (withCredentials) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogWarning)
            << "The user name and password are not sent to a server without https: " << KorpSettings::LoggedUrl(url);
    }
    // Each attempt gets a new network manager, so setAuth is connected once to it and nothing is
    // carried over from the manager of the attempt before.
    ResetNetwork();
    m_network = new CurlNetworkAccess(this);
    m_authAttempts = 0;
    connect(m_network, &QNetworkAccessManager::authenticationRequired, this, &KorpClient::setAuth);
    QNetworkReply* reply = KorpReplies::Get(m_network, request, KorpSettings::kMaxSettingsBytes);
    ConfigureKORPNetworkReply(reply);
    connect(reply, &QNetworkReply::finished, this, &KorpClient::processKORPinitialReply);
    StartReplyTimer(reply);
}

// Answers the first challenge of an attempt and takes a second one as a refusal of the
// credentials, which ends the sign-in. m_authAttempts is set to 0 for each login request.
void KorpClient::setAuth(QNetworkReply* reply, QAuthenticator* authenticator)
{
    ++m_authAttempts;
    if (m_authAttempts <= 1) {
        // In single sign-on mode the credentials are given only after processKORPinitialReply has
        // asked the user for them, and the request is used up by one answer.
        if (m_authMode == kBasic || (m_authMode == kSingleSignOn && m_credentialsRequested)) {
            if (IsHttps(reply->url())) {
                authenticator->setUser(m_user);
                authenticator->setPassword(m_password);
            }
            m_credentialsRequested = false;
        }
        return;
    }
    // The timer and the connections go before abort(), or the finished signal would run
    // processKORPinitialReply and report a second end. The network is reset once the reply is done
    // with.
    delete m_replyTimer;
    m_replyTimer = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    ResetNetwork();
    emit LoginToKORPBasic_Finished(KORPAdaptorError(kRefused));
}

// Checks the body and hands it on as the new settings. On failure m_settingsFile is empty and
// result is kInvalidFile; the callers pass result on to the end of the sign-in.
void KorpClient::DeliverSettings(const QByteArray& body, int& result)
{
    m_settingsFile = body;
    if (!IsValidSettingsText(QString::fromUtf8(body))) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "Failed to retrieve settings from KORP. File has wrong format or empty";
        m_settingsFile.clear();
        result = kInvalidFile;
        return;
    }
    m_localSettings.clear();
    // Comes before configFileReceived and passes a pointer, so a directly connected receiver can
    // fill m_localSettings before the new settings go out.
    emit SaveKORPLocalSettings(&m_localSettings);
    // Marks the time in which receivers of the signal run. Afterwards this flag alone is taken
    // back, so downloads that a receiver starts meanwhile keep their pending flags.
    m_downloadFlags |= kDeliveringSettings;
    emit configFileReceived(m_settingsFile);
    m_downloadFlags &= ~unsigned(kDeliveringSettings);
    result = kOk;
}

// Sorts the first reply by its error and the sign-in mode. Where StartSingleSignOn takes over,
// handled keeps FinishKORPLogin from being called, because the sign-in then ends in the later
// handlers.
void KorpClient::processKORPinitialReply()
{
    QNetworkReply* reply = TakeTimedReply();
    if (!reply)
        return;
    const int e = ConvertToKORPErrorType(reply->error());
    WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
        << " processKORPinitialReply : " << e << " from " << KorpSettings::LoggedUrl(reply->url());
    bool handled = false;
    int result = e;
    if (m_authMode == kBasic && e == kOk) {
        DeliverSettings(BoundedReply::Body(reply), result);
        if (result == kOk)
            WEQ_TRACE().SetLevel(KorpSettings::kLogInfo) << " Settings retrieved from KORP";
    } else if (e == kRefused && IsSingleSignOn()) {
        // Only a 401 leads further. With a Location header, that header is the authorize address
        // for single sign-on; without one, the user is asked for credentials.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString location = QString::fromUtf8(reply->rawHeader("Location"));
        if (status != 401) {
            result = kRefused;
        } else if (!location.isEmpty()) {
            handled = StartSingleSignOn(location);
            if (!handled)
                result = kInvalidRedirect;
        } else {
            // Lets setAuth answer the challenge of the next request, once the user has entered a
            // name and password.
            m_credentialsRequested = true;
            emit SwitchToKORPWindowThree();
            result = kCredentialsWanted;
        }
    } else if (e == kOk && m_authMode == kSingleSignOn) {
        // A server that answers with success though no credentials were given has not asked for a
        // sign-in, so its body is not taken as settings.
        if (m_user.isEmpty() && m_password.isEmpty()) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
                << "Non-KORP server accessed: " << KorpSettings::LoggedUrl(reply->url());
            result = kFailed;
        } else if (!m_user.isEmpty() && !m_password.isEmpty()) {
            DeliverSettings(BoundedReply::Body(reply), result);
        }
    } else if (e != kOk) {
        // The limit counts bytes, because the body is cut before it is decoded.
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "Failed to retrieve settings from KORP. Reply content "
            << QString::fromUtf8(BoundedReply::Body(reply).left(kBodyLogLimit));
    }
    reply->deleteLater();
    if (!handled)
        FinishKORPLogin(result);
}
