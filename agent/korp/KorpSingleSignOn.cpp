// The device-services single sign-on: the authorize URL with a request id
// drawn from the system's random source, the browser's callback, the
// token request, the resource list (the session-management URL) and the
// settings file with the bearer token; or, with a stored refresh token,
// the recovery of the earlier session without a browser.
#include "agent/korp/KorpClient.h"

#include "agent/korp/KorpReplies.h"
#include "agent/korp/KorpSettings.h"
#include "agent/korp/OAuth2Parser.h"
#include "agent/main/logger/trace/Trace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// bounded(9999) gives 0 to 9998, and with 1 added the ids run from 1 to 9999. They can therefore
// not meet -1, which stands for no open request.
constexpr int kMaxRequestId = 9999;

// Looks at whether the keys are there, not at their values. A lifetime that is not a number passes
// here and becomes 0 in toInt().
bool HasTokenKeys(const QMap<int, QString>& values)
{
    for (int key : {COauth2Parser::kAccessToken, COauth2Parser::kExpiresIn, COauth2Parser::kRefreshToken,
                    COauth2Parser::kRefreshExpiresIn, COauth2Parser::kSessionState})
        if (!values.contains(key))
            return false;
    return true;
}

QNetworkRequest BearerRequest(const QString& url, const TokenInfo& token)
{
    QNetworkRequest request(QUrl::fromUserInput(url));
    request.setRawHeader("Authorization", "Bearer " + token.accessToken.toUtf8());
    return request;
}

// A reply without an HTTP status gives 0 and so fails the comparisons with 200.
int Status(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// Begins single sign-on from the Location of the server's 401. False means that the address is not
// a usable authorize address, and the caller ends the sign-in with kInvalidRedirect; true means
// that the flow is under way and its own handlers will end it.
bool KorpClient::StartSingleSignOn(const QString& location)
{
    COauth2Parser& parser = COauth2Parser::Instance();
    const QMap<int, QString> tags = parser.ParseUrl(location);
    if (parser.GetCommand(location) != COauth2Parser::kAuthorize || !tags.contains(COauth2Parser::kRedirectUri)) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "SAML KORP auth URL in invalid " << KorpSettings::LoggedUrl(QUrl(location));
        return false;
    }
    // What stands before the authorize command is the base for the rest of the flow: the token
    // command and "configurations" are appended to it, and the resources are read from the base
    // itself.
    m_oauthBase = location.left(location.indexOf(parser.GetCommandName(COauth2Parser::kAuthorize)));
    // Built even if a stored token is tried first, because onKORPOAuthSessionRecoveryFailed opens
    // this URL without building it again.
    m_authorizeUrl = CreateKORPReqID(tags.value(COauth2Parser::kRedirectUri));
    // A stored token skips the browser for now. Its server address is set to the base of this
    // sign-in, and the outcome arrives in one of the two recovery handlers below.
    if (std::shared_ptr<TokenInfo> stored = KORPTokenHandler::readTokenFromStorage()) {
        stored->serverUrl = QUrl(m_oauthBase);
        m_token.useNewToken(*stored);
    } else {
        StartSAMLAuthentication();
    }
    return true;
}

// Draws a new id into m_requestId and returns the whole authorize URL, with the id inside the
// callback address. m_oauthBase must be set before this is called.
QString KorpClient::CreateKORPReqID(const QString& redirectUri)
{
    const bool desktopBrowser = KorpSettings::Flag(KorpSettings::kDesktopBrowser);
    const QString clientId = KorpSettings::Text(KorpSettings::kClientId);
    // An id still open is replaced, so a callback that carries the old one will be turned down.
    if (m_requestId != -1)
        WEQ_TRACE().SetLevel(KorpSettings::kLogInfo) << "Overriding KORP Request ID : " << m_requestId;
    // A guessable id would let any local page fire a callback of its own.
    m_requestId = 1 + static_cast<int>(QRandomGenerator::system()->bounded(kMaxRequestId));
    const QString path = QStringLiteral("/callback/korpReqID_") + QString::number(m_requestId);
    // onOAuthCallbackReceived tests for these two forms of address, so a change here needs the
    // same change there.
    const QString callback =
        desktopBrowser ? QStringLiteral("qelto-agent-call://korp") + path : QStringLiteral("custom://127.0.0.1") + path;
    COauth2Parser& parser = COauth2Parser::Instance();
    // The parser is one shared instance that collects the URL step by step. SetUrl starts it off,
    // and nothing else may use it before Url() is read.
    parser.SetUrl(m_oauthBase);
    parser.AddCmdHeader(COauth2Parser::kAuthorize);
    parser.AddTag(COauth2Parser::kResponseType, QStringLiteral("code"));
    parser.AddTag(COauth2Parser::kClientId, clientId);
    parser.AddTag(COauth2Parser::kAppCallbackUri, callback);
    parser.AddTag(COauth2Parser::kRedirectUri, redirectUri);
    return parser.Url();
}

