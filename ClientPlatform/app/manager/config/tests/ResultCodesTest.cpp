#include "manager/config/ResultCodes.h"

#include <gtest/gtest.h>

using namespace Config;

namespace {

struct TextCase {
    int value;
    const wchar_t* text;
};

TEST(ResultCodesTest, ResultCodeTextsAndFallback)
{
    const TextCase cases[] = {
        {0, L"success"},
        {2, L"In progress."},
        {31, L"registration failed"},
        {32, L"registration failed"},
        {39, L"unregistration failed"},
        {43, L"unregistration failed"},
        {45, L"401 or 407"},
        {61, L"operation not valid in session's current state"},
        {500, L"VoIP session start failed"},
        {530, L"Insufficient number of call apperances."},
        {531, L"Auto-hold of the active session failed"},
        {5000, L"invalid remote data manager respsonse"},
        {6000, L"ZQ unknown/public numbering provisioning error"},
        {10000, L"IM message timed out"},
        {21007, L"Agent not logged-in"},
        // Codes without a text, named or not.
        {3, L"Error"},
        {7, L"Error"},
        {30, L"Error"},
        {51, L"Error"},
        {54, L"Error"},
        {64, L"Error"},
        {501, L"Error"},
        {515, L"Error"},
        {532, L"Error"},
        {536, L"Error"},
        {22018, L"Error"},
        {kResultFeatureError, L"Error"},
        {5004, L"Error"},
        {-1, L"Error"},
        {INT32_MIN, L"Error"},
        {INT32_MAX, L"Error"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ResultCodeToText(c.value), c.text) << "code " << c.value;
}

TEST(ResultCodesTest, SipStatusMap)
{
    const std::pair<int, int32_t> cases[] = {
        {200, 0},  {400, 24}, {405, 24}, {401, 45}, {407, 45}, {403, 52},
        {404, 46}, {408, 50}, {480, 49}, {486, 53}, {488, 47},
        // Every other status is a general failure.
        {100, 48}, {180, 48}, {302, 48}, {402, 48}, {500, 48}, {603, 48}, {0, 48}, {-200, 48},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SipStatusToResultCode(c.first), c.second) << "status " << c.first;
}

TEST(ResultCodesTest, StateAndCodecTexts)
{
    const TextCase callStates[] = {
        {0, L"inactive"}, {2, L"line reserving - digit string complete"}, {14, L"transferring"},
        {15, L"unknown"}, {16, L"transferred to while ringing"}, {19, L"conf event subscription setup"},
        {20, L"unknown"}, {-1, L"unknown"},
    };
    for (const TextCase& c : callStates)
        EXPECT_EQ(CallStateToText(c.value), c.text) << "call state " << c.value;

    const TextCase registrationStates[] = {
        {0, L"unregistered"}, {1, L"unknown"}, {2, L"unknown"}, {3, L"unregistering"},
        {4, L"registering"}, {5, L"registered active"}, {6, L"registered inactive"}, {7, L"unknown"},
    };
    for (const TextCase& c : registrationStates)
        EXPECT_EQ(RegistrationStateToText(c.value), c.text) << "registration state " << c.value;

    const TextCase codecs[] = {
        {0, L"No codec"}, {12, L"G.729A"}, {13, L"Not supported"}, {21, L"Not supported"},
        {22, L"G.726 32Kbps"}, {24, L"G.722.2 (AMR-WB)"}, {25, L"iLBC"}, {26, L"Not supported"},
    };
    for (const TextCase& c : codecs)
        EXPECT_EQ(Config::CodecToText(c.value), c.text) << "codec " << c.value;

    for (int codec = -1; codec <= 26; ++codec) {
        const bool wideband = codec == 6 || codec == 7 || codec == 8 || codec == 24;
        EXPECT_EQ(IsWidebandCodec(codec), wideband) << "codec " << codec;
    }
}

TEST(ResultCodesTest, SrtpOptions)
{
    struct Case {
        int option;
        int suite;
        uint32_t bits;
    };
    const Case cases[] = {
        {1, 1, 0}, {2, 2, 0}, {3, 1, 4}, {4, 2, 4}, {5, 1, 1}, {6, 2, 1}, {7, 1, 5}, {8, 2, 5},
        {9, 0, 0}, {0, 0, 0}, {10, 0, 0}, {-3, 0, 0},
    };
    for (const Case& c : cases) {
        int suite = -1;
        uint32_t params = SRTP_SESSION_UNENCRYPTED_SRTCP; // bits already set are kept
        EXPECT_EQ(SrtpOptionToCryptoSuite(c.option, suite, params), 0);
        EXPECT_EQ(suite, c.suite) << "option " << c.option;
        EXPECT_EQ(params, c.bits | SRTP_SESSION_UNENCRYPTED_SRTCP) << "option " << c.option;
        EXPECT_EQ(IsSrtpEncryptionOption(c.option), c.suite != 0) << "option " << c.option;
        EXPECT_EQ(IsNoEncryptionOption(c.option), c.option == 9) << "option " << c.option;
    }
}

} // namespace
