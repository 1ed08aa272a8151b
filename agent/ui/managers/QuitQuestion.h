#pragma once
// The quit question of both UI managers: its text by what quitting would
// drop, and the rewrite of an open question when a call arrives while it is
// shown. GUI thread only.
#include <QString>

class QWidget;

namespace QuitQuestion {

QString PlainText();       // "Are you sure you want to quit?"
QString ActiveCallsText(); // the warning that calls will be dropped

// The question for the current calls and service observing (the
// full-window manager's observing session, false for the tray-only one).
QString Text(bool allSessionsIdle, bool serviceObserving);

// Every open question box under `holder` that still asks the plain question
// warns about the calls instead.
void WarnAboutActiveCalls(QWidget* holder);

} // namespace QuitQuestion
