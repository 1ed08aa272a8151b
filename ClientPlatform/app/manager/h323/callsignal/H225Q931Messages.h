#pragma once
// The encoded forms of call-signalling messages. H225Q931OutgoingMsg
// encodes a prepared Q931Msg into at most 2,048 bytes and writes the
// integrity check value over the token's ICV template; H225Q931IncomingMsg
// parses a received TPKT body, checks its token (ICV, sequence number) in
// a key-exchange session and runs it through the stack's call states.
#include "asn1per/Value.h"
#include "signal/dorvanix/QxH225CallSignalling.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace H323 {

class ICryptoSession;
class Q931Msg;

class IH225Q931Message {
public:
    IH225Q931Message(QxH225Q931Context* context, QxASN1Context* coding) : m_context(context), m_coding(coding) {}
    virtual ~IH225Q931Message() = default;

protected:
    uint32_t m_reserved[2] = {};
    QxH225Q931Context* m_context;
    QxASN1Context* m_coding;
};

class H225Q931OutgoingMsg : public IH225Q931Message {
public:
    static constexpr size_t kBufferSize = 2048;
    enum Result { kOk = 0, kRetry = 1, kNoIcvSlot = 2, kNoIcv = 3, kFailed = 4 };

    H225Q931OutgoingMsg(QxH225Q931Context* context, Q931Msg& message, QxASN1Context* coding);

    // 0 encoded with its ICV; 1 the template occurs twice (move it and try
    // again); 2 the template was not found; 3 encoded, no ICV needed or
    // possible; 4 the encoding failed.
    int Validate(ICryptoSession* session, const uint8_t* icvTemplate);

    const uint8_t* Bytes() const { return m_buffer; }
    size_t Length() const { return m_length; }

private:
    Q931Msg& m_message;
    uint8_t m_buffer[kBufferSize] = {};
    uint32_t m_size = kBufferSize;
    size_t m_length = 0;
};

class H225Q931IncomingMsg : public IH225Q931Message {
public:
    H225Q931IncomingMsg(QxH225Q931Context* context, QxASN1Context* coding, uint8_t* bytes, size_t length,
                        QxH225Q931Result* result);
    ~H225Q931IncomingMsg() override;

    // 0 processed; 3 or 4 refused; or the clear token's decoding error.
    int Validate(ICryptoSession* session);
    // The bytes were no call-signalling message (the channel is closed
    // with the processing error 66).
    bool ParseFailed() const { return m_parseFailed; }

    const QxH225Q931Message& Message() const { return m_message; }
    const asn1per::Value& UserInformation() const { return m_userInformation; }
    const asn1per::Value& Pdu() const { return m_userInformation.At("h323-uu-pdu"); }

private:
    int CheckToken(ICryptoSession* session);

    QxH225Q931Result* m_result;
    uint8_t* m_bytes;
    size_t m_length;
    asn1per::Value m_userInformation;
    QxH225Q931Message m_message{};
    bool m_processed = false;
    bool m_parseFailed = false;
};

} // namespace H323
