#pragma once
// Helpers for tests that parse and write whole messages.
#include "sip/core/Builder.h"
#include "sip/msg/Message.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace com { namespace qelto { namespace sip {

// The wire form of a message (or a part of it written by `write`), gathered
// across every segment of a growable builder.
template <class Write>
std::string writeText(Write write) {
    Builder builder;
    write(builder);
    std::string text;
    for (const Builder* segment = &builder; segment != nullptr; segment = segment->getNextBuilder()) {
        if (segment->getSegmentBuffer() != nullptr)
            text.append(segment->getSegmentBuffer(), static_cast<size_t>(segment->getSegmentLength()));
    }
    return text;
}

// A multipart body holding a multipart body, `depth` levels down to a plain
// text part: the outermost part's header lines (each ending in CR LF), which
// a message carries as its own, and the content that follows them. Level n's
// boundary is "b" n and `suffix`: without a suffix, "b1" begins "b10".
struct NestedMultipart {
    std::string headers;
    std::string content;
};

// The levels' openings and closings are written once each, outside in and
// inside out: deep bodies cost time in proportion to their length.
inline NestedMultipart nestedMultipart(int depth, const std::string& suffix = "z") {
    std::string body;
    for (int level = 1; level <= depth; ++level) {
        const std::string boundary = "b" + std::to_string(level) + suffix;
        body.append("Content-Type: multipart/mixed;boundary=").append(boundary);
        body.append("\r\n\r\n--").append(boundary).append("\r\n");
    }
    body.append("Content-Type: text/plain\r\n\r\nbottom\r\n");
    for (int level = depth; level > 0; --level)
        body.append("--").append("b" + std::to_string(level) + suffix).append("--\r\n");
    const size_t split = body.find("\r\n\r\n");
    return {body.substr(0, split + 2), body.substr(split + 4)};
}

inline std::string built(const Message& message) {
    return writeText([&message](Builder& builder) { message.Build(&builder); });
}

inline std::string built(const _Message& message) {
    return writeText([&message](Builder& builder) { message.Build(&builder); });
}

// Parses a copy of `text` that is not followed by a zero, so that a read
// past its end shows up under the address sanitizer.
inline SIPResult parseExact(Message& message, const std::string& text) {
    std::unique_ptr<char[]> bytes(new char[text.size()]);
    memcpy(bytes.get(), text.data(), text.size());
    return message.Parse(bytes.get(), static_cast<int32_t>(text.size()));
}

}}} // namespace com::qelto::sip
