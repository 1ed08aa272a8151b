/*
 * Adds the request number to copying, comparing and cloning, and moves three routing fields to and
 * from XML. The type id, category and sender id are not part of the XML, so a reader has to get
 * them elsewhere.
 */
#include "manager/message/BaseRequest.h"

#include "core/xml/Markup.h"
#include "core/data/FieldSerializable.h"

namespace Msg {

CBaseRequest::CBaseRequest()
{
    kind = MSG_KIND_REQUEST;
}

// NOLINTNEXTLINE(bugprone-copy-constructor-init): the assignment copies the base
CBaseRequest::CBaseRequest(const CBaseRequest& other) : CBaseMessage()
{
    CBaseRequest::operator=(other);
}

CBaseRequest& CBaseRequest::operator=(const CBaseRequest& other)
{
    CBaseMessage::operator=(other);
    // The bus posts a clone, so the number given in SendRequest reaches the receivers only through
    // this copy.
    requestId = other.requestId;
    return *this;
}

bool CBaseRequest::operator==(const CBaseRequest& other) const
{
    return CBaseMessage::operator==(other) && requestId == other.requestId;
}

bool CBaseRequest::operator!=(const CBaseRequest& other) const
{
    return !(*this == other);
}

CBaseMessage* CBaseRequest::Clone() const
{
    return new CBaseRequest(*this);
}

void CBaseRequest::SerializeFields(XML::CMarkup& xml) const
{
    xml.AddElemUInt(L"clientId", clientId);
    xml.AddElemUInt(L"requestId", requestId);
    xml.AddElemInt(L"targetId", targetId);
}

void CBaseRequest::DeserializeFields(XML::CMarkup& xml)
{
    // Elements may come in any order. Unknown tags are skipped, and a field whose element is
    // missing keeps its value.
    while (xml.FindElem()) {
        Utils::CStringW tag = xml.GetTagName();
        tag.MakeLower();
        if (tag == L"clientid")
            clientId = Data::ReadUInt(xml);
        else if (tag == L"requestid")
            requestId = Data::ReadUInt(xml);
        else if (tag == L"targetid")
            targetId = xml.GetDataInt();
    }
}

} // namespace Msg
