// Every converter pair, aliases included: each text of its table round-trips
// through the named functions, -1 and values outside the table give the
// empty text, and texts outside the table (case variants included) give -1.
#include "core/data/Enumerations.h"
#include "core/data/RecordEnumerations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row describes one converter pair: the two functions, the table they must agree with, and
// what that table is expected to hold. The rows are brace-initialised by position, so the order of
// the fields must match the order in kConverters.
struct SConverter {
    // Used only to label failures. A name with a slash, such as "CallType/AlertType", marks a row
    // whose two functions come from different pairs: CallTypeToText goes out and TextToAlertType
    // comes back.
    const wchar_t* name;
    // Takes a plain int32_t, not an enumeration type, which lets the test pass values no table
    // holds, such as -1 and INT32_MIN.
    Utils::CStringW (*toText)(int32_t);
    // Gives -1 for a text it does not know, so -1 can never be the value of a table entry.
    int32_t (*fromText)(const Utils::CStringW&);
    // Held by reference, so several rows can name the same table. AudioPushStatus and ActiveFlag
    // do this: both pairs must follow the two entries of Data::Enums::AudioPushStatus.
    const Data::CEnumTable& table;
    // Written by hand, not taken from the table, so that an entry added or removed by accident
    // shows up. It is also the first value past the end of the table.
    std::size_t count;
    // Written out here because the loop over the table compares the functions with the table
    // itself. A changed text would change both sides there and pass; only this copy catches it,
    // and only for the last entry.
    Data::SEnumText last;  // the table's last entry
};

