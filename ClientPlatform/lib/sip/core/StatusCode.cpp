#include "sip/core/StatusCode.h"

namespace com { namespace qelto { namespace sip {

namespace {

struct Phrase {
    int32_t code;
    const char* text;
};

constexpr Phrase kPhrases[] = {
    {100, "Trying"},
    {180, "Ringing"},
    {181, "Call Is Being Forwarded"},
    {182, "Queued"},
    {183, "Session Progress"},
    {200, "OK"},
    {202, "Accepted"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Moved Temporarily"},
    {305, "Use Proxy"},
    {380, "Alternative Service"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {410, "Gone"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Unsupported URI Scheme"},
    {420, "Bad Extension"},
    {421, "Extension Required"},
    {422, "Session Interval Too Small"},
    {423, "Interval Too Brief"},
    {480, "Temporarily Unavailable"},
    {481, "Call/Transaction Does Not Exist"},
    {482, "Loop Detected"},
    {483, "Too Many Hops"},
    {484, "Address Incomplete"},
    {485, "Ambiguous"},
    {486, "Busy Here"},
    {487, "Request Terminated"},
    {488, "Not Acceptable Here"},
    {489, "Event Package Not Supported"},
    {491, "Request Pending"},
    {493, "Undecipherable"},
    {500, "Server Internal Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Server Time-out"},
    {505, "Version Not Supported"},
    {513, "Message Too Large"},
    {600, "Busy Everywhere"},
    {603, "Decline"},
    {604, "Does Not Exist Anywhere"},
    {606, "Not Acceptable"},
    {686, "Transaction Terminated"},
};

} // namespace

const char* StatusCode::toString() const {
    for (const Phrase& phrase : kPhrases) {
        if (phrase.code == mCode)
            return phrase.text;
    }
    return "";
}

const char* const StatusCodeType::mTypeNames[7] = {
    "not valid",
    "request received, continuing to process the request",
    "the action was successfully received, understood, and accepted",
    "further action needs to be taken in order to complete the request",
    "the request contains bad syntax or cannot be fulfilled at this time",
    "the server failed to fulfill an apparently valid request",
    "the request cannot be fulfilled at any  server",
};

StatusCodeType& StatusCodeType::operator=(int32_t code) {
    const int32_t type = code / 100;
    mType = type >= 0 && type <= 6 ? type : 0;
    return *this;
}

}}} // namespace com::qelto::sip
