#pragma once
// What the two UI managers share of the agent's state handling: the state
// names and tray icon pairs, the text of a refused state change, the choice
// of the sign-out reason code, the reaction to a failed sign-out, and the
// work-code and speed-dial lists handed to the call panels. Pure functions.
#include "agent/ui/callviews/models/AbstractMappedTableModel.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace AgentStateTexts {

// "Offline" ... "Do not disturb pending" for 0 to 8; empty for others.
QString AgentStateName(int state);
// The tray-only manager's icon pair of the state ("ready": "tray-ready.svg"
// and "tray-ready-ring.svg"); empty for the pending states and unknown ones,
// which keep the current pair.
QString TrayIconKind(int state);
QString TrayIconPath(const QString& kind, bool ringing);

// The text of an agent error code (the core's feature-error name split
// into words); empty for a code without a name.
QString AgentStateErrorText(int code);

// The sign-out reason code: the requested one unless it is "-1", then the
// remembered one unless that is "-1", else the default sign-out code.
QString SignOutReasonCode(const QString& requested, const QString& remembered,
                          const std::function<QString()>& defaultCode);

// What follows a failed agent sign-out, the first that applies.
enum class LogoutFailureReaction { QuitQuestion, Balloon, ControlManagerQuestion, StationQuestion };
LogoutFailureReaction LogoutFailure(bool quitRequested, bool stationSignOutPending, bool controlManagerSignOutPending);
// The question's text for the three question reactions.
QString LogoutFailureQuestion(LogoutFailureReaction reaction);
// The self-accepting delay of the question while quitting, in seconds.
constexpr int kQuitAnywayDelaySecs = 10;
// An agent sign-out that gets no answer ends as failed after this.
constexpr int kAgentSignOutTimeoutMs = 20000;

QString ActiveCallsRefusalText();
QString FeatureRequestFailedText(bool trayOnly);

// "value : description" to the value, ordered by that text.
QMap<QString, QString> CallWorkCodes(const QList<MappedRecord>& codes);

} // namespace AgentStateTexts
