#pragma once
// The value vocabularies of conference-information documents and their
// conversions. Text to code compares case-sensitively and gives -1 for any
// other text; code to text gives the empty text for any other code. The
// vocabularies of the description extension are in
// KwConferenceDescriptionExt.h.
#include "manager/presence/events/conference/KwConferenceDescriptionExt.h"
#include "manager/presence/events/conference/Vocabulary.h"

namespace SipEvents {

extern const CVocabulary kElementStateVocabulary;        // "full" 0, "partial" 1, "deleted" 2
extern const CVocabulary kMediaStatusVocabulary;         // "recvonly" 0 ... "inactive" 3
extern const CVocabulary kEndpointStatusVocabulary;      // "pending" 0 ... "disconnected" 8
extern const CVocabulary kJoiningMethodVocabulary;       // "dialed-in" 0 ... "focus-owner" 2
extern const CVocabulary kDisconnectionMethodVocabulary; // "departed" 0 ... "busy" 3
extern const CVocabulary kPasscodeTypeVocabulary;        // "CONFEREE" 0, "MODERATOR" 1, "CO-CHAIR" 2
extern const CVocabulary kConferenceDataNameVocabulary;  // "lecture" 0 ... "moderator" 4
extern const CVocabulary kConferenceDataValueVocabulary; // "false" 0, "true" 1

Utils::CStringW ElementStateToText(int32_t code);
int32_t ElementStateFromText(const Utils::CStringW& text);
Utils::CStringW MediaStatusToText(int32_t code);
int32_t MediaStatusFromText(const Utils::CStringW& text);
Utils::CStringW PasscodeTypeToText(int32_t code);
int32_t PasscodeTypeFromText(const Utils::CStringW& text);
Utils::CStringW ToneCodeToText(int32_t code);
int32_t ToneCodeFromText(const Utils::CStringW& text);
int32_t DtmfModeFromText(const Utils::CStringW& text);
int32_t SecureConferenceModeFromText(const Utils::CStringW& text);
// The names and values of the "conference-data" entries that conference
// sessions send and read, one name and one value per entry.
Utils::CStringW ConferenceDataNameToText(int32_t code);
int32_t ConferenceDataNameFromText(const Utils::CStringW& text);
Utils::CStringW ConferenceDataValueToText(int32_t code);
int32_t ConferenceDataValueFromText(const Utils::CStringW& text);
// "move" for 0, the empty text for any other value: the operation that moves
// participants between conferences.
Utils::CStringW MoveOperationText(int32_t code);

} // namespace SipEvents
