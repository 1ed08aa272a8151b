#pragma once
// Small helpers that the header classes share: matching the start of a
// folded parameter name, and reading a comma-separated list of values into
// one header per value.
#include "sip/core/FastHash.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Header.h"
#include "sip/msg/Message.h"

#include <cstring>

namespace com { namespace qelto { namespace sip {

// The scanned (lower-case) name begins with `word`; longer names count too.
inline bool nameBegins(const FastHash& name, const char* word) {
    const char* text = name.getText();
    return text != nullptr && strncmp(text, word, strlen(word)) == 0;
}

// How a list of header values answers.
enum class ListAnswer {
    EachValue,  // a value that fails fails the header
    FirstValue, // only the first value's answer counts
};

// Reads a value into `first` with `parseOne`, then, while a comma follows,
// each further value into a new header of the same type in the message. The
// list is read in a loop, so a long list cannot exhaust the stack. When no
// further header can be made, `failText` is logged (when given) under
// `where` and the answer is `onNoHeader`.
template <class T, class ParseOne>
int parseHeaderList(T* first, Parser& parser, ParseOne parseOne, ListAnswer rule, const char* where,
                    const char* failText, int onNoHeader) {
    int answer = parseOne(*first);
    if (answer == 0)
        return 0;
    for (T* header = first;;) {
        parser.ScanWhitespace();
        if (!parser.ScanChar(','))
            return answer;
        parser.ScanWhitespace();
        _Message* message = header->Header::getMessage();
        Header* next = message == nullptr ? nullptr : message->createHeader(header->Header::getType());
        if (next == nullptr) {
            if (failText != nullptr)
                logMessage(LOG_LEVEL_ERROR, where, failText);
            return onNoHeader;
        }
        header = static_cast<T*>(next);
        const int result = parseOne(*header);
        if (rule == ListAnswer::EachValue && result == 0)
            return 0;
    }
}

}}} // namespace com::qelto::sip
