/*
 * Turns status codes, flags and seconds into a text, a decision or a delay, using only its
 * arguments and the constant tables. Both tables go through one lookup whose empty string means
 * that the code has no text, and the test for an override question is built on that meaning. The
 * agent decision is a chain of refusals in which the first that applies ends it.
 */
#include "agent/ui/managers/StationRules.h"

#include <QCoreApplication>

namespace StationRules {
namespace {

// The text is the English source, which Qt also uses as the key of the translation: rewording it
// here loses the translations made for the old wording.
struct StatusText {
    int code;
    const char* text;
};

// The questions and errors of a station sign-in result.
constexpr StatusText kOverrideQuestions[] = {
    {400, "This extension is associated with another user. Would you like to override that association?"},
    {401, "This extension is associated with another user with an active call. Would you like to override that "
          "association?\nIf yes, the call will be dropped"},
};

constexpr StatusText kLoginErrors[] = {
    {407, "Another user signed in on that extension."},
    {15, "Sign in failed due to an invalid credentials. Re-enter your credentials and try again."},
    {403, "The desk phone or application you are trying to control is unavailable."},
    {21000, "Telephone in DeskPhone Mode is not supported with TCP/UDP transport type. Please change the transport "
            "type to TLS to use the DeskPhone Mode."},
    {21001, "The desk phone or application you are trying to control is unavailable or does not support this "
            "feature."},
    {21002, "The telephone you are trying to share control is connected with TCP/UDP transport type. Please change "
            "the transport type to TLS."},
    {22017, "Secure connection couldn't be established because of invalid server certificate."},
};

constexpr char kClosedByDeskPhone[] = "The connection is closed by desk phone.";
constexpr int kDeskPhoneUnavailable = 403;
constexpr int kNoNoticeSeconds = 999;

// Taking the array by reference lets its length come from the type, so a new row needs no count to
// be changed. The first matching row wins.
template <size_t N>
QString lookUp(const StatusText (&table)[N], int code)
{
    for (const StatusText& entry : table) {
        if (entry.code == code)
            return QCoreApplication::translate("UIManager", entry.text);
    }
    return QString();
}

} // namespace

bool isOverrideQuestion(int statusCode)
{
    // A row added to kOverrideQuestions makes its code a question here as well.
    return !overrideQuestionText(statusCode).isEmpty();
}

QString overrideQuestionText(int statusCode)
{
    return lookUp(kOverrideQuestions, statusCode);
}

QString loginErrorText(int statusCode, bool endpointLogoutRecovery)
{
    // Must come before the lookup, as the table has its own row for 403, which applies when no
    // logout recovery is marked.
    if (statusCode == kDeskPhoneUnavailable && endpointLogoutRecovery)
        return QCoreApplication::translate("UIManager", kClosedByDeskPhone);
    return lookUp(kLoginErrors, statusCode);
}

AutoAgentLogin decideAutoAgentLogin(const AutoAgentLoginInput& input)
{
    // One of the three reasons is enough to go on.
    if (!input.autoSignInSetting && !input.dialogAsked && !input.recovery)
        return AutoAgentLogin::None;
    // In a recovery, a previous state of 0 or -1 rules the sign-in out even when the setting or
    // the dialog asks for it.
    if (input.recovery && (input.previousAgentState == 0 || input.previousAgentState == -1))
        return AutoAgentLogin::None;
    if (input.deviceRequired && !input.deviceAvailable)
        return AutoAgentLogin::None;
    const QString agentId = input.agentId.trimmed();
    if (agentId.isEmpty())
        return AutoAgentLogin::None;
    // The trimmed length counts: 16 characters with blanks around them pass, 17 do not.
    if (agentId.size() > kMaxAgentIdLength)
        return AutoAgentLogin::AgentIdTooLong;
    return AutoAgentLogin::SignIn;
}

int recoveryNoticeDelayMs(int seconds)
{
    // The cut-off comes before the multiplication, which keeps the product small: 998 gives
    // 998000, 999 gives -1 and -5 gives 0.
    if (seconds >= kNoNoticeSeconds)
        return -1;
    return seconds < 0 ? 0 : seconds * 1000;
}

} // namespace StationRules
