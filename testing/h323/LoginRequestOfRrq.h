#pragma once
// The login request a station's RRQ carries, read off tshark's dissection
// of the RRQ: its non-standard data (tshark's "data.data" field, in hex)
// decoded as the vendor's message, for the tests that check what a
// registration says about the station.
#include "asn1per/Value.h"
#include "manager/h323/nsd/NsdMessage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestH323 {

// False with the reason when the data is no login request.
inline bool LoginRequestOfRrq(const std::string& hex, asn1per::Value& login, std::string& error)
{
    std::vector<uint8_t> data;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        data.push_back(uint8_t(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    H323::CNsdMessage nsd;
    nsd.AttachToData(&data);
    if (nsd.ProcIncomingMessage() != 0 || nsd.Kind() != 1) {
        error = "no login request in the RRQ's non-standard data " + hex;
        return false;
    }
    login = nsd.Message().Alternative();
    return true;
}

// An octet-string field of the login request as text; "-" when absent.
inline std::string LoginText(const asn1per::Value& login, const char* field)
{
    return login.Has(field) ? std::string(login.At(field).octets.begin(), login.At(field).octets.end()) : "-";
}

// The emergency location as "<kind>" or "<kind> <text>"; "-" when absent.
inline std::string EmergencyLocationOf(const asn1per::Value& login)
{
    if (!login.Has("emergencyLocation"))
        return "-";
    const asn1per::Value& location = login.At("emergencyLocation");
    const std::string kind(location.Chosen());
    if (kind == "configured")
        return kind;
    return kind + " " + std::string(location.Alternative().octets.begin(), location.Alternative().octets.end());
}

} // namespace TestH323
