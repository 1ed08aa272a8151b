#include "manager/config/ResultCodes.h"

#include <algorithm>
#include <iterator>

namespace Config {
namespace {

struct CodeText {
    int32_t code;
    const wchar_t* text;
};

// Sorted by code, so that a lookup can search it by halves.
constexpr CodeText kResultTexts[] = {
    {0, L"success"},
    {1, L"failed"},
    {2, L"In progress."},
    {4, L"Operation cannot be started. Application is handling another request."},
    {5, L"method not supported"},
    {6, L"timed out"},
    {8, L"not found"},
    {9, L"not supported"},
    {10, L"not initialized"},
    {12, L"parameter type mismatch"},
    {13, L"invalid permission"},
    {17, L"Profile not found"},
    {18, L"Profile already exists"},
    {19, L"Not registered"},
    {21, L"Invalid state"},
    {22, L"Session creation failed"},
    {23, L"Session not found"},
    {24, L"bad request message"},
    {25, L"internal application error"},
    {26, L"discovery in progress"},
    {27, L"discovery failed"},
    {28, L"initialization failed"},
    {29, L"registration in progress"},
    {31, L"registration failed"},
    {32, L"registration failed"},
    {39, L"unregistration failed"},
    {40, L"unregistration in progress"},
    {42, L"unregistration failed: Active Sessions"},
    {43, L"unregistration failed"},
    {44, L"unregistration timed out"},
    {45, L"401 or 407"},
    {46, L"404"},
    {47, L"488"},
    {48, L"general failure"},
    {49, L"480"},
    {50, L"408"},
    {52, L"403"},
    {53, L"486"},
    {56, L"Contact exists."},
    {59, L"Requested session type is not supported"},
    {60, L"Session termination failed"},
    {61, L"operation not valid in session's current state"},
    {500, L"VoIP session start failed"},
    {502, L"VoIP session start failed: Codec mismatch."},
    {503, L"VoIP conference add failed"},
    {504, L"VoIP session not found"},
    {505, L"VoIP session request ignored: There is already an active session."},
    {506, L"VoIP session started successfully"},
    {507, L"VoIP session start failed: No sound card."},
    {508, L"VoIP session start failed: Sound card initialization failed."},
    {509, L"VoIP session conference addition failed"},
    {510, L"VoIP session max conferenced party limit reached."},
    {511, L"VoIP session termination failed"},
    {512, L"Selected sound card is not ready."},
    {513, L"There is no sound card available."},
    {514, L"Local VoIP resources cannot be initialized."},
    {517, L"Monitor of playback device failed."},
    {518, L"Monitor of recording device failed."},
    {519, L"Monitor of alternate playback device failed."},
    {520, L"Server directory information is not found."},
    {521, L"Search failure."},
    {522, L"Search timed out."},
    {523, L"Conference creation failed."},
    {524, L"Conference is not found."},
    {525, L"Conference limit reached."},
    {526, L"Operation is already running."},
    {527, L"Maximum number of calls limit reached."},
    {528, L"Unable to reserve VoIP resources"},
    {529, L"Conference server resources all used up."},
    {530, L"Insufficient number of call apperances."},
    {531, L"Auto-hold of the active session failed"},
    {5000, L"invalid remote data manager respsonse"},
    {5001, L"remote data manager interface failed"},
    {5002, L"invalid remote data manager failed"},
    {5003, L"generic remote data manager error"},
    {5006, L"remote data manager interface is down"},
    {5007, L"functionality not supported on remote server"},
    {6000, L"ZQ unknown/public numbering provisioning error"},
    {10000, L"IM message timed out"},
    {21007, L"Agent not logged-in"},
};

constexpr CodeText kCallStateTexts[] = {
    {0, L"inactive"},
    {1, L"line reserving"},
    {2, L"line reserving - digit string complete"},
    {3, L"line reserving - URI dialing"},
    {4, L"line reserved"},
    {5, L"starting"},
    {6, L"joining"},
    {7, L"ringing"},
    {8, L"incoming ringing"},
    {9, L"active"},
    {10, L"holding"},
    {11, L"held"},
    {12, L"unholding"},
    {13, L"ending"},
    {14, L"transferring"},
    {16, L"transferred to while ringing"},
    {17, L"conf URI setup"},
    {18, L"conf session setup"},
    {19, L"conf event subscription setup"},
};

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
    {200, 0}, {400, 24}, {401, 45}, {403, 52}, {404, 46}, {405, 24},
    {407, 45}, {408, 50}, {480, 49}, {486, 53}, {488, 47},
};
constexpr int32_t kGeneralFailure = 48;

template <size_t N>
const wchar_t* FindText(const CodeText (&table)[N], int32_t code, const wchar_t* fallback)
{
    const CodeText* end = table + N;
    const CodeText* it = std::lower_bound(table, end, code,
                                          [](const CodeText& row, int32_t c) { return row.code < c; });
    return it != end && it->code == code ? it->text : fallback;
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
    return kGeneralFailure;
}

Utils::CStringW CallStateToText(int state)
{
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