// Reads the same setting that chose the callback's form in CreateKORPReqID, so that the browser
// opened fits the callback it is to send.
void KorpClient::StartSAMLAuthentication()
{
    emit StartSAMLWebAuthentication(m_authorizeUrl, KorpSettings::Flag(KorpSettings::kDesktopBrowser));
}

// Takes the browser's callback, checks that it belongs to the open request and exchanges its code
// for a token. The reply goes to getKORPSAMLAccessToken.
void KorpClient::onOAuthCallbackReceived(const QString& callbackUrl)
{
    WEQ_TRACE() << "KORP SAML: token received";
    const QUrl url(callbackUrl);
    // The closing slash makes the id match as a whole: with id 42 the marker is /korpReqID_42/,
    // which a path with /korpReqID_421/ does not contain.
    const QString marker = QStringLiteral("/korpReqID_") + QString::number(m_requestId) + '/';
    // The test for -1 is needed, because the marker would otherwise be /korpReqID_-1/ and a path
    // could contain it. A callback that does not match is ignored without ending the sign-in, so
    // the right one can still arrive.
    if (m_requestId == -1 || !url.path(QUrl::FullyDecoded).contains(marker)) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " Enemy callback request: " << KorpSettings::LoggedUrl(url);
        return;
    }
    // The id is used up before the content is checked. A callback with the right id but a bad
    // content therefore ends the sign-in, and a repeat of it is ignored.
    m_requestId = -1;
    COauth2Parser& parser = COauth2Parser::Instance();
    const QMap<int, QString> tags = parser.ParseUrl(callbackUrl);
    const bool knownScheme = callbackUrl.contains(QLatin1String("custom")) ||
                             callbackUrl.contains(QLatin1String("qelto-agent-call://korp/"));
    if (!knownScheme || parser.GetCommand(callbackUrl) != COauth2Parser::kToken ||
        !tags.contains(COauth2Parser::kCode) || !tags.contains(COauth2Parser::kTagSessionState) ||
        !tags.contains(COauth2Parser::kClientId)) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << " KORP SAML ERROR: unknown callback response " << KorpSettings::LoggedUrl(url);
        emit LoginToKORPSAML_Finished(KORPAdaptorError(kUnknownCallback));
        return;
    }
    // Holds just the code and the session state at this point; the access and refresh tokens
    // follow in getKORPSAMLAccessToken.
    TokenInfo info;
    info.serverUrl = QUrl(m_oauthBase);
    info.authorizationCode = tags.value(COauth2Parser::kCode);
    info.sessionState = tags.value(COauth2Parser::kTagSessionState);
    m_token.useNewToken(info);
    // The parser is filled anew for the token request. The values of the callback have been copied
    // into tags and info, so they are not lost by this.
    parser.SetUrl(m_oauthBase + parser.GetCommandName(COauth2Parser::kToken));
    parser.AddCmdHeader(COauth2Parser::kToken);
    parser.AddTag(COauth2Parser::kCode, info.authorizationCode);
    parser.AddTag(COauth2Parser::kClientId, KorpSettings::Text(KorpSettings::kClientId));
    parser.AddTag(COauth2Parser::kTagSessionState, info.sessionState);
    parser.AddTag(COauth2Parser::kGrantType, QStringLiteral("authorization_code"));
    QNetworkReply* reply =
        KorpReplies::Get(Network(), QNetworkRequest(QUrl(parser.Url())), KorpSettings::kMaxAnswerBytes);
    ConfigureKORPNetworkReply(reply);
    connect(reply, &QNetworkReply::finished, this, &KorpClient::getKORPSAMLAccessToken);
    StartReplyTimer(reply);
}

