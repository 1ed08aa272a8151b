#pragma once
// sLMAttachment: the record through which the layer above fetches one
// message attachment: its body into the caller's buffer and its texts.
#include <cstdint>

namespace ZHSIP {

// Room of each text field, terminator included.
constexpr int32_t kLMAttachmentTextSize = 128;

struct sLMAttachment {
    // The caller's buffer for the body.
    void* data;
    char contentType[kLMAttachmentTextSize];
    // In: the capacity of the buffer; out: the body length.
    int32_t size;
    char parameterText[kLMAttachmentTextSize];
    char secondParameterText[kLMAttachmentTextSize];
};

} // namespace ZHSIP
