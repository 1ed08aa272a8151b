#include "core/data/RecordEnumerations.h"

namespace Data::Enums {

namespace {

const SEnumText kLineAppearanceState[] = {
    {0, L"idle"}, {1, L"bridgeConnecting"}, {2, L"bridgeOnCall"}, {3, L"bridgeOnHold"}, {4, L"connecting"},
    {5, L"incomingRinging"}, {6, L"ringing"}, {7, L"onCall"}, {8, L"onGroupPageCall"}, {9, L"onHold"},
    {10, L"onConference"}, {11, L"onConferenceHold"}, {12, L"onHotLineCall"},
};
const SEnumText kCallOption[] = {
    {0, L"answer"}, {1, L"ignore"}, {2, L"hold"}, {3, L"resume"}, {4, L"bridgeJoin"}, {5, L"transfer"},
    {6, L"conference"}, {7, L"add"}, {8, L"drop"}, {9, L"end"},
};
const SEnumText kMediaState[] = {
    {0, L"idle"}, {1, L"active"}, {2, L"muted"}, {3, L"unknown"},
};
const SEnumText kCodec[] = {
    {0, L"none"}, {1, L"nonstd"}, {2, L"G711Alaw 64k"}, {3, L"G711Alaw 56k"}, {4, L"G711Ulaw 64k"},
    {5, L"G711Ulaw 56k"}, {6, L"G722 64k"}, {7, L"G722 56k"}, {8, L"G722 48k"}, {9, L"G7231"}, {10, L"G728"},
    {11, L"G729"}, {12, L"G729A"}, {13, L"G729B"}, {14, L"IS11172"}, {15, L"IS13818"},
    {16, L"G729AWSilsupp"}, {17, L"G729AB"}, {18, L"G7231C"}, {19, L"GSMFullRate"}, {20, L"GSMHalfRate"},
    {21, L"GSMEnhancedFullRate"}, {22, L"G726 32k"}, {23, L"DTMF"}, {24, L"AMRWB"}, {25, L"iLBC"},
    {26, L"H261"}, {27, L"H263"}, {28, L"H263 1998"}, {29, L"H263 2000"}, {30, L"H264"},
};
const SEnumText kH263Annex[] = {
    {0, L"H263AnnexF"}, {1, L"H263AnnexI"}, {2, L"H263AnnexT"}, {3, L"H263AnnexJ"},
};
const SEnumText kH263RFC[] = {
    {0, L"H263RFC_2190"}, {1, L"H263RFC_2429"},
};
const SEnumText kH264Profile[] = {
    {0, L"baseline"}, {1, L"main"}, {2, L"extended"}, {3, L"high"}, {4, L"high10"}, {5, L"high422"},
    {6, L"high444"}, {7, L"cavlc444"}, {8, L"scalable_baseline"}, {9, L"scalable_high"},
};
const SEnumText kH264Level[] = {
    {0, L"1_0"}, {1, L"1_1"}, {2, L"1_2"}, {3, L"1_3"}, {4, L"2_0"}, {5, L"2_1"}, {6, L"2_2"}, {7, L"3_0"},
    {8, L"3_1"}, {9, L"3_2"}, {10, L"4_0"}, {11, L"4_1"}, {12, L"4_2"}, {13, L"5_0"}, {14, L"5_1"},
    {15, L"5_2"}, {16, L"6_0"},
};
const SEnumText kCryptoKeyMethod[] = {
    {0, L"KM_INLINE"},
};
const SEnumText kFeatureRingState[] = {
    {0, L"none"}, {1, L"single"}, {2, L"multiple"},
};
const SEnumText kFeatureYesNo[] = {
    {0, L"yes"}, {1, L"no"},
};
const SEnumText kCurrentAgentState[] = {
    {0, L"none"}, {1, L"acw"}, {2, L"aux"}, {3, L"avail"}, {4, L"on-call"},
};
const SEnumText kPendingAgentState[] = {
    {0, L"none"}, {1, L"acw"}, {2, L"aux"}, {3, L"auto-in"}, {4, L"manual-in"},
};
const SEnumText kOverrideAvailability[] = {
    {0, L"none"}, {1, L"timedLogout"},
};
const SEnumText kReasonCodeMode[] = {
    {0, L"none"}, {1, L"optional"}, {2, L"required"},
};
const SEnumText kFeatureButtonType[] = {
    {0, L"call-appr"}, {1, L"brdg-appr"}, {2, L"aut-msg-wt"}, {3, L"FNU"}, {4, L"autodial"}, {5, L"PUB"},
};
const SEnumText kSignalingManagerState[] = {
    {0, L"idle"}, {1, L"trying"}, {2, L"established"}, {3, L"deactivating"}, {4, L"activating"},
    {5, L"active"},
};
const SEnumText kRingPattern[] = {
    {0, L"half-ring"}, {1, L"intercom-ring"},
};
const SEnumText kRingMode[] = {
    {0, L"off"}, {1, L"on"}, {2, L"icom"}, {3, L"abbreviated"}, {4, L"delayed"}, {5, L"single"},
    {6, L"continuous"}, {7, L"if-busy-silent"}, {8, L"if-busy-single"},
};
const SEnumText kTransportType[] = {
    {0, L"udp"}, {1, L"tcp"}, {2, L"tls"}, {3, L"auto"},
};
const SEnumText kAccessPolicy[] = {
    {0, L"blockAll"}, {1, L"allowAll"}, {2, L"allowList"},
};
const SEnumText kBindOption[] = {
    {0, L"simple"}, {1, L"GSSBind"},
};
const SEnumText kDirectoryServerType[] = {
    {0, L"ActiveDirectory"}, {1, L"Domino"}, {2, L"Novell"},
};
const SEnumText kConferenceResourceState[] = {
    {0, L"active"}, {1, L"monitor"}, {2, L"idle"},
};
const SEnumText kPresenceChannel[] = {
    {0, L"Application"}, {1, L"EnterpriseIM"}, {2, L"IM"}, {3, L"SocialNetwork"}, {4, L"Video"},
    {5, L"Voice"}, {6, L"All"},
};
const SEnumText kPresenceVClass[] = {
    {0, L"WJC"}, {1, L"OCS"}, {2, L"Qelto.Phone"}, {3, L"WJPS"}, {4, L"WJA"}, {5, L"Person"}, {6, L"KLWV"},
    {7, L"Qelto.Agent"},
};
const SEnumText kPresenceRetention[] = {
    {0, L"Standard"}, {1, L"Retain"}, {2, L"Remove"},
};
const SEnumText kContactNumberType[] = {
    {0, L"work"}, {1, L"home"}, {2, L"mobile"}, {3, L"handle"}, {4, L"xmpp"}, {5, L"buddy"}, {6, L"email"},
    {7, L"office"}, {8, L"assistant"}, {9, L"pager"}, {10, L"rtc"}, {11, L"other"}, {12, L"fax"},
    {13, L"home2"},
};
const SEnumText kHandleSubtype[] = {
    {0, L"e164"}, {1, L"username"}, {2, L"msrtc"}, {3, L"googletalk"}, {4, L"jabber"}, {5, L"ibmsametime"},
    {6, L"lotusnotes"}, {7, L"msexchange"},
};
const SEnumText kContactDataSource[] = {
    {0, L"local"}, {1, L"remote"}, {2, L"qpr"}, {3, L"Exchange"}, {4, L"portal"}, {5, L"ldap"},
    {6, L"outlook"}, {7, L"lotus"},
};
const SEnumText kUserIdentityType[] = {
    {0, L"shortform"}, {1, L"longform"}, {2, L"e164"}, {3, L"other"}, {4, L"alphanumeric"},
};

} // namespace

const CEnumTable LineAppearanceState(kLineAppearanceState);
const CEnumTable CallOption(kCallOption);
const CEnumTable MediaState(kMediaState);
const CEnumTable Codec(kCodec);
const CEnumTable H263Annex(kH263Annex);
const CEnumTable H263RFC(kH263RFC);
const CEnumTable H264Profile(kH264Profile);
const CEnumTable H264Level(kH264Level);
const CEnumTable CryptoKeyMethod(kCryptoKeyMethod);
const CEnumTable FeatureRingState(kFeatureRingState);
const CEnumTable FeatureYesNo(kFeatureYesNo);
const CEnumTable CurrentAgentState(kCurrentAgentState);
const CEnumTable PendingAgentState(kPendingAgentState);
const CEnumTable OverrideAvailability(kOverrideAvailability);
const CEnumTable ReasonCodeMode(kReasonCodeMode);
const CEnumTable FeatureButtonType(kFeatureButtonType);
const CEnumTable SignalingManagerState(kSignalingManagerState);
const CEnumTable RingPattern(kRingPattern);
const CEnumTable RingMode(kRingMode);
const CEnumTable TransportType(kTransportType);
const CEnumTable AccessPolicy(kAccessPolicy);
const CEnumTable BindOption(kBindOption);
const CEnumTable DirectoryServerType(kDirectoryServerType);
const CEnumTable ConferenceResourceState(kConferenceResourceState);
const CEnumTable PresenceChannel(kPresenceChannel);
const CEnumTable PresenceVClass(kPresenceVClass);
const CEnumTable PresenceRetention(kPresenceRetention);
const CEnumTable ContactNumberType(kContactNumberType);
const CEnumTable HandleSubtype(kHandleSubtype);
const CEnumTable ContactDataSource(kContactDataSource);
const CEnumTable UserIdentityType(kUserIdentityType);

} // namespace Data::Enums

