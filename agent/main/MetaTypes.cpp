#include "agent/main/MetaTypes.h"

#include "agent/bridge/TelephonyAction.h"
#include "agent/bridge/application/ConfigServerClients.h"
#include "agent/control/FeatureModel.h"
#include "agent/ui/appmanagers/ServiceObservingManager.h"
#include "agent/ui/base/UIKeys.h"
#include "agent/ui/base/UiRecords.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"

#include <QMetaType>

Q_DECLARE_METATYPE(CallState)
Q_DECLARE_METATYPE(ServiceObservingMode)
Q_DECLARE_METATYPE(Utils::CStringW)

void registerMetaTypes()
{
    qRegisterMetaType<UIKeys>("UIKeys");
    qRegisterMetaType<UIStationState>("UIStationState");
    qRegisterMetaType<AgentState>("AgentState");
    qRegisterMetaType<CallState>("CallState");
    qRegisterMetaType<TelephonyAction>("TelephonyAction");
    qRegisterMetaType<Utils::CStringW>("Utils::CString");
    qRegisterMetaType<SessionDetails>("SessionDetails");
    qRegisterMetaType<MessageType>("MessageType");
    qRegisterMetaType<int>("SOState");
    qRegisterMetaType<SOInfo>("SOInfo");
    qRegisterMetaType<ServiceObservingMode>("ServiceObservingMode");
    qRegisterMetaType<AgentAllowRegisterType>("AgentAllowRegisterType");
    qRegisterMetaType<CAgentQStatsInfo>("CAgentQStatsInfo");
    qRegisterMetaType<CAgentKivmetrInfo>("CAgentKivmetrInfo");
    qRegisterMetaType<ConferenceErrorReason>("ConferenceErrorReason");
    qRegisterMetaType<int>("etPRESENCE_STATE");
    qRegisterMetaType<PresenceInfo>("PresenceInfo");
    qRegisterMetaType<etAGENT_ERROR_CODES>("etAGENT_ERROR_CODES");
    // A QList's registration brings its conversion to a sequential iterable.
    qRegisterMetaType<FeatureModelList>("FeatureModelList");
    qRegisterMetaType<KORPAdaptorError>("KORPAdaptorError");
    qRegisterMetaType<NHCInfo>("NHCInfo");
    qRegisterMetaType<SessionOperation>("SessionOperation");
    RegisterUiMetaTypes();
}
