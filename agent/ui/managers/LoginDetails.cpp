#include "agent/ui/managers/LoginDetails.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace LoginDetails {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("HeadlessManager", text);
}

bool AgentSignedIn(int agentState)
{
    return agentState != 0 && agentState != -1;
}

} // namespace

QString CurrentLoginText(const Snapshot& state)
{
    QString text;
    if (state.stationRegistered)
        text = QStringLiteral("Station Id: ") + state.extension;
    if (AgentSignedIn(state.agentState))
        text += QStringLiteral("\nAgent Id: ") + state.agentId;
    return text;
}

QString DisplayAgentId(const QString& agentId)
{
    static const QRegularExpression notWord(QStringLiteral("\\W"), QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned = agentId;
    cleaned.remove(notWord);
    return cleaned;
}

std::optional<QString> TrayToolTip(const Snapshot& state)
{
    if (!state.stationRegistered)
        return Tr("Station signed out");
    QString suffix = Tr(" - extension: ") + state.extension;
    if (AgentSignedIn(state.agentState) && state.signaling != 1)
        suffix += Tr(" agent: ") + state.agentId;
    switch (state.agentState) {
    case 0:
        return Tr("Station signed in ") + state.extension;
    case 1:
        return Tr("Agent Ready") + suffix;
    case 2:
        return Tr("Agent Busy") + suffix;
    case 3:
        return Tr("Agent Auxiliary") + suffix;
    case 4:
        return Tr("Agent Auxiliary pending") + suffix;
    case 5:
        return Tr("Agent After Call Work") + suffix;
    case 6:
        return Tr("Agent After Call Work pending") + suffix;
    case 7:
        return Tr("Agent Do not disturb") + suffix;
    default:
        return std::nullopt;
    }
}

QString TrayBalloonText(const Snapshot& state)
{
    if (!state.stationRegistered)
        return Tr("Signed out");
    QString text = Tr("Signed in with extension ") + state.extension;
    if (state.agentState != 0) {
        text += Tr(" and agent ");
        if (state.agentState != -1 && state.signaling != 1)
            text += state.agentId;
    }
    return text;
}

} // namespace LoginDetails
