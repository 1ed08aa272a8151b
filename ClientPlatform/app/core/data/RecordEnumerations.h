#pragma once
// The enumerations of record fields, written as their texts: each has one
// table and one converter pair (see EnumTable.h).
#include "core/base/StringW.h"
#include "core/data/EnumTable.h"

#include <cstdint>

using etLINE_APPEARANCE_STATE = int32_t;
using etCALL_OPTION = int32_t;
using etMEDIA_STATE = int32_t;
using etCODEC = int32_t;

namespace Data::Enums {
extern const CEnumTable LineAppearanceState;
extern const CEnumTable CallOption;
extern const CEnumTable MediaState;
extern const CEnumTable Codec;
extern const CEnumTable H263Annex;
extern const CEnumTable H263RFC;
extern const CEnumTable H264Profile;
extern const CEnumTable H264Level;
extern const CEnumTable CryptoKeyMethod;
extern const CEnumTable FeatureRingState;
extern const CEnumTable FeatureYesNo;
extern const CEnumTable CurrentAgentState;
extern const CEnumTable PendingAgentState;
extern const CEnumTable OverrideAvailability;
extern const CEnumTable ReasonCodeMode;
extern const CEnumTable FeatureButtonType;
extern const CEnumTable SignalingManagerState;
extern const CEnumTable RingPattern;
extern const CEnumTable RingMode;
extern const CEnumTable TransportType;
extern const CEnumTable AccessPolicy;
extern const CEnumTable BindOption;
extern const CEnumTable DirectoryServerType;
extern const CEnumTable ConferenceResourceState;
extern const CEnumTable PresenceChannel;
extern const CEnumTable PresenceVClass;
extern const CEnumTable PresenceRetention;
extern const CEnumTable ContactNumberType;
extern const CEnumTable HandleSubtype;
extern const CEnumTable ContactDataSource;
extern const CEnumTable UserIdentityType;
} // namespace Data::Enums

Utils::CStringW LineAppearanceStateToText(int32_t value);
int32_t TextToLineAppearanceState(const Utils::CStringW& text);
Utils::CStringW CallOptionToText(int32_t value);
int32_t TextToCallOption(const Utils::CStringW& text);
Utils::CStringW MediaStateToText(int32_t value);
int32_t TextToMediaState(const Utils::CStringW& text);
Utils::CStringW CodecToText(int32_t value);
int32_t TextToCodec(const Utils::CStringW& text);
Utils::CStringW H263AnnexToText(int32_t value);
int32_t TextToH263Annex(const Utils::CStringW& text);
Utils::CStringW H263RFCToText(int32_t value);
int32_t TextToH263RFC(const Utils::CStringW& text);
Utils::CStringW H264ProfileToText(int32_t value);
int32_t TextToH264Profile(const Utils::CStringW& text);
Utils::CStringW H264LevelToText(int32_t value);
int32_t TextToH264Level(const Utils::CStringW& text);
Utils::CStringW CryptoKeyMethodToText(int32_t value);
int32_t TextToCryptoKeyMethod(const Utils::CStringW& text);
Utils::CStringW FeatureRingStateToText(int32_t value);
int32_t TextToFeatureRingState(const Utils::CStringW& text);
Utils::CStringW FeatureYesNoToText(int32_t value);
int32_t TextToFeatureYesNo(const Utils::CStringW& text);
Utils::CStringW CurrentAgentStateToText(int32_t value);
int32_t TextToCurrentAgentState(const Utils::CStringW& text);
Utils::CStringW PendingAgentStateToText(int32_t value);
int32_t TextToPendingAgentState(const Utils::CStringW& text);
Utils::CStringW OverrideAvailabilityToText(int32_t value);
int32_t TextToOverrideAvailability(const Utils::CStringW& text);
Utils::CStringW ReasonCodeModeToText(int32_t value);
int32_t TextToReasonCodeMode(const Utils::CStringW& text);
Utils::CStringW FeatureButtonTypeToText(int32_t value);
int32_t TextToFeatureButtonType(const Utils::CStringW& text);
Utils::CStringW SignalingManagerStateToText(int32_t value);
int32_t TextToSignalingManagerState(const Utils::CStringW& text);
Utils::CStringW RingPatternToText(int32_t value);
int32_t TextToRingPattern(const Utils::CStringW& text);
Utils::CStringW RingModeToText(int32_t value);
int32_t TextToRingMode(const Utils::CStringW& text);
Utils::CStringW TransportTypeToText(int32_t value);
int32_t TextToTransportType(const Utils::CStringW& text);
Utils::CStringW AccessPolicyToText(int32_t value);
int32_t TextToAccessPolicy(const Utils::CStringW& text);
Utils::CStringW BindOptionToText(int32_t value);
int32_t TextToBindOption(const Utils::CStringW& text);
Utils::CStringW DirectoryServerTypeToText(int32_t value);
int32_t TextToDirectoryServerType(const Utils::CStringW& text);
Utils::CStringW ConferenceResourceStateToText(int32_t value);
int32_t TextToConferenceResourceState(const Utils::CStringW& text);
Utils::CStringW PresenceChannelToText(int32_t value);
int32_t TextToPresenceChannel(const Utils::CStringW& text);
Utils::CStringW PresenceVClassToText(int32_t value);
int32_t TextToPresenceVClass(const Utils::CStringW& text);
Utils::CStringW PresenceRetentionToText(int32_t value);
int32_t TextToPresenceRetention(const Utils::CStringW& text);
Utils::CStringW ContactNumberTypeToText(int32_t value);
int32_t TextToContactNumberType(const Utils::CStringW& text);
Utils::CStringW HandleSubtypeToText(int32_t value);
int32_t TextToHandleSubtype(const Utils::CStringW& text);
Utils::CStringW ContactDataSourceToText(int32_t value);
int32_t TextToContactDataSource(const Utils::CStringW& text);
Utils::CStringW UserIdentityTypeToText(int32_t value);
int32_t TextToUserIdentityType(const Utils::CStringW& text);
