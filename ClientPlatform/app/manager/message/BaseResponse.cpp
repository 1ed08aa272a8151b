/*
 * Extends the base message with the request number, status code and reason, and carries these and
 * the client id through XML. SetRequestInfo links a response to its request before it is sent; the
 * sender id it copies decides the route but is not written to the XML.
 */
#include "manager/message/BaseResponse.h"

#include "core/xml/Markup.h"
#include "core/data/FieldSerializable.h"

namespace Msg {

CBaseResponse::CBaseResponse()
{
    kind = MSG_KIND_RESPONSE;
}

// NOLINTNEXTLINE(bugprone-copy-constructor-init): the assignment copies the base
CBaseResponse::CBaseResponse(const CBaseResponse& other) : CBaseMessage()
{
    CBaseResponse::operator=(other);
}

CBaseResponse& CBaseResponse::operator=(const CBaseResponse& other)
{
    CBaseMessage::operator=(other);
    requestId = other.requestId;
    statusCode = other.statusCode;
    reason = other.reason;
    return *this;
}

bool CBaseResponse::operator==(const CBaseResponse& other) const
{
    return CBaseMessage::operator==(other) && requestId == other.requestId &&
           statusCode == other.statusCode && reason == other.reason;
}

bool CBaseResponse::operator!=(const CBaseResponse& other) const
{
    return !(*this == other);
}

CBaseMessage* CBaseResponse::Clone() const
{
    return new CBaseResponse(*this);
}

// The sender id becomes that of the requester, not of the listener that answers. A request from
// listener 7 with number 12 gives a response with sender 7 and number 12.
void CBaseResponse::SetRequestInfo(const CBaseRequest* request)
{
    if (!request)
        return;
    clientId = request->clientId;
    senderId = request->senderId;
    requestId = request->requestId;
}

void CBaseResponse::SerializeFields(XML::CMarkup& xml) const
{
    xml.AddElemUInt(L"clientId", clientId);
    xml.AddElemUInt(L"requestId", requestId);
    xml.AddElemUInt(L"statusCode", statusCode);
    xml.AddElem(L"reason", reason.GetBuffer());
}

void CBaseResponse::DeserializeFields(XML::CMarkup& xml)
{
    // Fields without an element keep their earlier values, so reading into a used object can mix
    // old and new data.
    while (xml.FindElem()) {
        Utils::CStringW tag = xml.GetTagName();
        if (tag == L"clientId")
            clientId = Data::ReadUInt(xml);
        else if (tag == L"requestId")
            requestId = Data::ReadUInt(xml);
        else if (tag == L"statusCode")
            statusCode = Data::ReadUInt(xml);
        else if (tag == L"reason")
            reason = xml.GetElemData();
    }
}

} // namespace Msg
