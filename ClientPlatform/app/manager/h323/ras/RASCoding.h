#pragma once
// The RAS messages on the wire: RASOutgoingMsg encodes a built message and
// writes its integrity check value when the session has one; RASIncomingMsg
// decodes a received datagram, checks its session token, lets the stack
// process it, and later validates a GCF once the key exchange has made the
// session.
#include "asn1per/Value.h"
#include "signal/dorvanix/QxH225RAS.h"

#include <cstdint>
#include <vector>

namespace H323 {

class ICryptoSession;

namespace ras {

// The value of a clear token's profile element, or null.
const asn1per::Value* TokenElement(const asn1per::Value& token, int elementId);

class RASOutgoingMsg {
public:
    RASOutgoingMsg(QxH225RASContext& ras, QxASN1Context& coding, asn1per::Value& message)
        : m_ras(ras), m_coding(coding), m_message(message)
    {
    }
    ~RASOutgoingMsg();
    RASOutgoingMsg(const RASOutgoingMsg&) = delete;
    RASOutgoingMsg& operator=(const RASOutgoingMsg&) = delete;

    // 0 built with its ICV, 1 the placeholder occurs more than once (build
    // again with a new one), 2 built without ICV, 3 failure.
    int Build(ICryptoSession* session);
    const uint8_t* Bytes() const { return m_bytes; }
    uint32_t Length() const { return m_length; }

private:
    QxH225RASContext& m_ras;
    QxASN1Context& m_coding;
    asn1per::Value& m_message;
    uint8_t* m_bytes = nullptr;
    uint32_t m_length = 0;
};

class RASIncomingMsg {
public:
    RASIncomingMsg(QxH225RASContext& ras, QxASN1Context& coding, const uint8_t* data, uint32_t length)
        : m_ras(ras), m_coding(coding), m_bytes(data, data + length)
    {
    }

    // First call: decode, check the token (EKE sessions), process: 0
    // accepted, 2 rejected (no token), 3 error. A later call on a GCF
    // checks its ICV with the session made from it: 0, 2 or 3.
    int Validate(ICryptoSession* session);

    const QxH225RASResult& Result() const { return m_result; }
    const asn1per::Value& Message() const { return m_message; }
    const asn1per::Value& Body() const { return m_message.Alternative(); }
    uint32_t Kind() const { return uint32_t(m_message.number + 1); }

private:
    int CheckToken(ICryptoSession& session);
    int ValidateGCF(ICryptoSession& session);

    QxH225RASContext& m_ras;
    QxASN1Context& m_coding;
    std::vector<uint8_t> m_bytes;
    asn1per::Value m_message;
    QxH225RASResult m_result{};
    bool m_processed = false;
};

} // namespace ras
} // namespace H323
