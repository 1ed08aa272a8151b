#pragma once
// The settings the control manager's reader treats on their own.
namespace Brexn {

constexpr int kSignaling = 1;
constexpr int kAutoAnswer = 46;
constexpr int kLoginMode = 169;
constexpr int kTelecommuteNumber = 170;
constexpr int kSipControllers = 257;
constexpr int kSipDomain = 260;
constexpr int kSysLogHost = 274;
constexpr int kExtensionLengths = 323;
constexpr int kSysLogEnabled = 456;
constexpr int kAgentPassword = 732;
constexpr int kAfterCallPeriod = 734;
constexpr int kAfterCallExtension = 735;
constexpr int kTimedAfterCall = 736;
constexpr int kStationPassword = 741;
constexpr int kDirectoryPassword = 761;
constexpr int kMaxLoginAttempts = 768;
constexpr int kInternalBrowser = 784;

} // namespace Brexn
