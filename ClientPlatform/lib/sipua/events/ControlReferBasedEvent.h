#pragma once
// CControlReferBasedEvent: the base of the events that a received REFER
// raises. Besides the keys of its derived class it reads the REFER's target:
// "referto" holds the target as a nested payload of the target's address,
// whose "parameters" value is the URI parameters joined by ";" and whose
// "headers" value is the URI headers joined by "&". "usedParams" and
// "usedHeaders" name what the line set already acted on; everything else of
// the target is passed on here.
#include "sipua/events/LMEvent.h"

class CControlReferBasedEvent : public CLMEvent {
public:
    // Fills uriParameters and uriHeaders; 1. A derived class reads its own
    // keys first and then calls this.
    int32_t ParsePayload(ZHSIP::CNameValueList& payload) override;

    // Each URI parameter of the target whose lower-cased name is no part of
    // the lower-cased "usedParams", as written in the target (name, "=" and
    // value, or the name alone), followed by ";".
    ZHSIP::CStr uriParameters;
    // Each URI header of the target whose lower-cased name is no part of the
    // lower-cased "usedHeaders", as written, followed by "&".
    ZHSIP::CStr uriHeaders;
};
