#include "agent/korp/TokenHandler.h"

#include "agent/korp/KorpReplies.h"
#include "agent/korp/KorpSettings.h"
#include "agent/korp/OAuth2Parser.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/net/CurlNetworkAccess.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {

constexpr int kRetryMs = 60000;
constexpr unsigned kMinimumLifetime = 60;
constexpr int64_t kGraceCapSeconds = 3600;
constexpr int kQuietGraceSeconds = 600;

enum Failure { kIncomplete = 1, kOAuthError = 2, kClientError = 3, kOtherError = 4 };

int64_t Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

KORPTokenHandler::KORPTokenHandler(ReplyPolicy policy)
    : m_policy(std::move(policy)), m_termination(new QTimer(this)), m_network(new CurlNetworkAccess(this))
{
    m_termination->setSingleShot(true);
    m_grace.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_grace, &QTimer::timeout, this, &KORPTokenHandler::onGracePeriodTimerExpired);
    connect(&m_retry, &QTimer::timeout, this, &KORPTokenHandler::refreshToken);
    connect(m_termination, &QTimer::timeout, this, [this] {
        WEQ_TRACE().SetLevel(KorpSettings::kLogInfo)
            << "Session termination reply was not received in time : "
            << KorpSettings::LoggedUrl(m_terminating ? m_terminating->url() : QUrl());
        if (m_terminating)
            m_terminating->deleteLater();
        m_terminating = nullptr;
    });
}

KORPTokenHandler::~KORPTokenHandler()
{
    m_token.reset();
}

int KORPTokenHandler::RefreshInterval(int accessLifetime, int refreshLifetime)
{
    const unsigned v = std::min(static_cast<unsigned>(accessLifetime), static_cast<unsigned>(refreshLifetime));
    if (v < 60)
        return 60;
    if (v < 1800)
        return static_cast<int>(v) - 30;
    if (v < 86400)
        return 600;
    return 3600;
}

void KORPTokenHandler::useNewToken(const TokenInfo& info)
{
    resetToken();
    m_token = std::make_shared<TokenInfo>(info);
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    connect(m_refresh, &QTimer::timeout, this, &KORPTokenHandler::refreshToken);
    if (m_token->untrusted) {
        WEQ_TRACE() << "Token is untrusted. It needs to be refreshed before using. Initiating token refresh.";
        refreshToken();
    }
}

bool KORPTokenHandler::updateTokenInfo(const TokenInfo& info)
{
    WEQ_TRACE() << "Enter";
    if (info.accessToken.isEmpty() || static_cast<unsigned>(info.accessLifetime) < kMinimumLifetime) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << QStringLiteral("Unable to update token info: Access token is missing or its "
                              "expiration date is too small. (Received: %1s, Min: %2s)")
                   .arg(info.accessLifetime)
                   .arg(kMinimumLifetime);
        return false;
    }
    if (!m_token) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to update token info: OAuth token info is NULL";
        return false;
    }
    if (!m_refresh) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to update token info: Token Refresh timer is NULL";
        return false;
    }
    if (!m_token->untrusted && info.sessionState != m_token->sessionState) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to update token info: Incorrect token info received";
        return false;
    }
    m_token->accessToken = info.accessToken;
    if (info.accessLifetime != 0)
        m_token->accessLifetime = info.accessLifetime;
    if (!info.refreshToken.isEmpty())
        m_token->refreshToken = info.refreshToken;
    if (info.refreshLifetime != 0)
        m_token->refreshLifetime = info.refreshLifetime;
    if (m_token->untrusted)
        m_token->sessionState = info.sessionState;
    m_token->updateTime = Now();
    WEQ_TRACE() << "Updated token info for " << (m_token->untrusted ? "untrusted token" : "trusted token")
                << ": Access token expires in: " << m_token->accessLifetime
                << ", Refresh token expires in: " << m_token->refreshLifetime;
    const int interval = RefreshInterval(info.accessLifetime, info.refreshLifetime);
    saveTokenToStorage();
    WEQ_TRACE() << "Starting token refresh timer with interval = " << interval;
    m_refresh->start(Scaled(interval * 1000));
    return true;
}

void KORPTokenHandler::saveTokenToStorage()
{
    WEQ_TRACE() << "Enter";
    if (!m_token)
        return;
    WEQ_TRACE() << "Saving OAuth token";
    KorpSettings::StoreRefreshToken(m_token->refreshToken);
}

