#pragma once
// Runs an adaptor operation's body and turns what it throws into the
// operation's result (see ResultOfCurrentException): the body's own result,
// else a clientplatform_error's code or 1 (int), or false (bool).
#include "media/wrtc/WRTCErrors.h"

namespace WEQMedia {

template <class Body>
int32_t GuardedResult(const char* method, Body&& body)
{
    try {
        return body();
    } catch (...) {
        return ResultOfCurrentException(method);
    }
}

template <class Body>
bool GuardedBool(const char* method, Body&& body)
{
    try {
        return body();
    } catch (...) {
        ResultOfCurrentException(method);
        return false;
    }
}

} // namespace WEQMedia