// Reads the token reply and goes on to the resources and the settings file. Every failure here is
// reported straight through LoginToKORPSAML_Finished, without FinishKORPLogin.
void KorpClient::getKORPSAMLAccessToken()
{
    QNetworkReply* reply = TakeTimedReply();
    if (!reply)
        return;
    if (ConvertToKORPErrorType(reply->error()) != kOk) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "KORP SAML error: failed to receive access token, error string: " << reply->errorString();
        emit LoginToKORPSAML_Finished(KORPAdaptorError(kFailed));
    } else {
        const QByteArray body = BoundedReply::Body(reply);
        WEQ_TRACE() << "KORP SAML Access token response";
        const int status = Status(reply);
        const QMap<int, QString> values = COauth2Parser::Instance().ParseToken(QString::fromUtf8(body));
        // A 200 without all five keys ends as kUnknownCallback, any other status as
        // kUnexpectedStatus.
        if (status == 200 && HasTokenKeys(values)) {
            TokenInfo info;
            info.accessToken = values.value(COauth2Parser::kAccessToken);
            info.accessLifetime = values.value(COauth2Parser::kExpiresIn).toInt();
            info.refreshToken = values.value(COauth2Parser::kRefreshToken);
            info.refreshLifetime = values.value(COauth2Parser::kRefreshExpiresIn).toInt();
            info.sessionState = values.value(COauth2Parser::kSessionState);
            // Must come before the two requests, which take the access token from m_token.
            m_token.updateTokenInfo(info);
            // The two requests run side by side. The sign-in hangs on the settings file; the
            // resources merely add the session-management URL to the token.
            GetAvailableKORPResources(m_token.getToken());
            GetKORPSAMLSettingsFile(m_token.getToken());
        } else if (status == 200) {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << " KORP SAML error: Unexpected response code while receiving access token" << status;
            emit LoginToKORPSAML_Finished(KORPAdaptorError(kUnknownCallback));
        } else {
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << " KORP SAML error: Unexpected response code while receiving access token" << status;
            emit LoginToKORPSAML_Finished(KORPAdaptorError(kUnexpectedStatus));
        }
    }
    reply->deleteLater();
}

// Asks for the resource list with the access token. A failure is logged and does not end the
// sign-in. It has a timer of its own, because the one of StartReplyTimer serves the settings
// request that runs at the same time.
void KorpClient::GetAvailableKORPResources(const std::shared_ptr<TokenInfo>& token)
{
    if (!token) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to get session management url: Token is nullptr";
        return;
    }
    QNetworkReply* reply =
        KorpReplies::Get(Network(), BearerRequest(m_oauthBase, *token), KorpSettings::kMaxAnswerBytes);
    ConfigureKORPNetworkReply(reply);
    connect(reply, &QNetworkReply::finished, this, &KorpClient::onGetAvailableKORPResourcesResponse);
    // A timer left from an earlier request would fire for that request's reply.
    delete m_resourcesTimer;
    m_resourcesTimer = new QTimer(this);
    m_resourcesTimer->setSingleShot(true);
    connect(m_resourcesTimer, &QTimer::timeout, this, [this, reply] {
        WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
            << " Available KORP resources were not received in time : " << KorpSettings::LoggedUrl(reply->url());
        // This code runs inside the timer's own signal, so the timer may not be deleted on the
        // spot.
        m_resourcesTimer->deleteLater();
        m_resourcesTimer = nullptr;
        // Cut first, so that abort() does not bring the reply into
        // onGetAvailableKORPResourcesResponse.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    });
    m_resourcesTimer->start(Scaled(KorpSettings::kReplyMs));
}

// Finds its reply through sender(), so it works only when called by a signal; a direct call
// returns without doing anything.
void KorpClient::onGetAvailableKORPResourcesResponse()
{
    WEQ_TRACE() << "Enter";
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    // The timer's handler holds a plain pointer to this reply, so the timer has to go before the
    // reply is deleted.
    delete m_resourcesTimer;
    m_resourcesTimer = nullptr;
    if (reply->error() != QNetworkReply::NoError)
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "Unexpected error while requesting KORP resources: " << int(reply->error());
    else if (Status(reply) == 200) {
        const QByteArray body = BoundedReply::Body(reply);
        // The URL is written into the TokenInfo that m_token hands out, if there is one. It is
        // empty when the body could not be used.
        if (std::shared_ptr<TokenInfo> token = m_token.getToken())
            token->sessionManagementUrl = GetSessionManagementUrl(body);
    } else {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "Unexpected HTTP status while requesting KORP resources: HTTP status code " << Status(reply);
    }
    reply->deleteLater();
}

// Reads the address from a body such as {"sessionManagement": {"href": "x"}}, which gives x.
// Broken JSON, a missing key or a value that is not an object is logged and gives an empty string.
QString KorpClient::GetSessionManagementUrl(const QByteArray& body)
{
    const QString tag = QStringLiteral("sessionManagement");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to parse KORP resources";
        return QString();
    }
    // If the body is a JSON array, this is an empty object, and the missing tag is reported next.
    const QJsonObject root = document.object();
    if (!root.contains(tag)) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << QStringLiteral("Unable to find %1 tag in KORP resources response").arg(tag);
        return QString();
    }
    if (!root.value(tag).isObject()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << QStringLiteral("Unable to parse %1 as an object").arg(tag);
        return QString();
    }
    const QJsonObject session = root.value(tag).toObject();
    if (!session.contains(QLatin1String("href"))) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to parse href value";
        return QString();
    }
    // An href that is not a string gives an empty result without a log line.
    return session.value(QLatin1String("href")).toString();
}