// Values run from 0 without gaps, so in each row the last value is the count minus one: Button has
// 58 entries and ends with 57, CryptoKeyMethod has one and ends with 0. When a table grows, both
// the count and the last entry of every row that names it must change, aliases included; a new
// entry in MessageBoxType also touches the PromptType row. A new converter pair is not covered
// until it has a row here.
const SConverter kConverters[] = {
    {L"AccessType", AccessTypeToText, TextToAccessType, Data::Enums::AccessType, 4, {3, L"video"}},
    {L"FeatureError", FeatureErrorToText, TextToFeatureError, Data::Enums::FeatureError, 52, {51, L"connectionDroppedTransferNotObservable"}},
    {L"AgentLoginState", AgentLoginStateToText, TextToAgentLoginState, Data::Enums::AgentLoginState, 4, {3, L"not-logged-in"}},
    {L"AgentWorkMode", AgentWorkModeToText, TextToAgentWorkMode, Data::Enums::AgentWorkMode, 5, {4, L"aux"}},
    {L"AudioDeviceType", AudioDeviceTypeToText, TextToAudioDeviceType, Data::Enums::AudioDeviceType, 3, {2, L"ringer"}},
    {L"AudioPushStatus", AudioPushStatusToText, TextToAudioPushStatus, Data::Enums::AudioPushStatus, 2, {1, L"inactive"}},
    {L"ActiveFlag", ActiveFlagToText, TextToActiveFlag, Data::Enums::AudioPushStatus, 2, {1, L"inactive"}},
    {L"Button", ButtonToText, TextToButton, Data::Enums::Button, 58, {57, L"plus"}},
    {L"BlockType", BlockTypeToText, TextToBlockType, Data::Enums::BlockType, 3, {2, L"None"}},
    {L"CallType", CallTypeToText, TextToCallType, Data::Enums::CallType, 13, {12, L"acd-external"}},
    {L"CallType/AlertType", CallTypeToText, TextToAlertType, Data::Enums::CallType, 13, {12, L"acd-external"}},
    {L"ConferenceAdvancedType", ConferenceAdvancedTypeToText, TextToConferenceAdvancedType, Data::Enums::ConferenceAdvancedType, 3, {2, L"ztl2conference"}},
    {L"ConferenceServerType", ConferenceServerTypeToText, TextToConferenceServerType, Data::Enums::ConferenceAdvancedType, 3, {2, L"ztl2conference"}},
    {L"ConferenceParticipationMode", ConferenceParticipationModeToText, TextToConferenceParticipationMode, Data::Enums::ConferenceParticipationMode, 2, {1, L"moderator"}},
    {L"ConferenceRole", ConferenceRoleToText, TextToConferenceRole, Data::Enums::ConferenceParticipationMode, 2, {1, L"moderator"}},
    {L"ParticipantType/ConferenceParticipationMode", ParticipantTypeToText, TextToConferenceParticipationMode, Data::Enums::ConferenceParticipationMode, 2, {1, L"moderator"}},
    {L"ConferenceType", ConferenceTypeToText, TextToConferenceType, Data::Enums::ConferenceType, 3, {2, L"advanced"}},
    {L"ConfigurationGroup", ConfigurationGroupToText, TextToConfigurationGroup, Data::Enums::ConfigurationGroup, 34, {33, L"Presence"}},
    {L"ContactSource", ContactSourceToText, TextToContactSource, Data::Enums::ContactSource, 2, {1, L"Exchange"}},
    {L"EventFrequency", EventFrequencyToText, TextToEventFrequency, Data::Enums::EventFrequency, 3, {2, L"five second"}},
    {L"SelectionAction", SelectionActionToText, TextToSelectionAction, Data::Enums::SelectionAction, 3, {2, L"save"}},
    {L"FeatureStatus", FeatureStatusToText, TextToFeatureStatus, Data::Enums::FeatureStatus, 10, {9, L"SupervisorAssistAlreadyActive"}},
    {L"IMSessionState", IMSessionStateToText, TextToIMSessionState, Data::Enums::IMSessionState, 5, {4, L"gone"}},
    {L"ChatState", ChatStateToText, TextToChatState, Data::Enums::IMSessionState, 5, {4, L"gone"}},
    {L"IMType", IMTypeToText, TextToIMType, Data::Enums::IMType, 2, {1, L"CannedIM"}},
    {L"InstantMessageKind", InstantMessageKindToText, TextToInstantMessageKind, Data::Enums::IMType, 2, {1, L"CannedIM"}},
    {L"InfoMessageType", InfoMessageTypeToText, TextToInfoMessageType, Data::Enums::InfoMessageType, 4, {3, L"vivad"}},
    {L"PushContentType", PushContentTypeToText, TextToPushContentType, Data::Enums::InfoMessageType, 4, {3, L"vivad"}},
    {L"InterruptScreenAction", InterruptScreenActionToText, TextToInterruptScreenAction, Data::Enums::InterruptScreenAction, 3, {2, L"exit"}},
    {L"PromptAction", PromptActionToText, TextToPromptAction, Data::Enums::InterruptScreenAction, 3, {2, L"exit"}},
    {L"InterruptScreenType", InterruptScreenTypeToText, TextToInterruptScreenType, Data::Enums::InterruptScreenType, 2, {1, L"audioPushReceive"}},
    {L"AudioPushDirection", AudioPushDirectionToText, TextToAudioPushDirection, Data::Enums::InterruptScreenType, 2, {1, L"audioPushReceive"}},
    {L"JoinType", JoinTypeToText, TextToJoinType, Data::Enums::JoinType, 3, {2, L"bridge-no-join-header"}},
    {L"ConferenceMethod", ConferenceMethodToText, TextToConferenceMethod, Data::Enums::JoinType, 3, {2, L"bridge-no-join-header"}},
    {L"LampState", LampStateToText, TextToLampState, Data::Enums::LampState, 5, {4, L"flash"}},
    {L"LogoutReason", LogoutReasonToText, TextToLogoutReason, Data::Enums::LogoutReason, 3, {2, L"agent-requested"}},
    {L"MediaDirection", MediaDirectionToText, TextToMediaDirection, Data::Enums::MediaDirection, 3, {2, L"both"}},
    {L"MediaType", MediaTypeToText, TextToMediaType, Data::Enums::MediaType, 7, {6, L"audioandvideo"}},
    {L"MessageBoxCategory", MessageBoxCategoryToText, TextToMessageBoxCategory, Data::Enums::MessageBoxCategory, 2, {1, L"status"}},
    {L"ResultSource", ResultSourceToText, TextToResultSource, Data::Enums::MessageBoxCategory, 2, {1, L"status"}},
    {L"MessageBoxEnhancedCategory", MessageBoxEnhancedCategoryToText, TextToMessageBoxEnhancedCategory, Data::Enums::MessageBoxEnhancedCategory, 1, {0, L"PowerManager"}},
    {L"EnhancedCategory", EnhancedCategoryToText, TextToEnhancedCategory, Data::Enums::MessageBoxEnhancedCategory, 1, {0, L"PowerManager"}},
    {L"MessageBoxResult", MessageBoxResultToText, TextToMessageBoxResult, Data::Enums::MessageBoxResult, 25, {24, L"exitkiv"}},
    {L"SoftkeyResult", SoftkeyResultToText, TextToSoftkeyResult, Data::Enums::MessageBoxResult, 25, {24, L"exitkiv"}},
    {L"MessageBoxType", MessageBoxTypeToText, TextToMessageBoxType, Data::Enums::MessageBoxType, 28, {27, L"kivmetr"}},
    {L"PromptType", PromptTypeToText, TextToPromptType, Data::Enums::MessageBoxType, 28, {27, L"kivmetr"}},
    {L"OODReferCommand", OODReferCommandToText, TextToOODReferCommand, Data::Enums::OODReferCommand, 5, {4, L"CALLSUPERVISOR"}},
    {L"CallControlOperation", CallControlOperationToText, TextToCallControlOperation, Data::Enums::OODReferCommand, 5, {4, L"CALLSUPERVISOR"}},
    {L"PendingSessionOperationStatus", PendingSessionOperationStatusToText, TextToPendingSessionOperationStatus, Data::Enums::PendingSessionOperationStatus, 3, {2, L"CLEANUP"}},
    {L"PendingOperationStatus", PendingOperationStatusToText, TextToPendingOperationStatus, Data::Enums::PendingSessionOperationStatus, 3, {2, L"CLEANUP"}},
    {L"PresenceAction", PresenceActionToText, TextToPresenceAction, Data::Enums::PresenceAction, 5, {4, L"idle_off"}},
    {L"PresenceConnectionStage", PresenceConnectionStageToText, TextToPresenceConnectionStage, Data::Enums::PresenceConnectionStage, 4, {3, L"WatcherInfoSubscription"}},
    {L"PresenceConnectionType", PresenceConnectionTypeToText, TextToPresenceConnectionType, Data::Enums::PresenceConnectionStage, 4, {3, L"WatcherInfoSubscription"}},
    {L"PresenceConnectionStatus", PresenceConnectionStatusToText, TextToPresenceConnectionStatus, Data::Enums::PresenceConnectionStatus, 3, {2, L"failed"}},
    {L"ConnectionStage", ConnectionStageToText, TextToConnectionStage, Data::Enums::PresenceConnectionStatus, 3, {2, L"failed"}},
    {L"PresenceDataType", PresenceDataTypeToText, TextToPresenceDataType, Data::Enums::PresenceDataType, 5, {4, L"All"}},
    {L"PresenceSubscriptionType", PresenceSubscriptionTypeToText, TextToPresenceSubscriptionType, Data::Enums::PresenceDataType, 5, {4, L"All"}},
    {L"PresenceState", PresenceStateToText, TextToPresenceState, Data::Enums::PresenceState, 16, {15, L"Unknown"}},
    {L"PushMessageType", PushMessageTypeToText, TextToPushMessageType, Data::Enums::PushMessageType, 7, {6, L"PHONEXML"}},
    {L"PushPriority", PushPriorityToText, TextToPushPriority, Data::Enums::PushPriority, 2, {1, L"BARGIN"}},
    {L"RedirectReason", RedirectReasonToText, TextToRedirectReason, Data::Enums::RedirectReason, 11, {10, L"SkillHunt"}},
    {L"HttpMethod", HttpMethodToText, TextToHttpMethod, Data::Enums::HttpMethod, 2, {1, L"POST"}},
    {L"SCConnectionState", SCConnectionStateToText, TextToSCConnectionState, Data::Enums::SCConnectionState, 4, {3, L"RemoteLoggedOff"}},
    {L"NetworkConnectionState", NetworkConnectionStateToText, TextToNetworkConnectionState, Data::Enums::SCConnectionState, 4, {3, L"RemoteLoggedOff"}},
    {L"SessionMediaAction", SessionMediaActionToText, TextToSessionMediaAction, Data::Enums::SessionMediaAction, 5, {4, L"unmute"}},
    {L"MediaOperation", MediaOperationToText, TextToMediaOperation, Data::Enums::SessionMediaAction, 5, {4, L"unmute"}},
    {L"SignalingServiceStatus", SignalingServiceStatusToText, TextToSignalingServiceStatus, Data::Enums::SignalingServiceStatus, 5, {4, L"available"}},
    {L"ServerAvailability", ServerAvailabilityToText, TextToServerAvailability, Data::Enums::SignalingServiceStatus, 5, {4, L"available"}},
    {L"ObserveMode", ObserveModeToText, TextToObserveMode, Data::Enums::ObserveMode, 3, {2, L"coaching"}},
    {L"ObserveType", ObserveTypeToText, TextToObserveType, Data::Enums::ObserveType, 4, {3, L"By-Location"}},
    {L"UserModeType", UserModeTypeToText, TextToUserModeType, Data::Enums::UserModeType, 4, {3, L"OtherPhone"}},
    {L"TextAlignment", TextAlignmentToText, TextToTextAlignment, Data::Enums::TextAlignment, 3, {2, L"alignRight"}},
    {L"TimerState", TimerStateToText, TextToTimerState, Data::Enums::TimerState, 2, {1, L"stopped"}},
    {L"ToneType", ToneTypeToText, TextToToneType, Data::Enums::ToneType, 39, {38, L"DtmfD"}},
    {L"UsbChangeType", UsbChangeTypeToText, TextToUsbChangeType, Data::Enums::UsbChangeType, 4, {3, L"resume from suspend"}},
    {L"DeviceChangeType", DeviceChangeTypeToText, TextToDeviceChangeType, Data::Enums::UsbChangeType, 4, {3, L"resume from suspend"}},
    {L"VideoIdleReason", VideoIdleReasonToText, TextToVideoIdleReason, Data::Enums::VideoIdleReason, 3, {2, L"NoBandwidth"}},
    {L"VMMFlag", VMMFlagToText, TextToVMMFlag, Data::Enums::VMMFlag, 3, {2, L"urgent"}},
    {L"VoiceMailFlag", VoiceMailFlagToText, TextToVoiceMailFlag, Data::Enums::VMMFlag, 3, {2, L"urgent"}},
    {L"LineAppearanceState", LineAppearanceStateToText, TextToLineAppearanceState, Data::Enums::LineAppearanceState, 13, {12, L"onHotLineCall"}},
    {L"CallOption", CallOptionToText, TextToCallOption, Data::Enums::CallOption, 10, {9, L"end"}},
    {L"MediaState", MediaStateToText, TextToMediaState, Data::Enums::MediaState, 4, {3, L"unknown"}},
    {L"Codec", CodecToText, TextToCodec, Data::Enums::Codec, 31, {30, L"H264"}},
    {L"H263Annex", H263AnnexToText, TextToH263Annex, Data::Enums::H263Annex, 4, {3, L"H263AnnexJ"}},
    {L"H263RFC", H263RFCToText, TextToH263RFC, Data::Enums::H263RFC, 2, {1, L"H263RFC_2429"}},
    {L"H264Profile", H264ProfileToText, TextToH264Profile, Data::Enums::H264Profile, 10, {9, L"scalable_high"}},
    {L"H264Level", H264LevelToText, TextToH264Level, Data::Enums::H264Level, 17, {16, L"6_0"}},
    {L"CryptoKeyMethod", CryptoKeyMethodToText, TextToCryptoKeyMethod, Data::Enums::CryptoKeyMethod, 1, {0, L"KM_INLINE"}},
    {L"FeatureRingState", FeatureRingStateToText, TextToFeatureRingState, Data::Enums::FeatureRingState, 3, {2, L"multiple"}},
    {L"FeatureYesNo", FeatureYesNoToText, TextToFeatureYesNo, Data::Enums::FeatureYesNo, 2, {1, L"no"}},
    {L"CurrentAgentState", CurrentAgentStateToText, TextToCurrentAgentState, Data::Enums::CurrentAgentState, 5, {4, L"on-call"}},
    {L"PendingAgentState", PendingAgentStateToText, TextToPendingAgentState, Data::Enums::PendingAgentState, 5, {4, L"manual-in"}},
    {L"OverrideAvailability", OverrideAvailabilityToText, TextToOverrideAvailability, Data::Enums::OverrideAvailability, 2, {1, L"timedLogout"}},
    {L"ReasonCodeMode", ReasonCodeModeToText, TextToReasonCodeMode, Data::Enums::ReasonCodeMode, 3, {2, L"required"}},
    {L"FeatureButtonType", FeatureButtonTypeToText, TextToFeatureButtonType, Data::Enums::FeatureButtonType, 6, {5, L"PUB"}},
    {L"SignalingManagerState", SignalingManagerStateToText, TextToSignalingManagerState, Data::Enums::SignalingManagerState, 6, {5, L"active"}},
    {L"RingPattern", RingPatternToText, TextToRingPattern, Data::Enums::RingPattern, 2, {1, L"intercom-ring"}},
    {L"RingMode", RingModeToText, TextToRingMode, Data::Enums::RingMode, 9, {8, L"if-busy-single"}},
    {L"TransportType", TransportTypeToText, TextToTransportType, Data::Enums::TransportType, 4, {3, L"auto"}},
    {L"AccessPolicy", AccessPolicyToText, TextToAccessPolicy, Data::Enums::AccessPolicy, 3, {2, L"allowList"}},
    {L"BindOption", BindOptionToText, TextToBindOption, Data::Enums::BindOption, 2, {1, L"GSSBind"}},
    {L"DirectoryServerType", DirectoryServerTypeToText, TextToDirectoryServerType, Data::Enums::DirectoryServerType, 3, {2, L"Novell"}},
    {L"ConferenceResourceState", ConferenceResourceStateToText, TextToConferenceResourceState, Data::Enums::ConferenceResourceState, 3, {2, L"idle"}},
    {L"PresenceChannel", PresenceChannelToText, TextToPresenceChannel, Data::Enums::PresenceChannel, 7, {6, L"All"}},
    {L"PresenceVClass", PresenceVClassToText, TextToPresenceVClass, Data::Enums::PresenceVClass, 8, {7, L"Qelto.Agent"}},
    {L"PresenceRetention", PresenceRetentionToText, TextToPresenceRetention, Data::Enums::PresenceRetention, 3, {2, L"Remove"}},
    {L"ContactNumberType", ContactNumberTypeToText, TextToContactNumberType, Data::Enums::ContactNumberType, 14, {13, L"home2"}},
    {L"HandleSubtype", HandleSubtypeToText, TextToHandleSubtype, Data::Enums::HandleSubtype, 8, {7, L"msexchange"}},
    {L"ContactDataSource", ContactDataSourceToText, TextToContactDataSource, Data::Enums::ContactDataSource, 8, {7, L"lotus"}},
    {L"UserIdentityType", UserIdentityTypeToText, TextToUserIdentityType, Data::Enums::UserIdentityType, 5, {4, L"alphanumeric"}},
};

