#include "sip/msg/SipMsgSummaryContent.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Message.h"

namespace com { namespace qelto { namespace sip {

// A setter changes what the kept bytes say, so they give way to the fields.
void SipMsgSummaryContent::setMsgWaiting(bool waiting) {
    mMsgWaiting = waiting;
    mData = nullptr;
}

void SipMsgSummaryContent::setMsgAccount(const URI& account) {
    mData = nullptr;
    mAccount.setStore(mMessage);
    mAccount.Clear();
    mAccount.Copy(account);
}

bool SipMsgSummaryContent::Parse(Parser& body) {
    // The fields are read from a second parser over the same bytes; the
    // body's own parser then takes all of them as the data.
    Parser parser;
    parser.Init(body.getCharPtr(), body.getCharsLeft(), false);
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
    return UnknownContent::Parse(body);
}

int SipMsgSummaryContent::Build(Builder& builder) const {
    if (mData != nullptr)
        return UnknownContent::Build(builder);
    builder.Append("Messages-Waiting: ");
    builder.Append(mMsgWaiting ? "yes" : "no");
    builder.AppendCRLF();
    if (mAccount.isValid()) {
        builder.Append("Message-Account: ");
        mAccount.Build(builder);
        builder.AppendCRLF();
    }
    return 1;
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
