// CLineSet: what happens to a line when a transaction of it ends without an
// answer: a request we sent got no final response, or a final response we
// sent got no ACK (or a reliable provisional response no PRACK). The
// application hears of it through a named event; the line ends, or an
// established call goes back to connected.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

#include <cstring>
#include <memory>

namespace ZHSIP {

namespace {

bool TimeoutIsMethod(const char* method, const char* name)
{
    return method != nullptr && std::strcmp(method, name) == 0;
}

// The response time-out's report to the application.
constexpr char kResponseTimeoutPayload[] = "&responseCode=999&reason=Timeout";

} // namespace

void CLineSet::HandleRegisterTimeout(int32_t lineId, const char* method)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return;
    if (line->mLineState == LINESTATE_TERMINATED) {
        ResetLine(line);
        return;
    }
    // Every report of a request time-out: the line, the 408 and, for a line
    // with a dialog request, the dialog's addresses.
    CStr payload;
    AppendLineIdentity(payload, lineId);
    payload.Append(LineSetEvent::kRequestTimeoutPayload);
    if (line->mDialogRequest != nullptr)
        AppendDialogUris(*line->mDialogRequest, payload);

    // The far end of a relayed request hears our 408 in place of the
    // answer that never came.
    auto relay408 = [this, line]() {
        CStr toTag;
        GenerateTag(toTag, "_T");
        if (CSipMessage* request = line->mDialogRequest) {
            request->RemoveViaHeader(0);
            GenerateResponse(nullptr, line, request, 408, "Request Timeout", toTag.GetText(), nullptr, -1, false);
        }
        ResetLine(line);
    };
    auto reportAndReset = [this, line, &payload](const char* event) {
        RaiseEvent(event, payload);
        ResetLine(line);
    };
    auto reportAndResume = [this, line, &payload](const char* event) {
        RaiseEvent(event, payload);
        line->mLineState = LINESTATE_CONNECTED;
    };

    const int32_t state = line->mLineState;
    if (TimeoutIsMethod(method, "INVITE")) {
        if (state == LINESTATE_OUTBOUNDNEGOTIATION)
            FastResponseTimeoutExpired(lineId);
        else if (state == LINESTATE_RELAYINVITE)
            relay408();
        else if (state == LINESTATE_CANCELPENDING || state == LINESTATE_WAITINGFORPRACKRESPONSE)
            reportAndReset(CRemoteErrorEvent::kEventName);
    } else if (TimeoutIsMethod(method, "BYE")) {
        if (state == LINESTATE_BYEPENDING)
            reportAndReset(CLocalDisconnectEvent::kEventName);
    } else if (TimeoutIsMethod(method, "REGISTER")) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::HandleRegisterTimeout: Timer expired for lineID <%d>\n",
                           lineId);
        if (line->mConnection != nullptr) {
            if (std::shared_ptr<ISIPServer> server = mSipServer)
                server->CloseConnection(line->mConnection);
            line->mConnection = nullptr;
        }
        ResetLine(line);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::HandleRegisterTimeout: for lineID <%d> - done\n", lineId);
    } else if (TimeoutIsMethod(method, "MESSAGE")) {
        if (state == LINESTATE_OUTBOUNDIM)
            reportAndReset(CIMResponseEvent::kEventName);
        else if (state == LINESTATE_RELAYIM)
            relay408();
    } else if (TimeoutIsMethod(method, "SUBSCRIBE")) {
        if (state == LINESTATE_SUBSCRIBEPENDING) {
            RaiseEvent(CSubscribeResponseEvent::kEventName, payload);
            if (line->mDialogRequest != nullptr)
                ReportSubscriptionTerminated(line);
            ResetLine(line);
        } else if (state == LINESTATE_RELAYSUBSCRIBE) {
            relay408();
        }
    } else if (TimeoutIsMethod(method, "INFO")) {
        if (state == LINESTATE_OUTBOUNDINFO)
            reportAndResume(CInfoResponseEvent::kEventName);
    } else if (TimeoutIsMethod(method, "REFER")) {
        if (state == LINESTATE_OUTBOUNDTRANSFER)
            reportAndResume(LineSetEvent::kTransferResponse);
    } else if (TimeoutIsMethod(method, "NOTIFY")) {
        if (state == LINESTATE_SUBSCRIBEACCEPTED)
            reportAndReset(CSubscriberTerminatedEvent::kEventName);
    } else if (TimeoutIsMethod(method, "PUBLISH")) {
        if (state == LINESTATE_PUBLISHPENDING)
            FastResponseTimeoutExpired(lineId);
    }
}

void CLineSet::ResponseTimeout(int32_t lineId, const char* method)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || !TimeoutIsMethod(method, "INVITE"))
        return;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    payload.Append(kResponseTimeoutPayload);

    switch (line->mLineState) {
    case LINESTATE_WAITINGFORACK:
        // Our 2xx was never acknowledged: the call ends with a BYE.
        StopTimer(line);
        CSipMessage::DeleteSipMessage(line->mLastResponse);
        if (std::shared_ptr<ILineCallControl> calls = mCallControl)
            calls->Hangup(lineId);
        RaiseEvent(CRemoteErrorEvent::kEventName, payload);
        // The hang-up may have ended the line already.
        ResetLine(FindLine(lineId));
        return;
    case LINESTATE_TERMINATED:
        RaiseEvent(CRemoteErrorEvent::kEventName, payload);
        ResetLine(line);
        return;
    case LINESTATE_BYEPENDING:
        // The BYE's own time-out ends the line.
        return;
    case LINESTATE_WAITINGFORPRACKREQUEST: {
        // Our reliable 180 got no PRACK: the call is refused with 504.
        CSipMessage* request = line->mDialogRequest;
        CSipMessage* response = CSipMessage::NewSipMessage();
        if (request == nullptr || response == nullptr ||
            response->CreateResponse(504, "Server Time-out", request) == 0) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Alerting Internal Error: - Cannot create response\n");
            CSipMessage::DeleteSipMessage(response);
            return;
        }
        SetOwnContact(*response, line->mTransport);
        response->SetAllowedHeaders(AllowedMethods());
        if (SendResponse(line, response, request, 1) == 0) {
            CStr disconnect;
            AppendLineIdentity(disconnect, lineId);
            AppendDialogUris(*response, disconnect);
            RaiseEvent(CRemoteDisconnectEvent::kEventName, disconnect);
        }
        CSipMessage::DeleteSipMessage(response);
        ResetLine(line);
        return;
    }
    default:
        ResetLine(line);
        return;
    }
}

} // namespace ZHSIP
