// SessionCtxt: the message slots of a line, which never share a message.
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/msg/CSipMessage.h"

namespace ZHSIP {

void SessionCtxt::SetDialogRequest(CSipMessage* message)
{
    StoreMessage(mDialogRequest, message);
}

void SessionCtxt::SetPendingRequest(CSipMessage* message)
{
    StoreMessage(mPendingRequest, message);
}

void SessionCtxt::SetLastRequest(CSipMessage* message)
{
    StoreMessage(mLastRequest, message);
}

void SessionCtxt::SetLastPrack(CSipMessage* message)
{
    StoreMessage(mLastPrack, message);
}

void SessionCtxt::KeepPendingRequestCopy(const CSipMessage& message)
{
    CSipMessage* copy = CSipMessage::NewSipMessage();
    copy->CloneCSipMessage(message);
    StoreMessage(mPendingRequest, copy);
}

void SessionCtxt::StoreMessage(CSipMessage*& slot, CSipMessage* message)
{
    if (slot == message)
        return;
    CSipMessage* stored = message;
    if (message != nullptr &&
        (message == mDialogRequest || message == mPendingRequest || message == mLastRequest || message == mLastPrack)) {
        // Another slot holds it: each slot frees its own.
        stored = CSipMessage::NewSipMessage();
        stored->CloneCSipMessage(*message);
    }
    CSipMessage::DeleteSipMessage(slot);
    slot = stored;
}

} // namespace ZHSIP
