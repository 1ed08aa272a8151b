#pragma once
// A message-waiting summary (application/simple-message-summary): the
// Messages-Waiting flag and the Message-Account URI. A received summary
// keeps its bytes and is written back as received; one made or changed
// through the setters is written from its flag and account.
#include "sip/core/URI.h"
#include "sip/msg/Content.h"

namespace com { namespace qelto { namespace sip {

class SipMsgSummaryContent : public UnknownContent {
public:
    SipMsgSummaryContent() = default;
    explicit SipMsgSummaryContent(_Message* message)
        : UnknownContent(message, MediaType::APPLICATION, ContentType::SIMPLE_MESSAGE_SUMMARY), mAccount(message) {}

    bool getMsgWaiting() const { return mMsgWaiting; }
    void setMsgWaiting(bool waiting);
    const URI& getMsgAccount() const { return mAccount; }
    // Interface kept: the stack's users may set the account's URI.
    void setMsgAccount(const URI& account);

    // "Messages-Waiting:" is required; "Message-Account:" may follow. The
    // message-count lines are not read, but kept with the rest of the bytes.
    bool Parse(Parser& parser) override;
    int Build(Builder& builder) const override;
    Content* CopyTo(_Message* destination) const override;

private:
    bool mMsgWaiting = false;
    URI mAccount;
};

}}} // namespace com::qelto::sip
