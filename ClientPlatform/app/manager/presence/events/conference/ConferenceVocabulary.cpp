/*
 * Maps the fixed words of conference-information documents to integer codes and back. Each word
 * table is wrapped with its length in a CVocabulary, and the conversion functions pass their
 * argument to the matching one. A word's position in its table is its code, so the tables alone
 * define the numbering. The move operation is the exception and has no table.
 */
#include "manager/presence/events/conference/ConferenceVocabulary.h"

namespace SipEvents {
namespace {

// Inserting or reordering words renumbers the codes, here and in the tables below. Add new words
// at the end, and keep the codes listed in the header in step.
const wchar_t* const kElementStateTexts[] = {L"full", L"partial", L"deleted"};
const wchar_t* const kMediaStatusTexts[] = {L"recvonly", L"sendonly", L"sendrecv", L"inactive"};
const wchar_t* const kEndpointStatusTexts[] = {L"pending",         L"dialing-out",   L"dialing-in",
                                               L"alerting",        L"on-hold",       L"connected",
                                               L"muted-via-focus", L"disconnecting", L"disconnected"};
const wchar_t* const kJoiningMethodTexts[] = {L"dialed-in", L"dialed-out", L"focus-owner"};
const wchar_t* const kDisconnectionMethodTexts[] = {L"departed", L"booted", L"failed", L"busy"};
const wchar_t* const kPasscodeTypeTexts[] = {L"CONFEREE", L"MODERATOR", L"CO-CHAIR"};
const wchar_t* const kConferenceDataNameTexts[] = {L"lecture", L"continue", L"video", L"tones", L"moderator"};
const wchar_t* const kConferenceDataValueTexts[] = {L"false", L"true"};

// The length is deduced from the array, so it follows the table: the four media status words give
// a count of 4.
template <size_t N>
constexpr CVocabulary MakeVocabulary(const wchar_t* const (&texts)[N])
{
    return {texts, static_cast<int32_t>(N)};
}

} // namespace

// These const objects are visible to other files only because the included header declares them
// extern.
const CVocabulary kElementStateVocabulary = MakeVocabulary(kElementStateTexts);
const CVocabulary kMediaStatusVocabulary = MakeVocabulary(kMediaStatusTexts);
const CVocabulary kEndpointStatusVocabulary = MakeVocabulary(kEndpointStatusTexts);
const CVocabulary kJoiningMethodVocabulary = MakeVocabulary(kJoiningMethodTexts);
const CVocabulary kDisconnectionMethodVocabulary = MakeVocabulary(kDisconnectionMethodTexts);
const CVocabulary kPasscodeTypeVocabulary = MakeVocabulary(kPasscodeTypeTexts);
const CVocabulary kConferenceDataNameVocabulary = MakeVocabulary(kConferenceDataNameTexts);
const CVocabulary kConferenceDataValueVocabulary = MakeVocabulary(kConferenceDataValueTexts);

Utils::CStringW ElementStateToText(int32_t code)
{
    return kElementStateVocabulary.Text(code);
}

int32_t ElementStateFromText(const Utils::CStringW& text)
{
    return kElementStateVocabulary.Code(text);
}

Utils::CStringW MediaStatusToText(int32_t code)
{
    return kMediaStatusVocabulary.Text(code);
}

int32_t MediaStatusFromText(const Utils::CStringW& text)
{
    return kMediaStatusVocabulary.Code(text);
}

Utils::CStringW PasscodeTypeToText(int32_t code)
{
    return kPasscodeTypeVocabulary.Text(code);
}

int32_t PasscodeTypeFromText(const Utils::CStringW& text)
{
    return kPasscodeTypeVocabulary.Code(text);
}

// The tone, DTMF and secure-mode vocabularies belong to the description extension and are not
// built from the tables above.
Utils::CStringW ToneCodeToText(int32_t code)
{
    return kToneVocabulary.Text(code);
}

int32_t ToneCodeFromText(const Utils::CStringW& text)
{
    return kToneVocabulary.Code(text);
}

int32_t DtmfModeFromText(const Utils::CStringW& text)
{
    return kDtmfVocabulary.Code(text);
}

int32_t SecureConferenceModeFromText(const Utils::CStringW& text)
{
    return kSecureConferenceModeVocabulary.Code(text);
}

Utils::CStringW ConferenceDataNameToText(int32_t code)
{
    return kConferenceDataNameVocabulary.Text(code);
}

int32_t ConferenceDataNameFromText(const Utils::CStringW& text)
{
    return kConferenceDataNameVocabulary.Code(text);
}

Utils::CStringW ConferenceDataValueToText(int32_t code)
{
    return kConferenceDataValueVocabulary.Text(code);
}

// The result is a code, not a bool: "true" gives 1 and "false" 0, but other text gives -1, which
// would also count as true in a plain condition.
int32_t ConferenceDataValueFromText(const Utils::CStringW& text)
{
    return kConferenceDataValueVocabulary.Code(text);
}

// Only 0 has a word, so callers must expect empty text for other codes.
Utils::CStringW MoveOperationText(int32_t code)
{
    return code == 0 ? Utils::CStringW(L"move") : Utils::CStringW();
}

} // namespace SipEvents
