#include "manager/config/ResultCodes.h"

#include <algorithm>
#include <iterator>

namespace Config {
namespace {

struct CodeText {
    int32_t code;
    const wchar_t* text;
};

// In ascending order, so that a lookup can search it by halves; a code
// without a text of its own has a null text.
constexpr CodeText kResultTexts[] = {
#define QELTO_RESULT_CODE(code, name, text) {name, text},
#include "manager/config/ResultCodes.def"
#undef QELTO_RESULT_CODE
};

template <size_t N>
constexpr bool Ascending(const CodeText (&table)[N])
{
    for (size_t i = 1; i < N; ++i) {
        if (table[i - 1].code >= table[i].code)
            return false;
    }
    return true;
}
static_assert(Ascending(kResultTexts), "ResultCodes.def lists each code once, in ascending order");

constexpr CodeText kCallStateTexts[] = {
#define QELTO_CALL_STATE(id, name, text) {kCallState##name, text},
#include "manager/config/CallStates.def"
#undef QELTO_CALL_STATE
};
static_assert(Ascending(kCallStateTexts), "CallStates.def lists each state once, in ascending order");

constexpr CodeText kRegistrationStateTexts[] = {
    {0, L"unregistered"},
    {3, L"unregistering"},
    {4, L"registering"},
    {5, L"registered active"},
    {6, L"registered inactive"},
};

constexpr CodeText kCodecTexts[] = {
    {0, L"No codec"},
    {1, L"Non-standard codec"},
    {2, L"G.711 A-law 64Kbps"},
    {3, L"G.711 A-law 56Kbps"},
    {4, L"G.711 U-law 64Kbps"},
    {5, L"G.711 U-law 56Kbps"},
    {6, L"G.722 64Kbps"},
    {7, L"G.722 56Kbps"},
    {8, L"G.722 48Kbps"},
    {9, L"G.723_1"},
    {10, L"G.728"},
    {11, L"G.729"},
    {12, L"G.729A"},
    {22, L"G.726 32Kbps"},
    {23, L"DTMF"},
    {24, L"G.722.2 (AMR-WB)"},
    {25, L"iLBC"},
};

struct StatusCode {
    int status;
    int32_t code;
};

constexpr StatusCode kSipStatusCodes[] = {
    {200, kResultSuccess},         {400, kResultBadRequestMessage},    {401, kResultSipUnauthorized},
    {403, kResultSipForbidden},    {404, kResultSipNotFound},          {405, kResultBadRequestMessage},
    {407, kResultSipUnauthorized}, {408, kResultSipRequestTimeout},    {480, kResultSipTemporarilyUnavailable},
    {486, kResultSipBusyHere},     {488, kResultSipNotAcceptableHere},
};

template <size_t N>
const wchar_t* FindText(const CodeText (&table)[N], int32_t code, const wchar_t* fallback)
{
    const CodeText* end = table + N;
    const CodeText* it = std::lower_bound(table, end, code,
                                          [](const CodeText& row, int32_t c) { return row.code < c; });
    return it != end && it->code == code && it->text != nullptr ? it->text : fallback;
}

} // namespace

Utils::CStringW ResultCodeToText(int32_t code)
{
    return FindText(kResultTexts, code, L"Error");
}

int32_t SipStatusToResultCode(int status)
{
    for (const StatusCode& row : kSipStatusCodes) {
        if (row.status == status)
            return row.code;
    }
    return kResultGeneralFailure;
}

Utils::CStringW CallStateToText(int state)
{
    if (state == kCallStateFailed)
        return L"unknown";
    return FindText(kCallStateTexts, state, L"unknown");
}

Utils::CStringW RegistrationStateToText(int state)
{
    return FindText(kRegistrationStateTexts, state, L"unknown");
}

Utils::CStringW CodecToText(int codec)
{
    return FindText(kCodecTexts, codec, L"Not supported");
}

int SrtpOptionToCryptoSuite(int option, int& suite, uint32_t& params)
{
    if (!IsSrtpEncryptionOption(option)) {
        suite = SRTP_SUITE_NONE;
        return 0;
    }
    // Odd options use the 80-bit tag, even ones the 32-bit tag; the pairs
    // 3-4, 5-6 and 7-8 add unauthenticated SRTP, unencrypted SRTP, or both.
    suite = option % 2 ? SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 : SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
    const int pair = (option - 1) / 2;
    if (pair == 1 || pair == 3)
        params |= SRTP_SESSION_UNAUTHENTICATED_SRTP;
    if (pair == 2 || pair == 3)
        params |= SRTP_SESSION_UNENCRYPTED_SRTP;
    return 0;
}

bool IsSrtpEncryptionOption(int option)
{
    return option >= 1 && option <= 8;
}

bool IsNoEncryptionOption(int option)
{
    return option == kNoEncryptionOption;
}

bool IsWidebandCodec(int codec)
{
    return codec == 6 || codec == 7 || codec == 8 || codec == 24;
}

} // namespace Config
