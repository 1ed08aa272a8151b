#pragma once
// The RAS requests and responses the station sends. Each builder asks the
// stack for a RAS transaction (CreateRASRequest) and fills the H.225.0 body
// from the prepared values; it owns the message and its non-standard data
// until the stack reports the transaction released (the RAS client then
// deletes it). Build results: 0 built, 31 no request or the non-standard
// data would not encode, 62 no memory, 63 no configuration.
#include "asn1per/Value.h"
#include "core/base/StringW.h"
#include "manager/h323/GenericData.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "signal/dorvanix/QxH225RAS.h"

#include <cstdint>

namespace H323 {

class DHLocalKey;
class ICryptoSession;

namespace ras {

// The 12-byte marker the builders put where the ICV goes.
const uint8_t* ICVPlaceholder();
void NextICVPlaceholder();

// The session token of an EKE session: element 5 the session identifier,
// element 6 the ICV placeholder.
void BuildSessionToken(ICryptoSession& session, asn1per::Value& tokens);

class RASMsg {
public:
    explicit RASMsg(QxH225RASContext& context) : m_context(context) {}
    virtual ~RASMsg() = default;
    RASMsg(const RASMsg&) = delete;
    RASMsg& operator=(const RASMsg&) = delete;

    // The sequence number is counter + 1 (2 after 65535); 0 or -1.
    int CreateRASRequest(uint32_t event, uint16_t& counter);
    // After an ICV conflict: a new placeholder in the session token; 0, or
    // 31 for a GRQ, which cannot be rebuilt.
    virtual int Rebuild();

    asn1per::Value& Message() { return m_message; }
    asn1per::Value& Body() { return m_message.items.front(); }
    const asn1per::Value& Body() const { return m_message.items.front(); }
    uint16_t SequenceNumber() const { return m_result.sequenceNumber; }
    uint32_t Kind() const { return uint32_t(m_message.number + 1); }

protected:
    // The non-standard data of the body; 0, 31 or 62.
    int AttachNsd(asn1per::Value& parameter, const char* failureText);

    QxH225RASContext& m_context;
    QxH225RASResult m_result{};
    asn1per::Value m_message;
    CNsdMessage m_nsd;
};

class GRQMsg : public RASMsg {
public:
    using RASMsg::RASMsg;
    // The session decides the form: a kept EKE session sends a new random
    // and its identifier; with key exchange offered the encrypted half key
    // goes (the password is the scrambled text); otherwise no token.
    int Build(uint16_t& counter, DHLocalKey& localKey, ICryptoSession& session, const Utils::CStringW& password,
              bool offerKeyExchange, bool serverSignallingFeature);
    int Rebuild() override;
};

class RRQMsg : public RASMsg {
public:
    using RASMsg::RASMsg;
    // `gatekeeperIdentifier`: the GCF's, or null; `features`: the feature
    // set a full registration offers, or null, with the server-opened
    // signalling feature added (a replacement set) while that is in use.
    int Build(uint16_t& counter, bool keepAlive, bool forced, ICryptoSession* session, bool option,
              const asn1per::Value* gatekeeperIdentifier, const FeatureSetElement* features = nullptr,
              bool serverSignallingFeature = false);
};

class URQMsg : public RASMsg {
public:
    using RASMsg::RASMsg;
    int Build(uint16_t& counter, uint8_t reason, ICryptoSession* session);
};

// A non-standard message: the switch-information request of one download
// step (1 release, 2 features after the `facsReceived` already had, 3
// station, 4 buttons after the last one stored).
class NSMMsg : public RASMsg {
public:
    using RASMsg::RASMsg;
    int Build(uint16_t& counter, int infoType, uint32_t facsReceived, ICryptoSession* session);
};

// The admission request of server-opened signalling: the conference and
// call identifiers carry the station's virtual address towards the current
// gatekeeper (`virtualAddress`, network order).
class ARQMsg : public RASMsg {
public:
    using RASMsg::RASMsg;
    int Build(uint16_t& counter, ICryptoSession* session, const asn1per::Value* gatekeeperIdentifier,
              uint32_t virtualAddress);
};

class UCFMsg : public RASMsg {
public:
    using RASMsg::RASMsg;
    // A response: the sequence number is the gatekeeper's URQ's.
    int Build(uint16_t urqSequenceNumber, ICryptoSession* session);
};

} // namespace ras
} // namespace H323
