// CLineSet: the send path. Requests leave for the line's remote target,
// responses for the source of the request they answer; each goes to the
// transport with a send context, and every failure of the transport is
// reported to the signaling managers as a suspicious event.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/AllowedMethods.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

#include "sip/core/OptionTag.h"

#include <cstring>
#include <memory>

namespace ZHSIP {

namespace {

bool IsMethod(const char* method, const char* name)
{
    return method != nullptr && std::strcmp(method, name) == 0;
}

} // namespace

uint32_t CLineSet::SupportedTags() const
{
    using com::qelto::sip::OptionTag;
    constexpr uint32_t kTags = OptionTag::EVENTLIST | OptionTag::REPLACES | OptionTag::FEATURE_REF | OptionTag::TDIALOG;
    return mPrackEnabled != 0 ? (kTags | OptionTag::REL100) : kTags;
}

uint32_t CLineSet::AllowedMethods() const
{
    return mPrackEnabled != 0 ? kAllowWithPrack : kAllowWithoutPrack;
}

void CLineSet::ReportSuspiciousEvent(uint8_t waitForNextConnect)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ReportSuspiciousEvent  waitForNextConnect = %d\n",
                       static_cast<int>(waitForNextConnect));
    std::shared_ptr<ISignalBus> bus = mSignalBus;
    if (bus)
        bus->PostSuspiciousEvent(mIndex, waitForNextConnect);
}

int32_t CLineSet::SendRequest(SessionCtxt* line, CSipMessage* request, int32_t transaction)
{
    std::shared_ptr<ISIPServer> server = mSipServer;
    if (line == nullptr || request == nullptr || !server || request->GetSipMessage() == nullptr) {
        // A CANCEL is never kept, sent or not.
        if (request != nullptr && IsMethod(request->GetMethodName(), "CANCEL"))
            CSipMessage::DeleteSipMessage(request);
        return -1;
    }
    const CStr method(request->GetMethodName());
    const bool isAck = IsMethod(method.GetText(), "ACK");
    const bool isCancel = IsMethod(method.GetText(), "CANCEL");
    if (IsBlank(line->mRemoteHost.GetText()) || line->mRemotePort < 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::SendRequest: Bad IP Addr/Port\n");
        if (isCancel)
            CSipMessage::DeleteSipMessage(request);
        return -1;
    }
    request->SetUserAgentHeader(mUserAgent.GetText());
    if (!isAck && !isCancel)
        request->SetSupportedHeader(SupportedTags());

    auto context = std::make_unique<UATransport>();
    context->kind = kSendContextRequest;
    context->lineSet = this;
    context->lineId = line->mLineID;
    context->method = method;
    context->connection = line->mConnection;
    const int32_t result = server->SendMessage(request, std::move(context), line->mRemoteHost.GetText(),
                                               line->mRemotePort, line->mTransport, transaction);
    if (isCancel)
        CSipMessage::DeleteSipMessage(request);
    if (result != 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::SendRequest: Error in sending %s Request! \n",
                            method.GetText());
        ReportSuspiciousEvent(1);
        return result;
    }
    if (!isAck && !isCancel)
        line->SetLastRequest(request);
    return 0;
}

int32_t CLineSet::SendResponse(SessionCtxt* line, CSipMessage* response, CSipMessage* request, int32_t transaction)
{
    std::shared_ptr<ISIPServer> server = mSipServer;
    if (response == nullptr || request == nullptr || !server)
        return -1;
    response->SetUserAgentHeader(mUserAgent.GetText());
    if (transaction != 0)
        response->SetTransaction(request->GetTransaction());

    auto context = std::make_unique<UATransport>();
    context->kind = kSendContextResponse;
    context->lineSet = this;
    context->lineId = line != nullptr ? line->mLineID : -1;
    context->method.Assign(response->GetCSeqMethodName());
    context->connection = request->GetConnection();
    const int32_t result = server->SendMessage(response, std::move(context), request->GetRemoteAddress(),
                                               request->GetRemotePort(), request->GetTransport(), transaction);
    if (result == -1)
        ReportSuspiciousEvent(1);
    return result;
}

} // namespace ZHSIP
