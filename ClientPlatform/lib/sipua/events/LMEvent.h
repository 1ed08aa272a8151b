#pragma once
// CLMEvent: an event of the line manager. Its payload is a text of
// "key=value" pairs joined by "&" (a value holding either character is
// written as "key[n]" and n bytes) and always names the line: "lineSetName"
// and "lineNumber". Each derived class reads its own keys into members
// named after them (sipua/events/LMEvents.h).
#include "sipua/events/AppEvent.h"

#include "sipua/support/Str.h"

namespace ZHSIP {
class CNameValueList;
}

class CLMEvent : public CAppEvent {
public:
    // Splits the text into its pairs, reads the line identity and then the
    // class's keys (ParsePayload), whose result it returns. A blank text
    // cannot be split: 0, and no member changes. A text that stops being
    // readable part-way (a key given twice, a trailing "&") is logged and
    // read as far as it goes.
    int32_t Parse(const char* text) override;

    // Reads the class's own keys from the pairs; 1. A missing key is not an
    // error: texts become empty, numbers -1, flags take their defaults.
    virtual int32_t ParsePayload(ZHSIP::CNameValueList& /*payload*/) { return 1; }

    // Reads the line identity and then the class's keys (ParsePayload) from
    // pairs already split; ParsePayload's result.
    int32_t ParsePairs(ZHSIP::CNameValueList& payload);

    ZHSIP::CStr lineSetName;
    int32_t lineNumber = 0;
};
