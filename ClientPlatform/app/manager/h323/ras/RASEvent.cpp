#include "manager/h323/ras/RASEvent.h"

#include "manager/message/CoreMsgManager.h"

namespace Msg {

CH323RASEvent::CH323RASEvent(int eventKind, int eventCode) : rasKind(eventKind), code(eventCode)
{
    typeId = kTypeId;
    category = kCategory;
    kind = MSG_KIND_RESPONSE;
    senderId = 0;
    messageName = L"H323RASEvent";
}

CBaseMessage* CH323RASEvent::Clone() const
{
    auto* copy = new CH323RASEvent(*this);
    copy->messageName = messageName;
    return copy;
}

void PostRASEvent(int kind, int code)
{
    const CH323RASEvent event(kind, code);
    GetMessageManager()->SendToSender(&event);
}

} // namespace Msg
