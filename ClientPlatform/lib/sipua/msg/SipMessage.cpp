#include "sipua/msg/CSipMessage.h"

#include "sip/txn/TransactionContext.h"

namespace ZHSIP {

using com::qelto::sip::Message;

CSipMessage::CSipMessage() = default;

CSipMessage::~CSipMessage()
{
    ReleaseSipMessage();
}

void CSipMessage::ReleaseSipMessage()
{
    if (mOwnsMessage)
        delete mSipMessage;
    mSipMessage = nullptr;
    mOwnsMessage = false;
}

com::qelto::sip::_Message* CSipMessage::GetSipMessage() const
{
    return mSipMessage == nullptr ? nullptr : mSipMessage->get();
}

} // namespace ZHSIP