Utils::CStringW LineAppearanceStateToText(int32_t value) { return Data::Enums::LineAppearanceState.ToText(value); }
int32_t TextToLineAppearanceState(const Utils::CStringW& text) { return Data::Enums::LineAppearanceState.FromText(text); }
Utils::CStringW CallOptionToText(int32_t value) { return Data::Enums::CallOption.ToText(value); }
int32_t TextToCallOption(const Utils::CStringW& text) { return Data::Enums::CallOption.FromText(text); }
Utils::CStringW MediaStateToText(int32_t value) { return Data::Enums::MediaState.ToText(value); }
int32_t TextToMediaState(const Utils::CStringW& text) { return Data::Enums::MediaState.FromText(text); }
Utils::CStringW CodecToText(int32_t value) { return Data::Enums::Codec.ToText(value); }
int32_t TextToCodec(const Utils::CStringW& text) { return Data::Enums::Codec.FromText(text); }
Utils::CStringW H263AnnexToText(int32_t value) { return Data::Enums::H263Annex.ToText(value); }
int32_t TextToH263Annex(const Utils::CStringW& text) { return Data::Enums::H263Annex.FromText(text); }
Utils::CStringW H263RFCToText(int32_t value) { return Data::Enums::H263RFC.ToText(value); }
int32_t TextToH263RFC(const Utils::CStringW& text) { return Data::Enums::H263RFC.FromText(text); }
Utils::CStringW H264ProfileToText(int32_t value) { return Data::Enums::H264Profile.ToText(value); }
int32_t TextToH264Profile(const Utils::CStringW& text) { return Data::Enums::H264Profile.FromText(text); }
Utils::CStringW H264LevelToText(int32_t value) { return Data::Enums::H264Level.ToText(value); }
int32_t TextToH264Level(const Utils::CStringW& text) { return Data::Enums::H264Level.FromText(text); }
Utils::CStringW CryptoKeyMethodToText(int32_t value) { return Data::Enums::CryptoKeyMethod.ToText(value); }
int32_t TextToCryptoKeyMethod(const Utils::CStringW& text) { return Data::Enums::CryptoKeyMethod.FromText(text); }
Utils::CStringW FeatureRingStateToText(int32_t value) { return Data::Enums::FeatureRingState.ToText(value); }
int32_t TextToFeatureRingState(const Utils::CStringW& text) { return Data::Enums::FeatureRingState.FromText(text); }
Utils::CStringW FeatureYesNoToText(int32_t value) { return Data::Enums::FeatureYesNo.ToText(value); }
int32_t TextToFeatureYesNo(const Utils::CStringW& text) { return Data::Enums::FeatureYesNo.FromText(text); }
Utils::CStringW CurrentAgentStateToText(int32_t value) { return Data::Enums::CurrentAgentState.ToText(value); }
int32_t TextToCurrentAgentState(const Utils::CStringW& text) { return Data::Enums::CurrentAgentState.FromText(text); }
Utils::CStringW PendingAgentStateToText(int32_t value) { return Data::Enums::PendingAgentState.ToText(value); }
int32_t TextToPendingAgentState(const Utils::CStringW& text) { return Data::Enums::PendingAgentState.FromText(text); }
Utils::CStringW OverrideAvailabilityToText(int32_t value) { return Data::Enums::OverrideAvailability.ToText(value); }
int32_t TextToOverrideAvailability(const Utils::CStringW& text) { return Data::Enums::OverrideAvailability.FromText(text); }
Utils::CStringW ReasonCodeModeToText(int32_t value) { return Data::Enums::ReasonCodeMode.ToText(value); }
int32_t TextToReasonCodeMode(const Utils::CStringW& text) { return Data::Enums::ReasonCodeMode.FromText(text); }
Utils::CStringW FeatureButtonTypeToText(int32_t value) { return Data::Enums::FeatureButtonType.ToText(value); }
int32_t TextToFeatureButtonType(const Utils::CStringW& text) { return Data::Enums::FeatureButtonType.FromText(text); }
Utils::CStringW SignalingManagerStateToText(int32_t value) { return Data::Enums::SignalingManagerState.ToText(value); }
int32_t TextToSignalingManagerState(const Utils::CStringW& text) { return Data::Enums::SignalingManagerState.FromText(text); }
Utils::CStringW RingPatternToText(int32_t value) { return Data::Enums::RingPattern.ToText(value); }
int32_t TextToRingPattern(const Utils::CStringW& text) { return Data::Enums::RingPattern.FromText(text); }
Utils::CStringW RingModeToText(int32_t value) { return Data::Enums::RingMode.ToText(value); }
int32_t TextToRingMode(const Utils::CStringW& text) { return Data::Enums::RingMode.FromText(text); }
Utils::CStringW TransportTypeToText(int32_t value) { return Data::Enums::TransportType.ToText(value); }
int32_t TextToTransportType(const Utils::CStringW& text) { return Data::Enums::TransportType.FromText(text); }
Utils::CStringW AccessPolicyToText(int32_t value) { return Data::Enums::AccessPolicy.ToText(value); }
int32_t TextToAccessPolicy(const Utils::CStringW& text) { return Data::Enums::AccessPolicy.FromText(text); }
Utils::CStringW BindOptionToText(int32_t value) { return Data::Enums::BindOption.ToText(value); }
int32_t TextToBindOption(const Utils::CStringW& text) { return Data::Enums::BindOption.FromText(text); }
Utils::CStringW DirectoryServerTypeToText(int32_t value) { return Data::Enums::DirectoryServerType.ToText(value); }
int32_t TextToDirectoryServerType(const Utils::CStringW& text) { return Data::Enums::DirectoryServerType.FromText(text); }
Utils::CStringW ConferenceResourceStateToText(int32_t value) { return Data::Enums::ConferenceResourceState.ToText(value); }
int32_t TextToConferenceResourceState(const Utils::CStringW& text) { return Data::Enums::ConferenceResourceState.FromText(text); }
Utils::CStringW PresenceChannelToText(int32_t value) { return Data::Enums::PresenceChannel.ToText(value); }
int32_t TextToPresenceChannel(const Utils::CStringW& text) { return Data::Enums::PresenceChannel.FromText(text); }
Utils::CStringW PresenceVClassToText(int32_t value) { return Data::Enums::PresenceVClass.ToText(value); }
int32_t TextToPresenceVClass(const Utils::CStringW& text) { return Data::Enums::PresenceVClass.FromText(text); }
Utils::CStringW PresenceRetentionToText(int32_t value) { return Data::Enums::PresenceRetention.ToText(value); }
int32_t TextToPresenceRetention(const Utils::CStringW& text) { return Data::Enums::PresenceRetention.FromText(text); }
Utils::CStringW ContactNumberTypeToText(int32_t value) { return Data::Enums::ContactNumberType.ToText(value); }
int32_t TextToContactNumberType(const Utils::CStringW& text) { return Data::Enums::ContactNumberType.FromText(text); }
Utils::CStringW HandleSubtypeToText(int32_t value) { return Data::Enums::HandleSubtype.ToText(value); }
int32_t TextToHandleSubtype(const Utils::CStringW& text) { return Data::Enums::HandleSubtype.FromText(text); }
Utils::CStringW ContactDataSourceToText(int32_t value) { return Data::Enums::ContactDataSource.ToText(value); }
int32_t TextToContactDataSource(const Utils::CStringW& text) { return Data::Enums::ContactDataSource.FromText(text); }
Utils::CStringW UserIdentityTypeToText(int32_t value) { return Data::Enums::UserIdentityType.ToText(value); }
int32_t TextToUserIdentityType(const Utils::CStringW& text) { return Data::Enums::UserIdentityType.FromText(text); }
