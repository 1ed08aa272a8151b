#pragma once
// How the sign-ins read their data: the settings and the credential store
// may throw; a failure is logged (a standard exception with its text at
// ERR, any other at CRT) and the sign-in goes on with what was read. No
// password reaches the log.
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <exception>

namespace SignInReading {

inline QString SettingText(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return ToQString(value);
}

inline QString Password(int type)
{
    QString password;
    WEQAControlLayer::CredentialStore()->readPassword(type, password);
    return password;
}

// Runs reads; an exception ends them with a log line and no rethrow.
template <typename Reads>
void Guarded(Reads reads)
{
    try {
        reads();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
    }
}

} // namespace SignInReading
