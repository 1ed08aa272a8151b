#pragma once
// Q931Msg: one outgoing call-signalling message being prepared. BuildMsg
// runs the stack's user request (Setup, Facility, Information) into the
// Q.931 record, attaches the H323-UserInformation the caller filled, and,
// in a key-exchange session, adds the security token (sequence number, ICV
// template, session id) as genericData and wraps a station-control payload
// encrypted into a private-control NSD message. The payload rides as the
// single nonStandardControl element.
#include "asn1per/Value.h"
#include "signal/dorvanix/QxH225CallSignalling.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace H323 {

class ICryptoSession;

// The session protects the signalling messages (the key-exchange profile).
bool IsEKESession(ICryptoSession* session);

class Q931Msg {
public:
    // `userInformation` is an H323-UserInformation value the caller fills;
    // `host` comes back to the stack's timer service.
    Q931Msg(QxH225Q931Context* context, asn1per::Value& userInformation, void* host = nullptr);
    virtual ~Q931Msg();
    Q931Msg(const Q931Msg&) = delete;
    Q931Msg& operator=(const Q931Msg&) = delete;

    void update(const uint8_t* payload, size_t length, bool isDltx);
    // `sequence` -1 becomes 0, and a Setup restarts it at 0.
    bool BuildMsg(uint32_t userRequest, int& sequence, ICryptoSession* session);
    // With a payload, moves the process-wide ICV template on and places the
    // new one in the token: true. Otherwise nothing changes: false.
    bool UpdateICVTemplate();

    QxH225Q931Message& Message() { return m_message; }
    QxH225Q931Result& Result() { return m_result; }
    asn1per::Value& UserInformation() { return m_userInformation; }
    asn1per::Value& Pdu() { return m_userInformation.Set("h323-uu-pdu"); }

private:
    bool PlaceToken();
    bool PlacePayload();

    QxH225Q931Context* m_context;
    asn1per::Value& m_userInformation;
    void* m_host;
    QxH225Q931Message m_message{};
    QxH225Q931Result m_result{};
    std::vector<uint8_t> m_payload;
    bool m_hasPayload = false;
    bool m_isDltx = false;
    ICryptoSession* m_session = nullptr;
    uint32_t m_sequence = 0;
    int m_tokenIndex = -1;
};

} // namespace H323
