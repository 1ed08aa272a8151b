// The agent state handling's texts and lists (AgentStateTexts.h).
#include "agent/ui/managers/AgentStateTexts.h"

#include "agent/settings/WEQUtils.h"
#include "core/data/Enumerations.h"

#include <QCoreApplication>

namespace AgentStateTexts {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("UIManager", text);
}

const char* const kAgentStateNames[] = {"Offline",         "Ready",          "Busy",
                                        "Auxiliary",       "Auxiliary pending",
                                        "After Call Work", "After Call Work pending",
                                        "Do not disturb",  "Do not disturb pending"};

constexpr int kInvalidReasonCodeError = 5;
const QString kNoReasonCode = QStringLiteral("-1");

} // namespace

QString AgentStateName(int state)
{
    if (state < 0 || state >= static_cast<int>(std::size(kAgentStateNames)))
        return QString();
    return QString::fromLatin1(kAgentStateNames[state]);
}

QString TrayIconKind(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("offline");
    case 1:
        return QStringLiteral("ready");
    case 2:
    case 7:
        return QStringLiteral("busy");
    case 3:
    case 5:
        return QStringLiteral("aux");
    default:
        return QString();
    }
}

QString TrayIconPath(const QString& kind, bool ringing)
{
    return QStringLiteral(":/Icons/Resources/skins/default/icons/other/tray-%1%2.svg")
        .arg(kind, ringing ? QStringLiteral("-ring") : QString());
}

QString AgentStateErrorText(int code)
{
    if (code == kInvalidReasonCodeError)
        return Tr("Invalid reason code was entered. Please, try to use another reason code");
    const QString name = ToQString(FeatureErrorToText(code));
    return name.isEmpty() ? QString() : WEQUtils::CamelCaseToWords(name, true);
}

QString SignOutReasonCode(const QString& requested, const QString& remembered,
                          const std::function<QString()>& defaultCode)
{
    if (requested != kNoReasonCode)
        return requested;
    if (remembered != kNoReasonCode)
        return remembered;
    return defaultCode();
}

LogoutFailureReaction LogoutFailure(bool quitRequested, bool stationSignOutPending, bool controlManagerSignOutPending)
{
    if (quitRequested)
        return LogoutFailureReaction::QuitQuestion;
    if (!stationSignOutPending)
        return LogoutFailureReaction::Balloon;
    if (controlManagerSignOutPending)
        return LogoutFailureReaction::ControlManagerQuestion;
    return LogoutFailureReaction::StationQuestion;
}

QString LogoutFailureQuestion(LogoutFailureReaction reaction)
{
    const QString failed = Tr("Agent sign out failed.");
    switch (reaction) {
    case LogoutFailureReaction::QuitQuestion:
        return failed + "\n" + Tr("Do you want to quit anyway?");
    case LogoutFailureReaction::ControlManagerQuestion:
        return failed + "\n" + Tr("Do you still want to do sign out of Control Manager?");
    case LogoutFailureReaction::StationQuestion:
        return failed + "\n" + Tr("Do you still want to sign out the station?");
    case LogoutFailureReaction::Balloon:
        break;
    }
    return failed;
}

QString ActiveCallsRefusalText()
{
    return Tr("Agent cannot be signed out while there are active calls.");
}

QString FeatureRequestFailedText(bool trayOnly)
{
    return trayOnly ? Tr("Feature request failed,  please contact your system administrator.")
                    : Tr("Feature request failed, please contact your system administrator.");
}

QMap<QString, QString> CallWorkCodes(const QList<MappedRecord>& codes)
{
    QMap<QString, QString> map;
    for (const MappedRecord& code : codes) {
        const QString value = code.value(QStringLiteral("value")).toString();
        map.insert(value + " : " + code.value(QStringLiteral("description")).toString(), value);
    }
    return map;
}

} // namespace AgentStateTexts
