#pragma once
// The test gatekeeper's RAS messages: what it checks in the station's and
// how it builds its own, with the password and key-exchange crypto of its
// side. Used by CGatekeeperRas only.
#include "asn1per/Value.h"
#include "asn1per/World.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/h323/security/DHKeys.h"
#include "testing/h323/GatekeeperRas.h"

#include <memory>
#include <string>
#include <vector>

namespace TestH323 {

struct CGatekeeperRas::SState {
    explicit SState(std::string clearPassword) : password(std::move(clearPassword)) {}

    asn1per::World world;
    std::string password;
    uint16_t port = 0;        // the gatekeeper's RAS port
    std::vector<uint8_t> address = {127, 0, 0, 1}; // the address it is bound at
    uint16_t stationPort = 0; // where the station's datagrams come from
    uint16_t stationCallSignalPort = 0; // of the last RRQ: the TTS port when offered
    asn1per::Value received;  // the last RasMessage received
    std::vector<uint8_t> receivedBytes;
    uint16_t urqSequence = 100; // the gatekeeper's own requests
    uint16_t lastUrqSequence = 0;
    std::vector<uint8_t> challenge; // of the last GCF in password mode
    // Key exchange: the station's half key and Re from the GRQ, the
    // gatekeeper's key and the session made from them.
    H323::DHLocalKey key;
    std::vector<uint8_t> stationHalfKey;
    uint8_t stationRandom[4] = {};
    std::vector<uint8_t> sessionId;
    std::shared_ptr<H323::EKECryptoSession> session;
};

// Checks a received message against an "expect" step; empty when it
// matches, else what did not.
std::string CheckGatekeeperExpectation(CGatekeeperRas::SState& state, const SGatekeeperStep& step);

// The encoded reply or message of the step; empty with `error` set.
std::vector<uint8_t> BuildGatekeeperMessage(CGatekeeperRas::SState& state, const SGatekeeperStep& step,
                                            std::string& error);

} // namespace TestH323
