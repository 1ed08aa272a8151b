#pragma once
// CSipConfigInformation: what a SIP adaptor needs of the configuration to
// bring its user agent up, filled in place by its signal interface
// (ISipSignalHelper::GetConfigInformation) and embedded in the adaptor's
// user record. Fields are in their declaration order.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/TransportAddress.h"

#include <cstdint>

class CSipConfigInformation {
public:
    int32_t sipPort = 0;
    int32_t secureSipPort = 0;
    int32_t registrationTimer = 0;
    int32_t lineReservationTimer = 0;
    int32_t signalingLayer2Priority = 0;
    int32_t signalingDscp = 0;
    // 0 UDP, 1 TCP, 2 TLS (3 lets DNS choose).
    int32_t transportType = 1;
    bool peerToPeerAllowed = false;
    // Handed to the line sets as their environment flag; nothing fills it,
    // so it stays 0.
    bool qeltoEnvironment = false;
    bool secureMedia = false;
    bool unencryptedMediaAllowed = true;
    bool nativeTransportLibrary = false;
    bool quadZeroesForHold = false;
    bool sipTraceOn = false;
    bool tcpKeepAliveOn = false;
    int32_t tcpKeepAliveTime = 0;
    int32_t tcpKeepAliveInterval = 0;
    int32_t tcpKeepAliveRetries = 0;
    int32_t fastResponseTimeout = 0;
    int32_t waitForInviteResponseTimeout = 0;
    int32_t waitForRegistrationTimer = 0;
    int32_t waitForUnregistrationTimer = 0;
    int32_t maxNotifyUsers = 0;
    Utils::CStringW lineAppearanceIdFormat;
    Utils::CStringW lineOwnerFormat;
    Utils::CStringW lineOwnerDomainFormat;
    Utils::CStringW userAgentText;
    uint16_t sigPortRangeStart = 1024;
    uint16_t sigPortRangeEnd = 65535;
    Utils::CStringW localAddress;
    Utils::CStringW hostName;
    Utils::CStringW fullyQualifiedHostName;
    Utils::CArray<Utils::CStringW> dnsServers;
    Utils::CStringW logFilesFolder;
    Utils::CStringW userName;
    Utils::CStringW password;
    Utils::CStringW userId;
    Utils::CStringW displayName;
    Utils::CStringW ha1Password;
    // The server this adaptor serves first; its port 0 means "not given".
    Utils::CArray<Utils::CTransportAddress> serverList;
};
