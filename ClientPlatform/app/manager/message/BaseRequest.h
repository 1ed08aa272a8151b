#pragma once
// Msg::CBaseRequest: a message that asks for an answer. The bus numbers it
// when it is sent without a number.
#include "manager/message/BaseMessage.h"

namespace Msg {

class CBaseRequest : public CBaseMessage {
public:
    CBaseRequest();
    CBaseRequest(const CBaseRequest& other);

    // Writes "clientId", "requestId" and "targetId".
    void SerializeFields(XML::CMarkup& xml) const override;
    // Reads the same three from the following elements, tags in any letter case.
    void DeserializeFields(XML::CMarkup& xml) override;
    CBaseMessage* Clone() const override;

    using CBaseMessage::operator=;
    using CBaseMessage::operator==;
    using CBaseMessage::operator!=;
    CBaseRequest& operator=(const CBaseRequest& other);
    bool operator==(const CBaseRequest& other) const;
    bool operator!=(const CBaseRequest& other) const;

    unsigned requestId = 0;  // 0 until the bus numbers the request
};

} // namespace Msg