// Flips the case of each ASCII letter and leaves digits, blanks, hyphens and underscores alone.
// "DtmfD" becomes "dTMFd", while "6_0" comes back unchanged because it has no letters.
std::wstring Swapped(const wchar_t* text)
{
    // Works on a copy, as the table's own text must stay as it is for the comparisons that follow.
    std::wstring s(text);
    // The loop variable is a reference so that the copy is edited in place. Upper and lower case
    // ASCII letters lie 32 apart: 'a' is 97 and 'A' is 65, so subtracting 32 raises a letter and
    // adding 32 lowers it.
    for (wchar_t& c : s)
        c = (c >= L'a' && c <= L'z') ? c - 32 : (c >= L'A' && c <= L'Z') ? c + 32 : c;
    return s;
}

} // namespace

// Checks each row in three steps: first the size and last entry against the numbers written in the
// row, then each table entry in both directions, and finally inputs that belong to no entry.
TEST(Enumerations, EveryConverterPairFollowsItsTable)
{
    for (const SConverter& c : kConverters) {
        // All rows share the same check lines, so a failure's line number does not tell which pair
        // broke; the trace adds the row's name. It lasts for one pass of the loop body, so names
        // do not pile up.
        SCOPED_TRACE(testing::Message() << std::wstring(c.name).c_str());
        // A fatal check: a wrong size ends the whole test, and the rows after this one are not
        // checked in that run. The other checks are not fatal and let the loop go on.
        ASSERT_EQ(c.table.size(), c.count);
        // Compares the function with the text written in the row and not with the table, which
        // ties the end of the table to a fixed value and text.
        EXPECT_EQ(c.toText(c.last.value), c.last.text);
        // Starts again at 0 for each row, since every table numbers its entries from 0.
        int32_t expectedValue = 0;
        for (const Data::SEnumText& entry : c.table) {
            // Requires the entries to be in ascending order without gaps or repeats. A table with
            // the values 0, 1, 3 fails at its third entry, where 2 is expected. Together with the
            // size check this fixes the valid range as 0 to count - 1, on which the out-of-range
            // check after the loop relies.
            EXPECT_EQ(entry.value, expectedValue++);
            EXPECT_EQ(c.toText(entry.value), entry.text);
            // Also rules out the same text twice in one table: the lookup can return only one
            // value for it, so at least one of the two entries would fail here.
            EXPECT_EQ(c.fromText(Utils::CStringW(entry.text)), entry.value);
            // Changes every letter at once, so "Config" is tried as "cONFIG" and not as "config".
            // Variants that differ in a single letter need their own checks, as in IrregularTexts.
            const std::wstring variant = Swapped(entry.text);
            // A text without letters, such as "6_0" in H264Level, is its own variant. It is a
            // valid text, so expecting -1 for it would be wrong and the check is skipped.
            if (variant != entry.text) {
                EXPECT_EQ(c.fromText(Utils::CStringW(variant.c_str())), -1);
            }
            // The lookup must not trim or match by prefix: "video" is known, "video" with a blank
            // after it is not. Blanks inside a text do count, as in "five second".
            EXPECT_EQ(c.fromText(Utils::CStringW((std::wstring(entry.text) + L" ").c_str())), -1);
        }
        // This is the value the reverse function returns for an unknown text, so passing such a
        // result straight back must give an empty text and not read in front of the table.
        EXPECT_TRUE(c.toText(-1).IsEmpty());
        // The first value past the table, for example 4 for AccessType with its entries 0 to 3. A
        // bounds check that uses "greater than" where it needs "greater or equal" would fail here.
        EXPECT_TRUE(c.toText(static_cast<int32_t>(c.count)).IsEmpty());
        // The lowest possible value shows that all negative numbers are meant to be refused, not
        // just the special case -1.
        EXPECT_TRUE(c.toText(INT32_MIN).IsEmpty());
        // The counterpart of the empty text for -1: an unset value survives the way out and back
        // as -1. It also means that no table may hold an empty text.
        EXPECT_EQ(c.fromText(Utils::CStringW()), -1);
        // An ordinary word that none of the tables holds. "unknown" would not serve here, because
        // it is a real entry of MediaState with the value 3.
        EXPECT_EQ(c.fromText(Utils::CStringW(L"undefined")), -1);
    }
}

