#pragma once
// A message fragment (message/sipfrag): a status line, or any other
// fragment kept as text.
#include "sip/msg/Content.h"

namespace com { namespace qelto { namespace sip {

class Message;

class SipFragContent : public UnknownContent {
public:
    SipFragContent() = default;
    explicit SipFragContent(_Message* message) : UnknownContent(message, MediaType::MESSAGE, ContentType::SIPFRAG) {}

    static SipFragContent* Create(_Message* message);
    static SipFragContent* Create(_Message* message, int32_t code, const char* reason);

    int32_t getStatusCode() const { return mStatusCode; }
    void setStatusCode(int32_t code) { mStatusCode = code; }
    string8 getReasonPhrase() const { return mReasonPhrase; }
    void setReasonPhrase(const char* reason);
    void setResponseLine(int32_t code, const char* reason);
    bool isResponse() const { return mStatusCode != 0; }
    // The fragment's text; its length counts the terminating zero.
    string8 getBody() const { return string8(mData); }
    void setBody(const char* text);
    // A new message parsed from the fragment's text (the caller owns its
    // one reference); null without text.
    _Message* getBodyAsMessage() const;
    // The built text of `message` becomes the fragment.
    // Interface kept: the stack's users may make a fragment of a message.
    void setBodyAsMessage(const Message& message);
    bool isEmpty() const override { return mStatusCode == 0 && mData == nullptr; }

    int Build(Builder& builder) const override;
    bool Parse(Parser& parser) override;
    void Clear() override;
    Content* CopyTo(_Message* destination) const override;
    void ToWire() override;
    void FromWire() override;

private:
    int32_t mStatusCode = 0;
    rstring mReasonPhrase;
};

}}} // namespace com::qelto::sip
