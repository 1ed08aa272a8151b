#include "sip/SipMsgSummaryContent.h"

#include "sip/Message.h"
#include "sip/Parser.h"
#include "sip/SipLog.h"

namespace com { namespace qelto { namespace sip {

void SipMsgSummaryContent::setMsgAccount(const URI& account) {
    mAccount.setStore(mMessage);
    mAccount.Clear();
    mAccount.Copy(account);
}

bool SipMsgSummaryContent::Parse(Parser& parser) {
    parser.ScanWhitespace();
    if (!parser.IsMatch("Messages-Waiting:")) {
        logMessage(LOG_LEVEL_ERROR, "SipMsgSummaryContent", "Messages-Waiting: Not found ");
        return false;
    }
    parser.ScanWhitespace();
    mMsgWaiting = parser.ParseBool();
    parser.ParseCRLF();
    parser.ScanWhitespace();
    mAccount.setStore(mMessage);
    mAccount.Clear();
    if (parser.IsMatch("Message-Account:")) {
        parser.ScanWhitespace();
        mAccount.Parse(parser);
    } else {
        logMessage(LOG_LEVEL_ERROR, "SipMsgSummaryContent", "No Message-Account ");
    }
    return true;
}

Content* SipMsgSummaryContent::CopyTo(_Message* destination) const {
    SipMsgSummaryContent* copy = static_cast<SipMsgSummaryContent*>(copyAs<SipMsgSummaryContent>(destination));
    if (copy == nullptr)
        return nullptr;
    copy->mAccount.setStore(destination);
    copy->mAccount.Clear();
    if (mAccount.isValid() && !copy->mAccount.Copy(mAccount))
        return nullptr;
    return copy;
}

}}} // namespace com::qelto::sip
