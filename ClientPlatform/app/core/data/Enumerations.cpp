#include "core/data/Enumerations.h"

namespace Data::Enums {

namespace {

const SEnumText kAccessType[] = {
    {0, L"presence"}, {1, L"im"}, {2, L"voice"}, {3, L"video"},
};
const SEnumText kFeatureError[] = {
    {0, L"failedGeneric"}, {1, L"failedTemporary"}, {2, L"permissionDenied"},
    {3, L"permissionDeniedWrongAgent"}, {4, L"permissionDeniedWrongSkill"},
    {5, L"permissionDeniedInvalidReasonCode"}, {6, L"permissionDeniedAgentBusy"},
    {7, L"permissionDeniedAgentNotLoggedIn"}, {8, L"permissionDeniedAgentAutoAvail"},
    {9, L"permissionDeniedAgentBurnOut"}, {10, L"permissionDeniedRequireCWCOrSCC"},
    {11, L"permissionDeniedObjectIDNotAllowed"}, {12, L"permissionDeniedAgentNotAdministered"},
    {13, L"permissionDeniedSkillNotAdministered"}, {14, L"permissionDeniedTrunkNotAdministered"},
    {15, L"permissionDeniedKXZNotAdministered"}, {16, L"permissionDeniedAgentNotMeasured"},
    {17, L"permissionDeniedSkillNotMeasured"}, {18, L"permissionDeniedTrunkNotMeasured"},
    {19, L"permissionDeniedKXZNotMeasured"}, {20, L"permissionDeniedFormatNotDefined"},
    {21, L"SupervisorNotAdministered"}, {22, L"SupervisorNotAvailable"},
    {23, L"FeatureReferralNotSupported"}, {24, L"permissionDeniedInvalidExtension"},
    {25, L"permissionDeniedAllowSOCOR"}, {26, L"permissionDeniedReceiveSOCOR"},
    {27, L"permissionDeniedSOCORMismatch"}, {28, L"permissionDeniedObserveeAgentNotLoggedIn"},
    {29, L"permissionDeniedPhysicalStationAlreadyObserved"},
    {30, L"permissionDeniedLogicalIDAlreadyObserved"}, {31, L"permissionDeniedDataRestrictionActive"},
    {32, L"permissionDeniedExclusionActive"}, {33, L"permissionDeniedDataPrivacyActive"},
    {34, L"permissionDeniedMaxObsReached"}, {35, L"permissionDeniedExtensionIsObserver"},
    {36, L"permissionDeniedExtensionBeingBusyVerified"}, {37, L"permissionDeniedExtensionHasSixPartyConf"},
    {38, L"permissionDeniedKXZNotOptioned"}, {39, L"permissionDeniedMaxKXZObserved"},
    {40, L"permissionDeniedSOBLInvalidKXZ"}, {41, L"permissionDeniedSOBLInvalidLoc"},
    {42, L"permissionDeniedMissingInfo"}, {43, L"permissionDeniedListenOnlyOptionActive"},
    {44, L"permissionDeniedNoTalkOrNoConnectionAvail"}, {45, L"permissionDeniedNoAvailIdleCA"},
    {46, L"permissionDeniedAgentLoggedIntoObserver"}, {47, L"NoCallAppearance"}, {48, L"AgentNotLogin"},
    {49, L"SupervisorAssistAlreadyActive"}, {50, L"coachingCanceledAgentStateNotCoachable"},
    {51, L"connectionDroppedTransferNotObservable"},
};
const SEnumText kAgentLoginState[] = {
    {0, L"none"}, {1, L"logged-in"}, {2, L"logout-pending"}, {3, L"not-logged-in"},
};
const SEnumText kAgentWorkMode[] = {
    {0, L"none"}, {1, L"auto-in"}, {2, L"manual-in"}, {3, L"acw"}, {4, L"aux"},
};
const SEnumText kAudioDeviceType[] = {
    {0, L"playback"}, {1, L"microphone"}, {2, L"ringer"},
};
const SEnumText kAudioPushStatus[] = {
    {0, L"active"}, {1, L"inactive"},
};
const SEnumText kButton[] = {
    {0, L"select"}, {1, L"up"}, {2, L"down"}, {3, L"left"}, {4, L"right"}, {5, L"menu"}, {6, L"home"},
    {7, L"history"}, {8, L"contacts"}, {9, L"forwarding"}, {10, L"messaging"}, {11, L"speaker"},
    {12, L"switchhook"}, {13, L"headset"}, {14, L"remote headset offhook"}, {15, L"remote headset onhook"},
    {16, L"volume up"}, {17, L"volume down"}, {18, L"mute"}, {19, L"num 0"}, {20, L"num 1"}, {21, L"num 2"},
    {22, L"num 3"}, {23, L"num 4"}, {24, L"num 5"}, {25, L"num 6"}, {26, L"num 7"}, {27, L"num 8"},
    {28, L"num 9"}, {29, L"num star"}, {30, L"num pound"}, {31, L"softkey 1"}, {32, L"softkey 2"},
    {33, L"softkey 3"}, {34, L"softkey 4"}, {35, L"auxkey 1"}, {36, L"auxkey 2"}, {37, L"auxkey 3"},
    {38, L"auxkey 4"}, {39, L"auxkey 5"}, {40, L"auxkey 6"}, {41, L"auxkey 7"}, {42, L"auxkey 8"},
    {43, L"aux shift"}, {44, L"line 1"}, {45, L"line 2"}, {46, L"line 3"}, {47, L"line 4"}, {48, L"line 5"},
    {49, L"line 6"}, {50, L"line 7"}, {51, L"line 8"}, {52, L"display"}, {53, L"delete"}, {54, L"page up"},
    {55, L"page down"}, {56, L"cc release"}, {57, L"plus"},
};
const SEnumText kBlockType[] = {
    {0, L"NonVip"}, {1, L"All"}, {2, L"None"},
};
const SEnumText kCallType[] = {
    {0, L"priority"}, {1, L"internal"}, {2, L"external"}, {3, L"no-ring"}, {4, L"hold-recall"},
    {5, L"transfer-recall"}, {6, L"intercom"}, {7, L"auto-callback"}, {8, L"dac-priority"},
    {9, L"dac-internal"}, {10, L"dac-external"}, {11, L"acd-internal"}, {12, L"acd-external"},
};
const SEnumText kConferenceAdvancedType[] = {
    {0, L"kwconference"}, {1, L"trqsconference"}, {2, L"ztl2conference"},
};
const SEnumText kConferenceParticipationMode[] = {
    {0, L"participant"}, {1, L"moderator"},
};
const SEnumText kConferenceType[] = {
    {0, L"unknown"}, {1, L"basic"}, {2, L"advanced"},
};
const SEnumText kConfigurationGroup[] = {
    {0, L"AudioAlert"}, {1, L"Log"}, {2, L"ContactsList"}, {3, L"Calendar"}, {4, L"AccessControlList"},
    {5, L"DeviceData"}, {6, L"ProvisionedIMMessages"}, {7, L"ButtonInfo"}, {8, L"ServerCapabilities"},
    {9, L"Sntp"}, {10, L"Media"}, {11, L"Audio"}, {12, L"Video"}, {13, L"UserInterface"},
    {14, L"Application"}, {15, L"HomeServer"}, {16, L"EndpointInfo"}, {17, L"NetworkInfo"}, {18, L"8021X"},
    {19, L"LLDP"}, {20, L"ServerIntegration"}, {21, L"ConferenceIntegration"}, {22, L"DataUserCredentials"},
    {23, L"InitialData"}, {24, L"QprSnmpData"}, {25, L"MaintenanceData"}, {26, L"SipConfig"},
    {27, L"HandsetConfig"}, {28, L"DialPlan"}, {29, L"Device"}, {30, L"DHCP"}, {31, L"UpgradeInfo"},
    {32, L"SSH"}, {33, L"Presence"},
};
const SEnumText kContactSource[] = {
    {0, L"QPR"}, {1, L"Exchange"},
};
const SEnumText kEventFrequency[] = {
    {0, L"half second"}, {1, L"one second"}, {2, L"five second"},
};
const SEnumText kSelectionAction[] = {
    {0, L"closed"}, {1, L"select"}, {2, L"save"},
};
const SEnumText kFeatureStatus[] = {
    {0, L"FEATUREIDLE"}, {1, L"FEATUREINPROGRESS"}, {2, L"FEATUREALERTING"}, {3, L"FEATUREFAILED"},
    {4, L"SupervisorAssistSupervisorNotAdministered"}, {5, L"SupervisorAssistSupervisorNotAvailable"},
    {6, L"SupervisorAssistFeatureReferralNotSupported"}, {7, L"SupervisorAssistNoCallAppearance"},
    {8, L"SupervisorAssistAgentNotLogin"}, {9, L"SupervisorAssistAlreadyActive"},
};
const SEnumText kIMSessionState[] = {
    {0, L"none"}, {1, L"active"}, {2, L"composing"}, {3, L"paused"}, {4, L"gone"},
};
const SEnumText kIMType[] = {
    {0, L"IM"}, {1, L"CannedIM"},
};
const SEnumText kInfoMessageType[] = {
    {0, L"unknown"}, {1, L"media_control"}, {2, L"frolt_xml"}, {3, L"vivad"},
};
const SEnumText kInterruptScreenAction[] = {
    {0, L"talk"}, {1, L"cancel"}, {2, L"exit"},
};
const SEnumText kInterruptScreenType[] = {
    {0, L"audioPushTransmit"}, {1, L"audioPushReceive"},
};
const SEnumText kJoinType[] = {
    {0, L"bridge"}, {1, L"single-step-conference"}, {2, L"bridge-no-join-header"},
};
const SEnumText kLampState[] = {
    {0, L"dark"}, {1, L"steady"}, {2, L"bflutter"}, {3, L"wink"}, {4, L"flash"},
};
const SEnumText kLogoutReason[] = {
    {0, L"timed-logout"}, {1, L"forced-logout"}, {2, L"agent-requested"},
};
const SEnumText kMediaDirection[] = {
    {0, L"rx"}, {1, L"tx"}, {2, L"both"},
};
const SEnumText kMediaType[] = {
    {0, L"audio"}, {1, L"video"}, {2, L"control"}, {3, L"application"}, {4, L"im"}, {5, L"audiovideo"},
    {6, L"audioandvideo"},
};
const SEnumText kMessageBoxCategory[] = {
    {0, L"local"}, {1, L"status"},
};
const SEnumText kMessageBoxEnhancedCategory[] = {
    {0, L"PowerManager"},
};
const SEnumText kMessageBoxResult[] = {
    {0, L"ok"}, {1, L"cancel"}, {2, L"yes"}, {3, L"no"}, {4, L"timeout"}, {5, L"none"}, {6, L"logoff"},
    {7, L"retry"}, {8, L"login"}, {9, L"continue"}, {10, L"emerg"}, {11, L"endcall"}, {12, L"dismiss"},
    {13, L"snoozeAll"}, {14, L"snooze"}, {15, L"call"}, {16, L"default"}, {17, L"config"}, {18, L"back"},
    {19, L"next"}, {20, L"prev"}, {21, L"help"}, {22, L"start"}, {23, L"save"}, {24, L"exitkiv"},
};
const SEnumText kMessageBoxType[] = {
    {0, L"ok"}, {1, L"okcancel"}, {2, L"yesno"}, {3, L"none"}, {4, L"logoff"}, {5, L"continueCancel"},
    {6, L"retry"}, {7, L"inactivelogin"}, {8, L"emergcallinprog"}, {9, L"continueLogoff"},
    {10, L"defaultCancel"}, {11, L"appointmentPopUp"}, {12, L"appointmentPopUpCall"}, {13, L"okConfig"},
    {14, L"Config"}, {15, L"cancel"}, {16, L"talkCancel"}, {17, L"yesCancel"}, {18, L"exit"},
    {19, L"nextexit"}, {20, L"nextprevexit"}, {21, L"back"}, {22, L"timed"}, {23, L"help"},
    {24, L"startcanceldefault"}, {25, L"startcanceldefaultsave"}, {26, L"clean"}, {27, L"kivmetr"},
};
const SEnumText kOODReferCommand[] = {
    {0, L"INITXFER"}, {1, L"INITCONF"}, {2, L"COMPLETECONF"}, {3, L"CONSULTSUPERVISOR"},
    {4, L"CALLSUPERVISOR"},
};
const SEnumText kPendingSessionOperationStatus[] = {
    {0, L"INITIATED"}, {1, L"COMPLETE"}, {2, L"CLEANUP"},
};
const SEnumText kPresenceAction[] = {
    {0, L"none"}, {1, L"lock_on"}, {2, L"lock off"}, {3, L"idle_on"}, {4, L"idle_off"},
};
const SEnumText kPresenceConnectionStage[] = {
    {0, L"publish"}, {1, L"SelfPresenceSubscription"}, {2, L"BuddiesListSubscription"},
    {3, L"WatcherInfoSubscription"},
};
const SEnumText kPresenceConnectionStatus[] = {
    {0, L"Started"}, {1, L"Completed"}, {2, L"failed"},
};
const SEnumText kPresenceDataType[] = {
    {0, L"SelfPresence"}, {1, L"ListPresence"}, {2, L"WatcherInfo"}, {3, L"DynamicListPresence"},
    {4, L"All"},
};
const SEnumText kPresenceState[] = {
    {0, L"Online"}, {1, L"Offline"}, {2, L"Away"}, {3, L"Idle"}, {4, L"OnPhoneCall"}, {5, L"OnConference"},
    {6, L"Busy"}, {7, L"Tentative"}, {8, L"InMeeting"}, {9, L"DoNotDisturb"}, {10, L"Presentation"},
    {11, L"OnVacation"}, {12, L"NotAvailable"}, {13, L"OutOfOffice"}, {14, L"Invisible"}, {15, L"Unknown"},
};
const SEnumText kPushMessageType[] = {
    {0, L"DISPLAY"}, {1, L"TOPLINE"}, {2, L"AUDIO"}, {3, L"TRANSMIT"}, {4, L"RECEIVE"}, {5, L"SUBSCRIBE"},
    {6, L"PHONEXML"},
};
const SEnumText kPushPriority[] = {
    {0, L"NORMAL"}, {1, L"BARGIN"},
};
const SEnumText kRedirectReason[] = {
    {0, L"CFI"}, {1, L"CFB"}, {2, L"CFNR"}, {3, L"pickup"}, {4, L"SAC"}, {5, L"cover-busy"},
    {6, L"cover-no-reply"}, {7, L"bridge-on"}, {8, L"KXZ"}, {9, L"Transfer"}, {10, L"SkillHunt"},
};
const SEnumText kHttpMethod[] = {
    {0, L"GET"}, {1, L"POST"},
};
const SEnumText kSCConnectionState[] = {
    {0, L"Lost"}, {1, L"Restored"}, {2, L"LoggedOff"}, {3, L"RemoteLoggedOff"},
};
const SEnumText kSessionMediaAction[] = {
    {0, L"update"}, {1, L"start"}, {2, L"stop"}, {3, L"mute"}, {4, L"unmute"},
};
const SEnumText kSignalingServiceStatus[] = {
    {0, L"unavailable"}, {1, L"acquiring"}, {2, L"probation"}, {3, L"MaintenanceTest"}, {4, L"available"},
};
const SEnumText kObserveMode[] = {
    {0, L"listen-only"}, {1, L"listen-talk"}, {2, L"coaching"},
};
const SEnumText kObserveType[] = {
    {0, L"Basic"}, {1, L"No-Talk"}, {2, L"Next-Call"}, {3, L"By-Location"},
};
const SEnumText kUserModeType[] = {
    {0, L"None"}, {1, L"DeskPhone"}, {2, L"ThisComputer"}, {3, L"OtherPhone"},
};
const SEnumText kTextAlignment[] = {
    {0, L"alignLeft"}, {1, L"alignCenter"}, {2, L"alignRight"},
};
const SEnumText kTimerState[] = {
    {0, L"running"}, {1, L"stopped"},
};
const SEnumText kToneType[] = {
    {0, L"NoAlert"}, {1, L"IncomingCallInternal"}, {2, L"IncomingCallExternal"},
    {3, L"IncomingCallIntercom"}, {4, L"IncomingCallPriority"}, {5, L"IncomingCallAutoAnswer"},
    {6, L"IncomingAutoCallback"}, {7, L"IncomingIM"}, {8, L"ContactOnline"}, {9, L"ContactOffline"},
    {10, L"Reorder"}, {11, L"Intercept"}, {12, L"Busy"}, {13, L"Dial"}, {14, L"PublicDial"},
    {15, L"Ringback"}, {16, L"Coverage"}, {17, L"OutgoingIM"}, {18, L"ButtonClickEffect"},
    {19, L"ErrorBeep"}, {20, L"PushAlert"}, {21, L"CallPickupAlert"}, {22, L"CallPickupEndAlert"},
    {23, L"DtmfZero"}, {24, L"DtmfOne"}, {25, L"DtmfTwo"}, {26, L"DtmfThree"}, {27, L"DtmfFour"},
    {28, L"DtmfFive"}, {29, L"DtmfSix"}, {30, L"DtmfSeven"}, {31, L"DtmfEight"}, {32, L"DtmfNine"},
    {33, L"DtmfStar"}, {34, L"DtmfPound"}, {35, L"DtmfA"}, {36, L"DtmfB"}, {37, L"DtmfC"}, {38, L"DtmfD"},
};
const SEnumText kUsbChangeType[] = {
    {0, L"unknown"}, {1, L"added"}, {2, L"remove"}, {3, L"resume from suspend"},
};
const SEnumText kVideoIdleReason[] = {
    {0, L"LocalStop"}, {1, L"RemoteStop"}, {2, L"NoBandwidth"},
};
const SEnumText kVMMFlag[] = {
    {0, L"read"}, {1, L"private"}, {2, L"urgent"},
};

} // namespace

const CEnumTable AccessType(kAccessType);
const CEnumTable FeatureError(kFeatureError);
const CEnumTable AgentLoginState(kAgentLoginState);
const CEnumTable AgentWorkMode(kAgentWorkMode);
const CEnumTable AudioDeviceType(kAudioDeviceType);
const CEnumTable AudioPushStatus(kAudioPushStatus);
const CEnumTable Button(kButton);
const CEnumTable BlockType(kBlockType);
const CEnumTable CallType(kCallType);
const CEnumTable ConferenceAdvancedType(kConferenceAdvancedType);
const CEnumTable ConferenceParticipationMode(kConferenceParticipationMode);
const CEnumTable ConferenceType(kConferenceType);
const CEnumTable ConfigurationGroup(kConfigurationGroup);
const CEnumTable ContactSource(kContactSource);
const CEnumTable EventFrequency(kEventFrequency);
const CEnumTable SelectionAction(kSelectionAction);
const CEnumTable FeatureStatus(kFeatureStatus);
const CEnumTable IMSessionState(kIMSessionState);
const CEnumTable IMType(kIMType);
const CEnumTable InfoMessageType(kInfoMessageType);
const CEnumTable InterruptScreenAction(kInterruptScreenAction);
const CEnumTable InterruptScreenType(kInterruptScreenType);
const CEnumTable JoinType(kJoinType);
const CEnumTable LampState(kLampState);
const CEnumTable LogoutReason(kLogoutReason);
const CEnumTable MediaDirection(kMediaDirection);
const CEnumTable MediaType(kMediaType);
const CEnumTable MessageBoxCategory(kMessageBoxCategory);
const CEnumTable MessageBoxEnhancedCategory(kMessageBoxEnhancedCategory);
const CEnumTable MessageBoxResult(kMessageBoxResult);
const CEnumTable MessageBoxType(kMessageBoxType);
const CEnumTable OODReferCommand(kOODReferCommand);
const CEnumTable PendingSessionOperationStatus(kPendingSessionOperationStatus);
const CEnumTable PresenceAction(kPresenceAction);
const CEnumTable PresenceConnectionStage(kPresenceConnectionStage);
const CEnumTable PresenceConnectionStatus(kPresenceConnectionStatus);
const CEnumTable PresenceDataType(kPresenceDataType);
const CEnumTable PresenceState(kPresenceState);
const CEnumTable PushMessageType(kPushMessageType);
const CEnumTable PushPriority(kPushPriority);
const CEnumTable RedirectReason(kRedirectReason);
const CEnumTable HttpMethod(kHttpMethod);
const CEnumTable SCConnectionState(kSCConnectionState);
const CEnumTable SessionMediaAction(kSessionMediaAction);
const CEnumTable SignalingServiceStatus(kSignalingServiceStatus);
const CEnumTable ObserveMode(kObserveMode);
const CEnumTable ObserveType(kObserveType);
const CEnumTable UserModeType(kUserModeType);
const CEnumTable TextAlignment(kTextAlignment);
const CEnumTable TimerState(kTimerState);
const CEnumTable ToneType(kToneType);
const CEnumTable UsbChangeType(kUsbChangeType);
const CEnumTable VideoIdleReason(kVideoIdleReason);
const CEnumTable VMMFlag(kVMMFlag);

} // namespace Data::Enums

