#pragma once
// WEQMedia::VoEError: the symbolic name of a voice-engine error code, used in
// every engine failure line.
#include <string>

namespace WEQMedia {

class VoEError {
public:
    // The code's name, or "Unsupported error" for a code the table lacks.
    static std::string ConvertErrorCode(int code);
};

} // namespace WEQMedia
