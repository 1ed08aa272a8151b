#pragma once
// Msg::CBaseResponse: the answer to a request. It names the request it
// answers and goes back to the listener that sent that request.
#include "manager/message/BaseRequest.h"

namespace Msg {

class CBaseResponse : public CBaseMessage {
public:
    CBaseResponse();
    CBaseResponse(const CBaseResponse& other);

    // Writes "clientId", "requestId", "statusCode" and "reason".
    void SerializeFields(XML::CMarkup& xml) const override;
    // Reads the same four from the following elements, tags exactly as written.
    void DeserializeFields(XML::CMarkup& xml) override;
    CBaseMessage* Clone() const override;

    using CBaseMessage::operator=;
    using CBaseMessage::operator==;
    using CBaseMessage::operator!=;
    CBaseResponse& operator=(const CBaseResponse& other);
    bool operator==(const CBaseResponse& other) const;
    bool operator!=(const CBaseResponse& other) const;

    // Takes the request's client id, sender id and request number, so the
    // response returns to the requester and names the request. Null: nothing.
    void SetRequestInfo(const CBaseRequest* request);

    unsigned requestId = 0;
    unsigned statusCode = 0;  // 0 success, 1 failed, ...
    Utils::CStringW reason;
};

} // namespace Msg
