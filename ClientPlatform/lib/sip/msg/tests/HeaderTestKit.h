#pragma once
// Parsing one header value into a fresh request and writing it back, for the
// table-driven header tests.
#include "sip/core/Parser.h"
#include "sip/msg/Message.h"
#include "sip/testing/MessageText.h"

#include <string>

namespace com { namespace qelto { namespace sip {

struct OneHeader {
    OneHeader(Header::Type type, const char* value) : OneHeader(type, std::string(value)) {}
    // The value's every byte, NULs included.
    OneHeader(Header::Type type, const std::string& value) : request(Method::INVITE, "sip:h") {
        header = request->createHeader(type);
        Parser parser(value.data(), static_cast<int32_t>(value.size()));
        result = header->Parse(parser);
    }
    template <class T>
    T& as() const {
        return *static_cast<T*>(header);
    }
    // Every header of the type, each as written.
    std::string out() const {
        std::string text;
        for (int32_t i = 0; i < request.get()->getHeaderCount(header->getType()); ++i) {
            const Header* one = request.get()->getHeader(header->getType(), i);
            text += writeText([one](Builder& b) { one->Build(b); });
        }
        return text;
    }
    Request request;
    Header* header;
    int result;
};

template <class T>
std::string lineOf(const T& header) {
    return writeText([&header](Builder& b) { header.Build(b); });
}

}}} // namespace com::qelto::sip
