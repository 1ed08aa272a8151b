#pragma once
// The texts of the H.323 station's result codes: GetH323ResultText for the
// reason of every response the station sends, CH323ResultTexts for logging
// the lower layer's shared result codes and registration failure codes.
// The tables are fixed; a lookup never changes them, so any thread may read.
#include "core/base/StringW.h"

namespace H323 {

// The response reason for a result code; "Error" for an unlisted code.
Utils::CStringW GetH323ResultText(int code);

class CH323ResultTexts {
public:
    static CH323ResultTexts* GetInstance();

    // An unlisted code gives an empty text.
    Utils::CStringW GetSharedResultText(int code) const;
    Utils::CStringW GetRegistrationFailureText(int code) const;

private:
    CH323ResultTexts() = default;
};

} // namespace H323
