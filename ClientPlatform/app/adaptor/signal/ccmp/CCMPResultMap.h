#pragma once
// The result of a CCMP answer's response code, as the adaptor reports it to
// its observers: 200 and 202 are 0; the codes the server uses for refusals
// map to the system's result codes (400 bad request 24, 401 permission 13,
// 403 52, 404 conference not found 524, 409 and 420-426 the CCMP codes
// 22009-22016, 500 internal error 25, 501 not supported 5, 510 time-out 50,
// 511 resources used up 529); any other code is 10001.
#include <cstdint>

namespace CCMP {

constexpr int32_t kCCMPResultUnmapped = 10001;
constexpr int32_t kCCMPResultConflict = 22009; // 409; 420-426 follow as 22010-22016

int32_t ResultOfResponseCode(int32_t responseCode);

} // namespace CCMP
