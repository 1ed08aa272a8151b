#pragma once
// The exceptions of the audio adaptor layer (the family of core/base/Errors.h
// and its own members). The adaptor's public operations catch them and
// return result codes.
//   wrtc_error           an engine error code: "Web RTC audio error <code>"
//   eReturnCode          thrown by value when call statistics cannot be reset
#include "core/base/Errors.h"

#include <cstdint>

namespace WEQMedia {

class wrtc_error : public audio_error {
public:
    explicit wrtc_error(int code);
    const char* what() const noexcept override { return m_text; }

private:
    char m_text[32];
};

// The clientplatform_error of a configuration result code, with its text.
clientplatform_error ClientPlatformError(int32_t code);

enum eReturnCode : int { eReturnCode_CallReportResetFailed = 1 };

// The result code a guarded operation returns for the exception in flight
// (call it inside a catch block): it writes the failure under method (ERR
// for a standard exception, CRT "Unexpected exception" for any other) and
// returns a clientplatform_error's code, or 1.
int32_t ResultOfCurrentException(const char* method);

} // namespace WEQMedia
