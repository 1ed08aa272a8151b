#pragma once
// CLMBodyPart: one message body that the user agent does not interpret (an
// instant-message text, an event body, a part of a multipart body), kept
// with its line until the layer above fetches it by its attachment id.
#include "sipua/support/Buffer.h"
#include "sipua/support/LMAttachment.h"
#include "sipua/support/Str.h"

#include <cstdint>

namespace ZHSIP {

class CLMBodyPart {
public:
    // Copies of the texts (null as empty) and of the bytes. The part takes
    // the next attachment id, counted process-wide from 1: ids are never
    // reused, so an id of a freed part matches no later one.
    CLMBodyPart(const char* contentType, const void* data, int32_t length, const char* parameterText,
                const char* secondParameterText);
    CLMBodyPart(const CLMBodyPart&) = delete;
    CLMBodyPart& operator=(const CLMBodyPart&) = delete;

    // Copies the three texts into the record (a blank text as an empty
    // one); a text of 128 characters or more logs an error and fails (0).
    // Then a record whose size is below the body length gets the length as
    // its size and 0; otherwise the body is copied into the record's buffer,
    // the size set to the length, and the result is 1. A record without a
    // buffer for a body that would fit logs an error and fails.
    int32_t GetDetails(sLMAttachment& record) const;

    uint64_t GetId() const { return m_id; }
    const CStr& GetContentType() const { return m_contentType; }
    const uint8_t* GetData() const { return m_data.GetData(); }
    int32_t GetLength() const { return m_data.GetSize(); }
    // For a part of a multipart body, the parameter text of the message's
    // Content-Type header; empty otherwise. The second text is the same
    // text where one is given.
    const CStr& GetParameterText() const { return m_parameterText; }
    const CStr& GetSecondParameterText() const { return m_secondParameterText; }

private:
    const uint64_t m_id;
    CStr m_contentType;
    CBuffer m_data;
    CStr m_parameterText;
    CStr m_secondParameterText;
};

} // namespace ZHSIP
