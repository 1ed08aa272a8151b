#pragma once
// The watchdog's ping request. It has no clone of its own: a clone is a
// plain CBaseRequest with its ids.
#include "manager/message/BaseRequest.h"
#include "manager/message/MessageCategory.h"

namespace Msg {

class CThreadWatchdogPing : public CBaseRequest {
public:
    static constexpr int TYPE_ID = 840;

    CThreadWatchdogPing()
    {
        typeId = TYPE_ID;
        category = MSG_CATEGORY_INTERNAL;
        SetElementName(L"CThreadWatchdogPing");
    }
};

} // namespace Msg
