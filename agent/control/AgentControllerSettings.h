#pragma once
// The settings the agent controller reads, and the guard of its sends: a
// setting that cannot be read keeps the default given (the settings module
// logs the failure); a send that throws is logged (a standard exception
// with its text at ERR, anything else at CRT) and the exception passed on.
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <exception>

namespace AgentCtl {

inline constexpr int32_t kShouldBeLoggedOut = 104;
inline constexpr int32_t kLoginMode = 169;
inline constexpr int32_t kTelecommuteNumber = 170;
inline constexpr int32_t kAnswerTCCallToLoginAgent = 175;
inline constexpr int32_t kAgentLoginId = 731;
inline constexpr int32_t kReadyMode = 745;
inline constexpr int32_t kNoTerminatorForShortCodes = 825;
inline constexpr int32_t kDefaultAuxCodeForbidden = 827;

inline constexpr int kH323 = 1;
inline constexpr int kSip = 2;

// Login modes, agent login states and agent states.
inline constexpr int kLoginModeDeskPhone = 2;
inline constexpr int kLoginModeOtherPhone = 3;
inline constexpr int kLoggedIn = 1;
inline constexpr int kNotLoggedIn = 3;
inline constexpr int kAuxState = 2;
// The kinds of the bridge's default reason codes.
inline constexpr int kDefaultAuxReasonKind = 0;
inline constexpr int kDefaultLogoutReasonKind = 1;

inline bool Bool(int32_t id)
{
    bool value = false;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

inline int32_t Int(int32_t id)
{
    int32_t value = 0;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

inline Utils::CStringW Text(int32_t id)
{
    Utils::CStringW value;
    WEQConfigurationModule::GetSetting(id, value);
    return value;
}

inline bool IsSip()
{
    return WEQConfigurationModule::GetSignaling() == kSip;
}

inline bool IsH323()
{
    return WEQConfigurationModule::GetSignaling() == kH323;
}

template <typename Step>
auto Guarded(Step step) -> decltype(step())
{
    try {
        return step();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(3) << error.what();
        throw;
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
        throw;
    }
}

} // namespace AgentCtl
