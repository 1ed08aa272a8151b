#pragma once
// The texts of the system's result codes, call states, registration states
// and audio codec numbers, the result code of a SIP final response, and the
// SRTP crypto suite of a media-encryption option. Every function keeps no
// state and may run on any thread; unknown values give the fallback texts.
//
// The text of a system error code is Utils::FormatSystemErrorText
// (core/base/TextConversion.h).
#include "core/base/StringW.h"

#include <cstdint>

namespace Config {

// The system's result codes by name (ResultCodes.def).
enum eResultCode : int32_t {
#define QELTO_RESULT_CODE(code, name, text) name = (code),
#include "manager/config/ResultCodes.def"
#undef QELTO_RESULT_CODE
};

// The call states by name (CallStates.def).
enum eCallState : int32_t {
#define QELTO_CALL_STATE(id, name, text) kCallState##name = (id),
#include "manager/config/CallStates.def"
#undef QELTO_CALL_STATE
};

// SRTP crypto suites (SDP crypto attribute).
enum eSrtpCryptoSuite : int {
    SRTP_SUITE_NONE = 0,
    SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 = 1,
    SRTP_SUITE_AES_CM_128_HMAC_SHA1_32 = 2,
};

// Session-parameter bits of the SDP crypto attribute.
enum eSrtpSessionParam : uint32_t {
    SRTP_SESSION_UNENCRYPTED_SRTP = 1,
    SRTP_SESSION_UNENCRYPTED_SRTCP = 2,
    SRTP_SESSION_UNAUTHENTICATED_SRTP = 4,
};

// The media-encryption option that allows unencrypted media.
constexpr int kNoEncryptionOption = 9;

// The text of a result code; "Error" for a code without one.
Utils::CStringW ResultCodeToText(int32_t code);

// The result code of a SIP final response status: 0 for 200, 48 ("general
// failure") for a status without a code of its own.
int32_t SipStatusToResultCode(int status);

// "unknown" for a state without a text; the call state kCallStateFailed is
// a session's own and reads "unknown" here too.
Utils::CStringW CallStateToText(int state);
Utils::CStringW RegistrationStateToText(int state);
// "Not supported" for a codec number without a text.
Utils::CStringW CodecToText(int codec);

// Writes the option's crypto suite (SRTP_SUITE_NONE unless the option is 1 to
// 8) and ORs the option's session-parameter bits into params. Returns 0.
int SrtpOptionToCryptoSuite(int option, int& suite, uint32_t& params);

// True for the options 1 to 8, which ask for SRTP.
bool IsSrtpEncryptionOption(int option);
// True for option 9, which allows unencrypted media.
bool IsNoEncryptionOption(int option);

// True for the G.722 codecs (6, 7, 8) and G.722.2 (24).
bool IsWidebandCodec(int codec);

} // namespace Config
