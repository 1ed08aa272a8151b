#pragma once
// What both UI managers decide alike about the station: the message for a
// station sign-in status code, whether the agent is signed in automatically
// after the station, and how long the network-issue notice waits. Pure
// functions; the managers gather the inputs and act on the answers.
#include <QString>

#include <cstdint>

namespace StationRules {

// The settings the station handlers read.
constexpr int32_t kAgentIdSetting = 731;
constexpr int32_t kAutoAgentSignInSetting = 733;
constexpr int32_t kNoticeDelaySetting = 813;
constexpr int32_t kAnnounceRestoredNetworkSetting = 822;
constexpr int32_t kNoticeAsBoxSetting = 823;

// The two status codes that ask whether to take over the extension.
bool isOverrideQuestion(int statusCode);
// The question of 400 or 401; empty for any other code.
QString overrideQuestionText(int statusCode);
// The error text of a failed station sign-in; empty for a code without
// one (also 0, 400 and 401). 403 reads "The connection is closed by desk
// phone." while a desk phone's H.323 logout recovery is still marked.
QString loginErrorText(int statusCode, bool endpointLogoutRecovery);

// The longest agent id the automatic sign-in takes, after trimming.
constexpr int kMaxAgentIdLength = 16;

struct AutoAgentLoginInput {
    bool autoSignInSetting = false; // setting 733
    bool dialogAsked = false;       // the sign-in dialog asked for the agent too
    bool recovery = false;          // the station sign-in ends a connection recovery
    int previousAgentState = -1;    // the agent's state before the outage
    bool deviceRequired = false;    // a telecommuter device must be signed in
    bool deviceAvailable = false;
    QString agentId; // setting 731
};

enum class AutoAgentLogin {
    None,           // nothing to do
    AgentIdTooLong, // "Agent ID too long."
    SignIn,         // AutoAgentLogin(recovery)
};

AutoAgentLogin decideAutoAgentLogin(const AutoAgentLoginInput& input);

// The delay of the network-issue notice for setting 813 (seconds): -1 for
// no notice (999 or more); a negative setting counts as 0.
int recoveryNoticeDelayMs(int seconds);

} // namespace StationRules