// Asks for the settings file below the base address with the access token, on the sign-in's reply
// timer. It serves both a fresh token and a recovered session.
void KorpClient::GetKORPSAMLSettingsFile(const std::shared_ptr<TokenInfo>& token)
{
    if (!token) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to receive settings file: Token is nullptr";
        return;
    }
    QNetworkReply* reply =
        KorpReplies::Get(Network(), BearerRequest(m_oauthBase + QStringLiteral("configurations"), *token),
                         KorpSettings::kMaxSettingsBytes);
    ConfigureKORPNetworkReply(reply);
    connect(reply, &QNetworkReply::finished, this, &KorpClient::onGetKORPSAMLSettingsFileResponse);
    StartReplyTimer(reply);
}

// Ends the single sign-on. Errors go out at once through LoginToKORPSAML_Finished, while a file
// that was read goes through FinishKORPLogin, since its delivery may have started certificate or
// lock-manager downloads that must be done first.
void KorpClient::onGetKORPSAMLSettingsFileResponse()
{
    QNetworkReply* reply = TakeTimedReply();
    if (!reply)
        return;
    const int e = ConvertToKORPErrorType(reply->error());
    if (e == kRefused) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << " KORP SAML error: cannot authorize on KORP with received token: "
            << QString::fromUtf8(BoundedReply::Body(reply));
        emit LoginToKORPSAML_Finished(KORPAdaptorError(kRefused));
    } else if (e != kOk) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << "KORP SAML error: failed to receive settings file with provided token, error string: "
            << reply->errorString();
        emit LoginToKORPSAML_Finished(KORPAdaptorError(e));
    } else if (Status(reply) == 200) {
        int result = kOk;
        DeliverSettings(BoundedReply::Body(reply), result);
        if (result == kOk)
            WEQ_TRACE().SetLevel(KorpSettings::kLogInfo) << " KORP SAML Settings file received ";
        // A text that DeliverSettings turned down also ends here, as kInvalidFile.
        FinishKORPLogin(result == kOk ? kOk : kInvalidFile);
    } else {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << " KORP SAML error: Unexpected response code while receiving settings file " << Status(reply);
        emit LoginToKORPSAML_Finished(KORPAdaptorError(kUnexpectedStatus));
    }
    reply->deleteLater();
}

// Goes on as after a fresh token reply, so m_token must hold the renewed token by now. m_oauthBase
// comes from StartSingleSignOn.
void KorpClient::onKORPOAuthSessionRecoverySucceeded()
{
    WEQ_TRACE() << "Enter";
    GetAvailableKORPResources(m_token.getToken());
    GetKORPSAMLSettingsFile(m_token.getToken());
}

// Whatever the reason, the user signs in through the browser instead. The authorize URL and its
// request id are those StartSingleSignOn prepared.
void KorpClient::onKORPOAuthSessionRecoveryFailed(int, const QString&)
{
    WEQ_TRACE() << "Enter";
    StartSAMLAuthentication();
}

// Closes the open request when the user leaves the single sign-on step: going from 5 to 2 clears
// the id, while 5 to 4 and 5 to 5 leave it. With -1 set, a callback that arrives later is ignored.
void KorpClient::onKORPLoginStepChangedOnUI(int from, int to)
{
    constexpr int kSamlStep = 5;
    constexpr int kSignedInStep = 4;
    if (from != to && from == kSamlStep && to != kSignedInStep) {
        WEQ_TRACE() << "SAML stage finished, clearing ReqID!";
        m_requestId = -1;
    }
}
