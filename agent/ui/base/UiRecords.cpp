#include "agent/ui/base/UiRecords.h"

#include "agent/ui/base/UIKeys.h"

#include <QAbstractItemModel>
#include <QWidget>

void RegisterUiMetaTypes()
{
    qRegisterMetaType<UIKeys>("UIKeys");
    qRegisterMetaType<SessionDetails>("SessionDetails");
    qRegisterMetaType<SessionOperation>("SessionOperation");
    qRegisterMetaType<AgentState>("AgentState");
    qRegisterMetaType<UIStationState>("UIStationState");
    qRegisterMetaType<ConferenceErrorReason>("ConferenceErrorReason");
    qRegisterMetaType<AgentAllowRegisterType>("AgentAllowRegisterType");
    qRegisterMetaType<etAGENT_ERROR_CODES>("etAGENT_ERROR_CODES");
    qRegisterMetaType<MessageType>("MessageType");
    qRegisterMetaType<KORPLoginWindowType>("KORPLoginWindowType");
    qRegisterMetaType<CAgentQStatsInfo>("CAgentQStatsInfo");
    qRegisterMetaType<CAgentKivmetrInfo>("CAgentKivmetrInfo");
    qRegisterMetaType<SOInfo>("SOInfo");
    qRegisterMetaType<NHCInfo>("NHCInfo");
    qRegisterMetaType<PresenceInfo>("PresenceInfo");
    // Pointers travel as plain values.
    qRegisterMetaType<const QObject*>("const QObject*");
    qRegisterMetaType<const char*>("const char*");
    qRegisterMetaType<QWidget*>("QWidget*");
    qRegisterMetaType<QAbstractItemModel*>("QAbstractItemModel*");
}
