#pragma once
// IUAEventLineCalls: the calls into the user agent's line manager that the UA
// event handler makes while it handles an event (fetching attachments, media
// records and session bandwidth lines, answering requests on a line).
// CUAEventLineCalls forwards them to the process's line manager; tests give the
// handler a recording stand-in instead.
#include "core/base/StringW.h"
#include "sipua/sdp/OwnedList.h"

#include <cstdint>

namespace ZHSIP {
struct sLMAttachment;
struct sLMMediaConnection;
} // namespace ZHSIP

class IUAEventLineCalls {
public:
    virtual ~IUAEventLineCalls() = default;

    // Each returns the user agent's result code (0 success). `index` is the
    // user agent instance; -2 stands for any.
    virtual uint32_t LineGetAttachment(const char* lineSetName, int32_t lineNumber, const char* attachmentId,
                                       ZHSIP::sLMAttachment* attachment, int32_t index) = 0;
    virtual uint32_t LineGetMediaConnection(const char* lineSetName, int32_t lineNumber, int32_t mediaIndex,
                                            ZHSIP::sLMMediaConnection* connection, int32_t mediaRetrieval,
                                            int32_t index) = 0;
    virtual uint32_t LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineNumber, int32_t mediaRetrieval,
                                                  ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index) = 0;
    virtual uint32_t LineDeny(const char* lineSetName, int32_t lineNumber, int32_t status, const char* reason,
                              int32_t index) = 0;
    virtual void LineIMSessionAccept(const char* lineSetName, int32_t lineNumber, int32_t index) = 0;
    // `option` 0 ends the line towards the far end as well.
    virtual uint32_t LineHangup(const char* lineSetName, int32_t lineNumber, int32_t option, int32_t index) = 0;
};

// The process's line manager (LineMgr_* functions).
class CUAEventLineCalls : public IUAEventLineCalls {
public:
    uint32_t LineGetAttachment(const char* lineSetName, int32_t lineNumber, const char* attachmentId,
                               ZHSIP::sLMAttachment* attachment, int32_t index) override;
    uint32_t LineGetMediaConnection(const char* lineSetName, int32_t lineNumber, int32_t mediaIndex,
                                    ZHSIP::sLMMediaConnection* connection, int32_t mediaRetrieval,
                                    int32_t index) override;
    uint32_t LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineNumber, int32_t mediaRetrieval,
                                          ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index) override;
    uint32_t LineDeny(const char* lineSetName, int32_t lineNumber, int32_t status, const char* reason,
                      int32_t index) override;
    void LineIMSessionAccept(const char* lineSetName, int32_t lineNumber, int32_t index) override;
    uint32_t LineHangup(const char* lineSetName, int32_t lineNumber, int32_t option, int32_t index) override;
};