// Texts that differ from their neighbours' pattern, or between the parts of
// the system that use them.
TEST(Enumerations, IrregularTexts)
{
    // Written with a blank, although "idle_off" in the same table has an underscore. Making the
    // two alike would change what the converter accepts and produces.
    EXPECT_EQ(PresenceActionToText(2), L"lock off");
    // The underscore form is not taken as a second spelling; it is an unknown text like any other.
    EXPECT_EQ(TextToPresenceAction(Utils::CStringW(L"lock_off")), -1);
    // The names cross over here: ConnectionStage shares this status table, while
    // PresenceConnectionType shares the table of PresenceConnectionStage.
    EXPECT_EQ(PresenceConnectionStatusToText(2), L"failed");
    EXPECT_EQ(InfoMessageTypeToText(3), L"vivad");
    EXPECT_EQ(FeatureErrorToText(10), L"permissionDeniedRequireCWCOrSCC");
    // Differs from the text above in one letter, "or" for "Or". The swapped variants of the other
    // test do not cover this, as they change all letters together.
    EXPECT_EQ(TextToFeatureError(Utils::CStringW(L"permissionDeniedRequireCWCorSCC")), -1);
    // 4294967295 has all 32 bits set and becomes -1 as an int32_t, so a -1 that passed through an
    // unsigned field still gives the empty text.
    EXPECT_TRUE(FeatureErrorToText(static_cast<int32_t>(4294967295u)).IsEmpty());
    // The prompt type is spelled with a capital and the softkey result below in lower case, with
    // different numbers, 14 and 17. The two tables must not be merged or brought to one spelling.
    EXPECT_EQ(TextToPromptType(Utils::CStringW(L"Config")), 14);
    EXPECT_EQ(TextToPromptType(Utils::CStringW(L"config")), -1);
    EXPECT_EQ(TextToSoftkeyResult(Utils::CStringW(L"config")), 17);
    // The button table writes this key as two lower-case words, while the tone table checked next
    // joins the words with capitals.
    EXPECT_EQ(ButtonToText(30), L"num pound");
    EXPECT_EQ(ToneTypeToText(34), L"DtmfPound");
    // Has a blank between name and number, unlike the underscore in "H263RFC_2429" of the H263RFC
    // table.
    EXPECT_EQ(CodecToText(28), L"H263 1998");
    EXPECT_EQ(ConferenceResourceStateToText(2), L"idle");
    // Reaches the CallType table through its alias. The neighbour "acd-external" has the value 12,
    // so swapping these two similar entries would show here.
    EXPECT_EQ(TextToAlertType(Utils::CStringW(L"acd-internal")), 11);
}
