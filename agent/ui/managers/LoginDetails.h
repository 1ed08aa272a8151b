#pragma once
// The texts both UI managers build from the sign-in state: the current-login
// text of the log folder, the agent id as the title shows it, and the
// tray-only mode's tool tip and double-click balloon. Pure functions over a
// snapshot of the states, so that the managers only gather the values.
#include <QString>

#include <optional>

namespace LoginDetails {

struct Snapshot {
    bool stationRegistered = false; // the control layer's station flag is 1
    int agentState = -1;            // -1 unknown, 0 offline, 1 to 8
    int signaling = 2;              // 1 H.323, 2 SIP
    QString extension;              // setting 740
    QString agentId;                // setting 731
};

// "Station Id: <740>" while the station is registered, then "\nAgent Id:
// <731>" while the agent is signed in; empty when neither is.
QString CurrentLoginText(const Snapshot& state);

// The agent id with every character that is not a letter, digit or "_"
// removed; for display only, the stored id stays as it is.
QString DisplayAgentId(const QString& agentId);

// The tray-only tool tip for the state; none when the agent state has no
// text of its own (8 and unknown values), so the tool tip stays as it is.
std::optional<QString> TrayToolTip(const Snapshot& state);

// The balloon of a double click on the tray-only icon.
QString TrayBalloonText(const Snapshot& state);

// The states as the bridge and the settings give them now
// (LoginState.cpp).
Snapshot Current();
// Writes the current-login text through the application logger, which
// deletes its file when the text is empty.
void UpdateCurrentLoginFile();

} // namespace LoginDetails
