#pragma once
// The settings the sign-in window reads and writes, and its small helpers.
#include "agent/settings/SettingString.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>

namespace LoginSettings {

constexpr int32_t kShouldBeLoggedOut = 104;
constexpr int32_t kLoginMode = 169;
constexpr int32_t kTelecommuteNumber = 170;
constexpr int32_t kSipControllerList = 257;
constexpr int32_t kSipSignalTransportType = 343;
constexpr int32_t kLockedDownUI = 696;
constexpr int32_t kSipPasswordHa1 = 712;
constexpr int32_t kSsoFillOff = 724;
constexpr int32_t kAgentId = 731;
constexpr int32_t kAutoAgent = 733;
constexpr int32_t kStationId = 740;
constexpr int32_t kStationPassword = 741;
constexpr int32_t kAutoStation = 742;
constexpr int32_t kSignInType = 743;
constexpr int32_t kDisclaimer = 756;
constexpr int32_t kPRVUserName = 783;
constexpr int32_t kSaveAgentPassword = 792;
constexpr int32_t kSaveStationPassword = 793;
constexpr int32_t kSavePRVPassword = 794;
constexpr int32_t kAutoPRV = 809;
constexpr int32_t kKORPUserName = 814;
constexpr int32_t kSaveKORPPassword = 817;
constexpr int32_t kKORPEmail = 818;
constexpr int32_t kPreferredSsoType = 820;
constexpr int32_t kKORPConfigurationUrl = 835;

constexpr int kSignalingH323 = 1;
constexpr int kSignalingSip = 2;

inline QString Tr(const char* text)
{
    return QCoreApplication::translate("LoginDialog", text);
}

// The on/off settings are texts, "1" on and "0" off. The setting's value;
// the fall-back when it is empty (never set) or cannot be read.
inline bool ReadBool(int32_t id, bool fallback)
{
    QString value;
    if (WEQConfigurationModule::GetSettingString(id, value) != 0 || value.trimmed().isEmpty())
        return fallback;
    const QString text = value.trimmed();
    return text != "0" && text.compare("false", Qt::CaseInsensitive) != 0;
}

} // namespace LoginSettings
