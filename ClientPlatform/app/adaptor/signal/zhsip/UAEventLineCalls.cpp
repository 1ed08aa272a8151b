#include "adaptor/signal/zhsip/UAEventLineCalls.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/linemgr/LineManagerFunctions.h"

uint32_t CUAEventLineCalls::LineGetAttachment(const char* lineSetName, int32_t lineNumber, const char* attachmentId,
                                           ZHSIP::sLMAttachment* attachment, int32_t index)
{
    return LineMgr_LineGetAttachment(lineSetName, lineNumber, attachmentId, attachment, index);
}

uint32_t CUAEventLineCalls::LineGetMediaConnection(const char* lineSetName, int32_t lineNumber, int32_t mediaIndex,
                                                ZHSIP::sLMMediaConnection* connection, int32_t mediaRetrieval,
                                                int32_t index)
{
    return LineMgr_LineGetMediaConnection(lineSetName, lineNumber, mediaIndex, connection, mediaRetrieval, index);
}

uint32_t CUAEventLineCalls::LineGetSessionBandwidthAttrs(const char* lineSetName, int32_t lineNumber,
                                                      int32_t mediaRetrieval,
                                                      ZHSIP::COwnedList<Utils::CStringW>* attributes, int32_t index)
{
    return LineMgr_LineGetSessionBandwidthAttrs(lineSetName, lineNumber, mediaRetrieval, attributes, index);
}

uint32_t CUAEventLineCalls::LineDeny(const char* lineSetName, int32_t lineNumber, int32_t status, const char* reason,
                                  int32_t index)
{
    return LineMgr_LineDeny(lineSetName, lineNumber, status, reason, index);
}

void CUAEventLineCalls::LineIMSessionAccept(const char* lineSetName, int32_t lineNumber, int32_t index)
{
    LineMgr_LineIMSessionAccept(lineSetName, lineNumber, index);
}

uint32_t CUAEventLineCalls::LineHangup(const char* lineSetName, int32_t lineNumber, int32_t option, int32_t index)
{
    return LineMgr_LineHangup(lineSetName, lineNumber, index, static_cast<uint8_t>(option != 0));
}