std::shared_ptr<TokenInfo> KORPTokenHandler::readTokenFromStorage()
{
    const QString stored = KorpSettings::StoredRefreshToken();
    if (stored.isEmpty())
        return nullptr;
    auto token = std::make_shared<TokenInfo>();
    token->refreshToken = stored;
    token->untrusted = true;
    return token;
}

void KORPTokenHandler::removeTokenFromStorage()
{
    WEQ_TRACE() << "Enter";
    KorpSettings::StoreRefreshToken(QString());
}

void KORPTokenHandler::refreshToken()
{
    WEQ_TRACE() << "Refreshing token ";
    if (!m_token) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Unable to refresh NULL token";
        return;
    }
    if (m_token->serverUrl.isEmpty() || m_token->refreshToken.isEmpty()) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << "Token is not valid, unable to refresh";
        onTokenRefreshFailed(kOAuthError, QStringLiteral("Not enough data to refresh the token"));
        return;
    }
    COauth2Parser& parser = COauth2Parser::Instance();
    parser.SetUrl(m_token->serverUrl.toString());
    parser.AddCmdHeader(COauth2Parser::kToken);
    if (!m_token->authorizationCode.isEmpty())
        parser.AddTag(COauth2Parser::kCode, m_token->authorizationCode);
    if (!m_token->sessionState.isEmpty())
        parser.AddTag(COauth2Parser::kTagSessionState, m_token->sessionState);
    parser.AddTag(COauth2Parser::kClientId, KorpSettings::Text(KorpSettings::kClientId));
    parser.AddTag(COauth2Parser::kGrantType, QStringLiteral("refresh_token"));
    parser.AddTag(COauth2Parser::kTagRefreshToken, m_token->refreshToken);
    QNetworkReply* reply =
        KorpReplies::Get(m_network, QNetworkRequest(QUrl(parser.Url())), KorpSettings::kMaxAnswerBytes);
    m_policy(reply);
    connect(reply, &QNetworkReply::finished, this, &KORPTokenHandler::onKORPSAMLTokenRefreshResponse);
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &KORPTokenHandler::onReplyNotReceivedInTime);
    m_replyTimers.insert(reply, timer);
    timer->start(Scaled(KorpSettings::kReplyMs));
}

void KORPTokenHandler::onKORPSAMLTokenRefreshResponse()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || !m_replyTimers.contains(reply))
        return;
    QTimer* timer = m_replyTimers.take(reply);
    timer->stop();
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = QString::fromUtf8(BoundedReply::Body(reply));
    int failure = 0;
    if (error != QNetworkReply::NoError && (status < 400 || status > 499)) {
        m_errorText = QStringLiteral("Unknown Network error");
        WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " KORP SAML Refresh token error. Error type: " << m_errorText;
        failure = kOtherError;
    } else if (error != QNetworkReply::NoError) {
        const QMap<int, QString> values = COauth2Parser::Instance().ParseToken(body);
        if (values.contains(COauth2Parser::kError)) {
            m_errorText = values.value(COauth2Parser::kErrorDescription, QStringLiteral("(empty)"));
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << " KORP SAML Refresh token error. Error type: " << values.value(COauth2Parser::kError)
                << " description: " << m_errorText;
            failure = kOAuthError;
        } else {
            m_errorText = reply->errorString();
            WEQ_TRACE().SetLevel(KorpSettings::kLogError)
                << " KORP SAML Refresh token error. Error type: " << status << " description: " << m_errorText;
            failure = kClientError;
        }
    } else {
        const QMap<int, QString> values = COauth2Parser::Instance().ParseToken(body);
        WEQ_TRACE() << "KORP SAML Refresh token response";
        const bool complete =
            values.contains(COauth2Parser::kAccessToken) && values.contains(COauth2Parser::kExpiresIn) &&
            values.contains(COauth2Parser::kRefreshToken) && values.contains(COauth2Parser::kRefreshExpiresIn) &&
            values.contains(COauth2Parser::kSessionState);
        TokenInfo info;
        if (complete) {
            info.accessToken = values.value(COauth2Parser::kAccessToken);
            info.accessLifetime = values.value(COauth2Parser::kExpiresIn).toInt();
            info.refreshToken = values.value(COauth2Parser::kRefreshToken);
            info.refreshLifetime = values.value(COauth2Parser::kRefreshExpiresIn).toInt();
            info.sessionState = values.value(COauth2Parser::kSessionState);
        }
        if (!complete) {
            m_errorText = QStringLiteral("Incomplete token info");
            WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " KORP SAML Refresh token error. " << m_errorText;
            failure = kIncomplete;
        } else if (!updateTokenInfo(info)) {
            // A reply the update refuses leaves the token as it was: the
            // session would die when the access token runs out, so it is a
            // failure with its grace period and retries.
            m_errorText = QStringLiteral("Incorrect token info received");
            failure = kOAuthError;
        } else {
            onTokenRefreshSucceed();
        }
    }
    if (failure != 0)
        onTokenRefreshFailed(failure, m_errorText);
    reply->deleteLater();
    timer->deleteLater();
}

