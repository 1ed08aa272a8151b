#pragma once
// The settings the device-services client reads and writes, and the texts
// its log lines show of a URL (never its query: it carries codes and
// tokens).
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <cstdint>

namespace KorpSettings {

// Log levels of the client's trace lines.
constexpr int kLogError = 3;
constexpr int kLogWarning = 4;
constexpr int kLogInfo = 6;
// The bound of every reply.
constexpr int kReplyMs = 60000;
// The most a downloaded file (greeting, certificate, lock rules) may hold.
constexpr qint64 kMaxDownloadBytes = 32 * 1024 * 1024;
// The most the greetings of one list may hold together.
constexpr qint64 kMaxGreetingsBytes = 128 * 1024 * 1024;
// The most a sign-in's reply, the settings file, may hold.
constexpr qint64 kMaxSettingsBytes = 16 * 1024 * 1024;
// The most any other reply of the server (a token, the resources, the
// answer to the session's end) may hold.
constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

constexpr int32_t kIgnoreTlsErrors = 816;
constexpr int32_t kClientId = 819;
constexpr int32_t kDefaultAuthMode = 820;
constexpr int32_t kDesktopBrowser = 831;
constexpr int32_t kAutoSignInUrl = 835;
constexpr int32_t kAutoSignIn = 836;

bool Flag(int32_t id);
int Number(int32_t id, int fallback);
QString Text(int32_t id);

// The URL for a log line: without its query and fragment, "(Null request)"
// for none.
QString LoggedUrl(const QUrl& url);

// The refresh token kept in the credential store (type 5); empty for none.
QString StoredRefreshToken();
void StoreRefreshToken(const QString& token);

} // namespace KorpSettings
