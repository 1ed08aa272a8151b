#pragma once
// KORPTokenHandler: the OAuth token of a single-sign-on session with the
// device-services server. It refreshes the access token before it runs
// out, keeps the refresh token in the credential store (type 5) so that a
// later start can recover the session, gives a failing refresh a grace
// period (retrying every minute) before it asks for a logout, and ends the
// server session at logout. A refresh whose reply the token update refuses
// is a failure like any other. GUI thread only.
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

struct TokenInfo {
    QUrl serverUrl;
    QString accessToken;
    int accessLifetime = 0;
    QString refreshToken;
    int refreshLifetime = 0;
    QString authorizationCode;
    QString sessionState;
    QString sessionManagementUrl;
    bool untrusted = false;
    int64_t updateTime = 0;
};

class KORPTokenHandler : public QObject {
    Q_OBJECT
public:
    // How the handler's requests get the device-services TLS-error policy.
    using ReplyPolicy = std::function<void(QNetworkReply*)>;

    explicit KORPTokenHandler(ReplyPolicy policy);
    ~KORPTokenHandler() override;

    // The refresh interval for a reply's lifetimes, in seconds.
    static int RefreshInterval(int accessLifetime, int refreshLifetime);

    void useNewToken(const TokenInfo& info);
    // Merges a token reply into the current token, saves it and restarts
    // the refresh timer; false (logged) when the reply is refused.
    bool updateTokenInfo(const TokenInfo& info);
    std::shared_ptr<TokenInfo> getToken() const { return m_token; }
    static std::shared_ptr<TokenInfo> readTokenFromStorage();
    static void removeTokenFromStorage();
    void KORPLogoutCompleted(bool endSession);
    void terminateKORPSession();
    void resetToken();
    int GracePeriodRemaining() const;
    // Seconds of the refresh timer's interval (0 when not running).
    int RefreshIntervalSeconds() const;
    bool InGracePeriod() const { return m_grace.isActive(); }
    // Scales the handler's time-outs for tests (1.0: as specified).
    void SetTimeScale(double scale) { m_timeScale = scale; }

signals:
    void tokenRefreshFailed(int error, QString errorString);
    void untrustedTokenRefreshFailed(int error, QString errorString);
    void untrustedTokenRefreshSucceeded();
    void tokenRefreshSucceed();
    void doKORPLogout();

public slots:
    void refreshToken();
    void onGracePeriodTimerExpired();

private slots:
    void onKORPSAMLTokenRefreshResponse();
    void onTokenRefreshFailed(int error, const QString& errorString);
    void onReplyNotReceivedInTime();
    void onKORPSessionTerminateResponse();

private:
    void onTokenRefreshSucceed();
    void saveTokenToStorage();
    int Scaled(int milliseconds) const { return static_cast<int>(milliseconds * m_timeScale); }

    ReplyPolicy m_policy;
    std::shared_ptr<TokenInfo> m_token;
    QTimer* m_refresh = nullptr;
    QTimer* m_termination;
    QNetworkAccessManager* m_network;
    QString m_errorText;
    QTimer m_grace;
    QTimer m_retry;
    QMap<QNetworkReply*, QTimer*> m_replyTimers;
    QNetworkReply* m_terminating = nullptr;
    double m_timeScale = 1.0;
};