void KORPTokenHandler::onReplyNotReceivedInTime()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    QNetworkReply* reply = m_replyTimers.key(timer, nullptr);
    if (!reply)
        return;
    m_replyTimers.remove(reply);
    m_errorText = QStringLiteral("The Token refresh response is not received in time");
    WEQ_TRACE().SetLevel(KorpSettings::kLogError) << " KORP SAML Refresh token error. Error type: " << m_errorText
                                                  << " on request " << KorpSettings::LoggedUrl(reply->url());
    onTokenRefreshFailed(kOtherError, m_errorText);
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    timer->deleteLater();
}

void KORPTokenHandler::onTokenRefreshSucceed()
{
    if (m_grace.isActive()) {
        m_grace.stop();
        m_retry.stop();
    }
    if (m_token && m_token->untrusted) {
        m_token->untrusted = false;
        emit untrustedTokenRefreshSucceeded();
    } else {
        emit tokenRefreshSucceed();
    }
}

void KORPTokenHandler::onTokenRefreshFailed(int error, const QString& errorString)
{
    if (!m_token)
        return;
    if (m_token->untrusted) {
        removeTokenFromStorage();
        emit untrustedTokenRefreshFailed(error, errorString);
        return;
    }
    if (!m_grace.isActive()) {
        const int64_t passed = Now() - m_token->updateTime;
        const int64_t remaining =
            passed >= (int64_t(1) << 32) ? 0 : std::max<int64_t>(0, m_token->refreshLifetime - passed);
        m_grace.start(Scaled(static_cast<int>(std::min(remaining, kGraceCapSeconds) * 1000)));
        m_retry.start(Scaled(kRetryMs));
    }
    const bool transient = error == kClientError || error == kOtherError;
    if (!transient || GracePeriodRemaining() <= kQuietGraceSeconds)
        emit tokenRefreshFailed(error, errorString);
}

void KORPTokenHandler::onGracePeriodTimerExpired()
{
    WEQ_TRACE() << "Enter";
    emit doKORPLogout();
}

int KORPTokenHandler::GracePeriodRemaining() const
{
    if (!m_grace.isActive())
        return 0;
    return static_cast<int>(m_grace.remainingTime() / m_timeScale / 1000);
}

int KORPTokenHandler::RefreshIntervalSeconds() const
{
    return m_refresh && m_refresh->isActive() ? static_cast<int>(m_refresh->interval() / m_timeScale / 1000) : 0;
}

void KORPTokenHandler::KORPLogoutCompleted(bool endSession)
{
    WEQ_TRACE() << "Enter";
    m_grace.stop();
    m_retry.stop();
    if (endSession) {
        terminateKORPSession();
        removeTokenFromStorage();
    }
    resetToken();
}

void KORPTokenHandler::terminateKORPSession()
{
    WEQ_TRACE() << "Enter";
    if (!m_token || m_token->sessionManagementUrl.isEmpty())
        return;
    QNetworkRequest request(QUrl::fromUserInput(m_token->sessionManagementUrl));
    request.setRawHeader("Authorization", "Bearer " + m_token->accessToken.toUtf8());
    QNetworkReply* reply = KorpReplies::Delete(m_network, request, KorpSettings::kMaxAnswerBytes);
    m_policy(reply);
    connect(reply, &QNetworkReply::finished, this, &KORPTokenHandler::onKORPSessionTerminateResponse);
    m_terminating = reply;
    m_termination->start(Scaled(KorpSettings::kReplyMs));
}

void KORPTokenHandler::onKORPSessionTerminateResponse()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    if (reply == m_terminating) {
        m_termination->stop();
        m_terminating = nullptr;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        WEQ_TRACE().SetLevel(KorpSettings::kLogError)
            << QStringLiteral("Error during KORP session termination. Error: %1. HTTP Status code: %2")
                   .arg(int(reply->error()))
                   .arg(status);
    else
        WEQ_TRACE() << "KORP session terminated";
    reply->deleteLater();
}

void KORPTokenHandler::resetToken()
{
    if (m_refresh) {
        m_refresh->stop();
        m_refresh->deleteLater();
        m_refresh = nullptr;
    }
    m_token.reset();
}