Utils::CStringW AccessTypeToText(int32_t value) { return Data::Enums::AccessType.ToText(value); }
int32_t TextToAccessType(const Utils::CStringW& text) { return Data::Enums::AccessType.FromText(text); }
Utils::CStringW FeatureErrorToText(int32_t value) { return Data::Enums::FeatureError.ToText(value); }
int32_t TextToFeatureError(const Utils::CStringW& text) { return Data::Enums::FeatureError.FromText(text); }
Utils::CStringW AgentLoginStateToText(int32_t value) { return Data::Enums::AgentLoginState.ToText(value); }
int32_t TextToAgentLoginState(const Utils::CStringW& text) { return Data::Enums::AgentLoginState.FromText(text); }
Utils::CStringW AgentWorkModeToText(int32_t value) { return Data::Enums::AgentWorkMode.ToText(value); }
int32_t TextToAgentWorkMode(const Utils::CStringW& text) { return Data::Enums::AgentWorkMode.FromText(text); }
Utils::CStringW AudioDeviceTypeToText(int32_t value) { return Data::Enums::AudioDeviceType.ToText(value); }
int32_t TextToAudioDeviceType(const Utils::CStringW& text) { return Data::Enums::AudioDeviceType.FromText(text); }
Utils::CStringW AudioPushStatusToText(int32_t value) { return Data::Enums::AudioPushStatus.ToText(value); }
int32_t TextToAudioPushStatus(const Utils::CStringW& text) { return Data::Enums::AudioPushStatus.FromText(text); }
Utils::CStringW ButtonToText(int32_t value) { return Data::Enums::Button.ToText(value); }
int32_t TextToButton(const Utils::CStringW& text) { return Data::Enums::Button.FromText(text); }
Utils::CStringW BlockTypeToText(int32_t value) { return Data::Enums::BlockType.ToText(value); }
int32_t TextToBlockType(const Utils::CStringW& text) { return Data::Enums::BlockType.FromText(text); }
Utils::CStringW CallTypeToText(int32_t value) { return Data::Enums::CallType.ToText(value); }
int32_t TextToCallType(const Utils::CStringW& text) { return Data::Enums::CallType.FromText(text); }
Utils::CStringW ConferenceAdvancedTypeToText(int32_t value) { return Data::Enums::ConferenceAdvancedType.ToText(value); }
int32_t TextToConferenceAdvancedType(const Utils::CStringW& text) { return Data::Enums::ConferenceAdvancedType.FromText(text); }
Utils::CStringW ConferenceParticipationModeToText(int32_t value) { return Data::Enums::ConferenceParticipationMode.ToText(value); }
int32_t TextToConferenceParticipationMode(const Utils::CStringW& text) { return Data::Enums::ConferenceParticipationMode.FromText(text); }
Utils::CStringW ConferenceTypeToText(int32_t value) { return Data::Enums::ConferenceType.ToText(value); }
int32_t TextToConferenceType(const Utils::CStringW& text) { return Data::Enums::ConferenceType.FromText(text); }
Utils::CStringW ConfigurationGroupToText(int32_t value) { return Data::Enums::ConfigurationGroup.ToText(value); }
int32_t TextToConfigurationGroup(const Utils::CStringW& text) { return Data::Enums::ConfigurationGroup.FromText(text); }
Utils::CStringW ContactSourceToText(int32_t value) { return Data::Enums::ContactSource.ToText(value); }
int32_t TextToContactSource(const Utils::CStringW& text) { return Data::Enums::ContactSource.FromText(text); }
Utils::CStringW EventFrequencyToText(int32_t value) { return Data::Enums::EventFrequency.ToText(value); }
int32_t TextToEventFrequency(const Utils::CStringW& text) { return Data::Enums::EventFrequency.FromText(text); }
Utils::CStringW SelectionActionToText(int32_t value) { return Data::Enums::SelectionAction.ToText(value); }
int32_t TextToSelectionAction(const Utils::CStringW& text) { return Data::Enums::SelectionAction.FromText(text); }
Utils::CStringW FeatureStatusToText(int32_t value) { return Data::Enums::FeatureStatus.ToText(value); }
int32_t TextToFeatureStatus(const Utils::CStringW& text) { return Data::Enums::FeatureStatus.FromText(text); }
Utils::CStringW IMSessionStateToText(int32_t value) { return Data::Enums::IMSessionState.ToText(value); }
int32_t TextToIMSessionState(const Utils::CStringW& text) { return Data::Enums::IMSessionState.FromText(text); }
Utils::CStringW IMTypeToText(int32_t value) { return Data::Enums::IMType.ToText(value); }
int32_t TextToIMType(const Utils::CStringW& text) { return Data::Enums::IMType.FromText(text); }
Utils::CStringW InfoMessageTypeToText(int32_t value) { return Data::Enums::InfoMessageType.ToText(value); }
int32_t TextToInfoMessageType(const Utils::CStringW& text) { return Data::Enums::InfoMessageType.FromText(text); }
Utils::CStringW InterruptScreenActionToText(int32_t value) { return Data::Enums::InterruptScreenAction.ToText(value); }
int32_t TextToInterruptScreenAction(const Utils::CStringW& text) { return Data::Enums::InterruptScreenAction.FromText(text); }
Utils::CStringW InterruptScreenTypeToText(int32_t value) { return Data::Enums::InterruptScreenType.ToText(value); }
int32_t TextToInterruptScreenType(const Utils::CStringW& text) { return Data::Enums::InterruptScreenType.FromText(text); }
Utils::CStringW JoinTypeToText(int32_t value) { return Data::Enums::JoinType.ToText(value); }
int32_t TextToJoinType(const Utils::CStringW& text) { return Data::Enums::JoinType.FromText(text); }
Utils::CStringW LampStateToText(int32_t value) { return Data::Enums::LampState.ToText(value); }
int32_t TextToLampState(const Utils::CStringW& text) { return Data::Enums::LampState.FromText(text); }
Utils::CStringW LogoutReasonToText(int32_t value) { return Data::Enums::LogoutReason.ToText(value); }
int32_t TextToLogoutReason(const Utils::CStringW& text) { return Data::Enums::LogoutReason.FromText(text); }
Utils::CStringW MediaDirectionToText(int32_t value) { return Data::Enums::MediaDirection.ToText(value); }
int32_t TextToMediaDirection(const Utils::CStringW& text) { return Data::Enums::MediaDirection.FromText(text); }
Utils::CStringW MediaTypeToText(int32_t value) { return Data::Enums::MediaType.ToText(value); }
int32_t TextToMediaType(const Utils::CStringW& text) { return Data::Enums::MediaType.FromText(text); }
Utils::CStringW MessageBoxCategoryToText(int32_t value) { return Data::Enums::MessageBoxCategory.ToText(value); }
int32_t TextToMessageBoxCategory(const Utils::CStringW& text) { return Data::Enums::MessageBoxCategory.FromText(text); }
Utils::CStringW MessageBoxEnhancedCategoryToText(int32_t value) { return Data::Enums::MessageBoxEnhancedCategory.ToText(value); }
int32_t TextToMessageBoxEnhancedCategory(const Utils::CStringW& text) { return Data::Enums::MessageBoxEnhancedCategory.FromText(text); }
Utils::CStringW MessageBoxResultToText(int32_t value) { return Data::Enums::MessageBoxResult.ToText(value); }
int32_t TextToMessageBoxResult(const Utils::CStringW& text) { return Data::Enums::MessageBoxResult.FromText(text); }
Utils::CStringW MessageBoxTypeToText(int32_t value) { return Data::Enums::MessageBoxType.ToText(value); }
int32_t TextToMessageBoxType(const Utils::CStringW& text) { return Data::Enums::MessageBoxType.FromText(text); }
Utils::CStringW OODReferCommandToText(int32_t value) { return Data::Enums::OODReferCommand.ToText(value); }
int32_t TextToOODReferCommand(const Utils::CStringW& text) { return Data::Enums::OODReferCommand.FromText(text); }
Utils::CStringW PendingSessionOperationStatusToText(int32_t value) { return Data::Enums::PendingSessionOperationStatus.ToText(value); }
int32_t TextToPendingSessionOperationStatus(const Utils::CStringW& text) { return Data::Enums::PendingSessionOperationStatus.FromText(text); }
Utils::CStringW PresenceActionToText(int32_t value) { return Data::Enums::PresenceAction.ToText(value); }
int32_t TextToPresenceAction(const Utils::CStringW& text) { return Data::Enums::PresenceAction.FromText(text); }
Utils::CStringW PresenceConnectionStageToText(int32_t value) { return Data::Enums::PresenceConnectionStage.ToText(value); }
int32_t TextToPresenceConnectionStage(const Utils::CStringW& text) { return Data::Enums::PresenceConnectionStage.FromText(text); }
Utils::CStringW PresenceConnectionStatusToText(int32_t value) { return Data::Enums::PresenceConnectionStatus.ToText(value); }
int32_t TextToPresenceConnectionStatus(const Utils::CStringW& text) { return Data::Enums::PresenceConnectionStatus.FromText(text); }
Utils::CStringW PresenceDataTypeToText(int32_t value) { return Data::Enums::PresenceDataType.ToText(value); }
int32_t TextToPresenceDataType(const Utils::CStringW& text) { return Data::Enums::PresenceDataType.FromText(text); }
Utils::CStringW PresenceStateToText(int32_t value) { return Data::Enums::PresenceState.ToText(value); }
int32_t TextToPresenceState(const Utils::CStringW& text) { return Data::Enums::PresenceState.FromText(text); }
Utils::CStringW PushMessageTypeToText(int32_t value) { return Data::Enums::PushMessageType.ToText(value); }
int32_t TextToPushMessageType(const Utils::CStringW& text) { return Data::Enums::PushMessageType.FromText(text); }
Utils::CStringW PushPriorityToText(int32_t value) { return Data::Enums::PushPriority.ToText(value); }
int32_t TextToPushPriority(const Utils::CStringW& text) { return Data::Enums::PushPriority.FromText(text); }
Utils::CStringW RedirectReasonToText(int32_t value) { return Data::Enums::RedirectReason.ToText(value); }
int32_t TextToRedirectReason(const Utils::CStringW& text) { return Data::Enums::RedirectReason.FromText(text); }
Utils::CStringW HttpMethodToText(int32_t value) { return Data::Enums::HttpMethod.ToText(value); }
int32_t TextToHttpMethod(const Utils::CStringW& text) { return Data::Enums::HttpMethod.FromText(text); }
Utils::CStringW SCConnectionStateToText(int32_t value) { return Data::Enums::SCConnectionState.ToText(value); }
int32_t TextToSCConnectionState(const Utils::CStringW& text) { return Data::Enums::SCConnectionState.FromText(text); }
Utils::CStringW SessionMediaActionToText(int32_t value) { return Data::Enums::SessionMediaAction.ToText(value); }
int32_t TextToSessionMediaAction(const Utils::CStringW& text) { return Data::Enums::SessionMediaAction.FromText(text); }
Utils::CStringW SignalingServiceStatusToText(int32_t value) { return Data::Enums::SignalingServiceStatus.ToText(value); }
int32_t TextToSignalingServiceStatus(const Utils::CStringW& text) { return Data::Enums::SignalingServiceStatus.FromText(text); }
Utils::CStringW ObserveModeToText(int32_t value) { return Data::Enums::ObserveMode.ToText(value); }
int32_t TextToObserveMode(const Utils::CStringW& text) { return Data::Enums::ObserveMode.FromText(text); }
Utils::CStringW ObserveTypeToText(int32_t value) { return Data::Enums::ObserveType.ToText(value); }
int32_t TextToObserveType(const Utils::CStringW& text) { return Data::Enums::ObserveType.FromText(text); }
Utils::CStringW UserModeTypeToText(int32_t value) { return Data::Enums::UserModeType.ToText(value); }
int32_t TextToUserModeType(const Utils::CStringW& text) { return Data::Enums::UserModeType.FromText(text); }
Utils::CStringW TextAlignmentToText(int32_t value) { return Data::Enums::TextAlignment.ToText(value); }
int32_t TextToTextAlignment(const Utils::CStringW& text) { return Data::Enums::TextAlignment.FromText(text); }
Utils::CStringW TimerStateToText(int32_t value) { return Data::Enums::TimerState.ToText(value); }
int32_t TextToTimerState(const Utils::CStringW& text) { return Data::Enums::TimerState.FromText(text); }
Utils::CStringW ToneTypeToText(int32_t value) { return Data::Enums::ToneType.ToText(value); }
int32_t TextToToneType(const Utils::CStringW& text) { return Data::Enums::ToneType.FromText(text); }
Utils::CStringW UsbChangeTypeToText(int32_t value) { return Data::Enums::UsbChangeType.ToText(value); }
int32_t TextToUsbChangeType(const Utils::CStringW& text) { return Data::Enums::UsbChangeType.FromText(text); }
Utils::CStringW VideoIdleReasonToText(int32_t value) { return Data::Enums::VideoIdleReason.ToText(value); }
int32_t TextToVideoIdleReason(const Utils::CStringW& text) { return Data::Enums::VideoIdleReason.FromText(text); }
Utils::CStringW VMMFlagToText(int32_t value) { return Data::Enums::VMMFlag.ToText(value); }
int32_t TextToVMMFlag(const Utils::CStringW& text) { return Data::Enums::VMMFlag.FromText(text); }
