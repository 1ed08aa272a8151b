// CLineSet: REGISTER requests of a device that registers with this station.
// The answer comes later from the user-side operations.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

constexpr int32_t kDefaultRegistrationSeconds = 3600;

const char* TransportName(int32_t transport)
{
    switch (transport) {
    case kTransportUdp:
        return "udp";
    case kTransportTcp:
        return "tcp";
    case kTransportTls:
        return "tls";
    default:
        return "unknown";
    }
}

// The transport of the binding: the Contact URI's "transport" parameter, or
// the one the REGISTER came on.
const char* BindingTransport(CSipAddress& contact, CSipMessage& request)
{
    CStr parameter;
    if (contact.GetParameter("transport", parameter) != 1)
        return TransportName(request.GetTransport());
    for (const char* known : {"udp", "tcp", "tls"}) {
        if (parameter.IsEqual(known))
            return known;
    }
    return "unknown";
}

} // namespace

void CLineSet::RequestRegister(int32_t lineId, const char* callId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestRegister\n");
    if (request == nullptr)
        return;
    CStr from;
    CStr to;
    ShortFromAndTo(*request, from, to);
    const int32_t cseq = request->GetCSeqNum();
    SessionCtxt* line = nullptr;
    if (lineId != -1) {
        line = FindLine(lineId);
        if (line != nullptr && cseq > line->mRemoteCSeq) {
            GenerateResponse(nullptr, line, request, 400, "Bad Request", nullptr, nullptr, -1, false);
            return;
        }
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestRegister: Possible retransmission\n");
        return;
    }
    // The binding is kept under the To URI's user: a REGISTER without one
    // names no address of record here.
    CSipAddress addressOfRecord;
    if (request->GetURLFromHeader(URL_TO, 0, addressOfRecord) != 1 || IsBlank(addressOfRecord.GetUser().GetText())) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestRegister - ERROR: register request without a user in its To URI\n");
        GenerateResponse(nullptr, nullptr, request, 404, "Not Found", nullptr, nullptr, -1, false);
        return;
    }
    if (IsSuccess(Reserve(&lineId, to.GetText(), nullptr)))
        line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestRegister - ERROR: NO FREE LINES AVAILABLE for register request\n");
        GenerateResponse(nullptr, nullptr, request, 480, "Temporarily Unavailable", nullptr, nullptr, -1, false);
        return;
    }
    line->mCallID.Assign(callId);
    line->mLineState = LINESTATE_INBOUNDREGISTER;
    line->mRemoteCSeq = cseq;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFromAndTo(from, to, payload);

    int32_t expiry = 0;
    CStr q;
    CSipAddress contact;
    if (request->GetURLFromHeader(URL_CONTACT, 0, contact) == 1) {
        contact.Format(line->mRemoteContact, 1);
        AppendCountedPair(payload, "contact", line->mRemoteContact.GetText());
        AppendPair(payload, "transport", BindingTransport(contact, *request));
        // The binding of that contact (the last one listed) gives expiry and q.
        request->GetContactExpirationAndQ(line->mRemoteContact.GetText(), 5060, expiry, q);
        // A binding without expiry or q reads as below 0.
        if (expiry < 0)
            expiry = 0;
        if (q.GetText()[0] == '-')
            q.Assign(nullptr);
    } else if (request->GetExpires(expiry) != 1) {
        expiry = kDefaultRegistrationSeconds;
    }
    CStr number;
    number.AppendInt(expiry);
    AppendPair(payload, "expires", number.GetText());
    if (!q.IsEmpty())
        AppendPair(payload, "qValue", q.GetText());
    RaiseEvent(CRemoteRegisterEvent::kEventName, payload);
    line->mDialogType = DIALOGTYPE_REGISTER;
    line->SetDialogRequest(KeptCopy(*request));
}

} // namespace ZHSIP
