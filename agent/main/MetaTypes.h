#pragma once
// The types the UI signal hub's queued signals carry, registered by name
// before any signal is connected: "UIKeys", "UIStationState", "AgentState",
// "CallState", "TelephonyAction", "Utils::CString", "SessionDetails",
// "MessageType", "SOState", "SOInfo", "ServiceObservingMode",
// "AgentAllowRegisterType", "CAgentQStatsInfo", "CAgentKivmetrInfo",
// "ConferenceErrorReason", "etPRESENCE_STATE", "PresenceInfo",
// "etAGENT_ERROR_CODES", "FeatureModelList" (with its conversion to a
// sequential iterable), "KORPAdaptorError", "NHCInfo", "SessionOperation";
// then the windows' own (RegisterUiMetaTypes). The codes without an
// enumeration of their own ("SOState", "etPRESENCE_STATE") are names of int.
void registerMetaTypes();
