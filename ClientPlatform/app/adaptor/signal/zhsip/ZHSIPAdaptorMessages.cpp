// The SIP adaptor's instant messages: page-mode MESSAGE requests and
// messages within a message session.
#include "adaptor/signal/zhsip/AttachmentEncoding.h"
#include "adaptor/signal/zhsip/CallAddress.h"
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

constexpr char kHtmlMessageType[] = "text/html";
constexpr char kControlMessageType[] = "application/qelto-vyrn-control+xml";

} // namespace

int32_t CZHSIPAdaptor::SendMsg(const CStringW& body, const CStringW& remoteUser, int32_t lineId, bool pageMode,
                               bool html)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "SendMsg(remote user= %ls, session id= %d).\n",
                 CallAddress::Loggable(remoteUser).GetString(), lineId);
    const CStringW target = CallAddress::WithAnyScheme(remoteUser, m_userRecord.sipPrefix);
    const Utils::CStringA bytes = Utils::WideToUtf8(body);
    const ZHSIP::sLMContent content = BodyRecord(html ? kHtmlMessageType : kControlMessageType, bytes);
    if (!InternalProvisionConnection(target, lineId))
        return 1;
    const CNarrowText targetText(target);
    const char* lineSet = m_userRecord.lineSetNameA.GetString();
    const uint32_t result =
        pageMode ? LineMgr_LinePageMessage(lineSet, lineId, targetText.Get(), &content, 1, m_adaptorId)
                 : LineMgr_LineSessionMessage(lineSet, lineId, targetText.Get(), &content, 1, m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "SendMessage: Send message failed. Error= %s.\n",
                      LineManagerResult::Text(result));
        return 1;
    }
    return 0;
}
