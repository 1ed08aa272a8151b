/*
 * Turns the settings module's typed reads and its credential store into plain calls with Qt and
 * built-in types for the rest of the client.
 */
#include "agent/korp/KorpSettings.h"

#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpServices.h"

namespace KorpSettings {

namespace {
constexpr int kRefreshTokenCredential = 5;
}

bool Flag(int32_t id)
{
    bool value = false;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

int Number(int32_t id, int fallback)
{
    // Set beforehand, so the fallback is what comes back if GetSetting leaves the value as it is.
    // Flag does the same with false.
    int32_t value = fallback;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

QString Text(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

QString LoggedUrl(const QUrl& url)
{
    if (url.isEmpty())
        return QStringLiteral("(Null request)");
    // A user name or password written into the URL is dropped as well.
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Without a store the result is empty, the same as for no token.
QString StoredRefreshToken()
{
    WEQConfigurationModule::IKorpPasswords* store = WEQConfigurationModule::KorpPasswords();
    return store ? ToQString(store->ReadPassword(kRefreshTokenCredential)) : QString();
}

void StoreRefreshToken(const QString& token)
{
    if (WEQConfigurationModule::IKorpPasswords* store = WEQConfigurationModule::KorpPasswords())
        store->WritePassword(kRefreshTokenCredential, ToCString(token));
}

} // namespace KorpSettings
