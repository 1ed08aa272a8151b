#pragma once
// Every gatekeeper the station may discover, register with or send
// admission requests to, one address list per gatekeeper identifier, with
// the current server and the rules for moving to the next address, the next
// server or back to the primary one. Used by one thread at a time: no lock.
#include "manager/h323/gatekeeper/GKAddressList.h"

#include <cstdint>
#include <vector>

namespace H323 {

// Thrown by value; the station control catches them by type.
class CGKEmptyServerListException {};
class CGKEmptyAddressListException {};
class CGKExtensionNotSupportedException {};
class CGKNAPTInEffectException {};
class CGKNAPTInEffectOrExtNotSupportedException {};

// What the agent reads from the station's configuration and network.
class IGKAgentHost {
public:
    virtual ~IGKAgentHost() = default;
    virtual std::vector<Utils::CStringW> ConfiguredGatekeepers() const = 0;
    virtual uint16_t ConfiguredPort() const = 0;
    // The configured local address text; empty when not enabled.
    virtual Utils::CStringW ConfiguredLocalAddress() const = 0;
    // The station's current local IPv4 address (network order).
    virtual uint32_t CurrentLocalAddress() const = 0;
};

class CGKAgent {
public:
    explicit CGKAgent(const IGKAgentHost* host = nullptr);
    CGKAgent(const CGKAgent& other);
    CGKAgent& operator=(const CGKAgent& other);
    virtual ~CGKAgent() = default;

    void InitToUserAddresses();
    void AddAddress(const CGKAddress& address, const CGKID& identifier, bool setCurrent);
    void AddAddressToCurrentServer(const CGKAddress& address, bool setCurrent);
    void RemoveAddress(const CGKAddress& address);
    CGKAddress* FindAddress(const CGKAddress& address, bool setCurrent, bool matchPort);
    CGKAddress* FindAddressInCurrentServer(const CGKAddress& address, bool setCurrent, bool matchPort);
    CGKAddressList* FindServer(const CGKID& identifier, int* index = nullptr);

    CGKAddressList& GetCurrentServer();
    CGKAddress& GetCurrentAddress();
    CGKAddress CopyCurrentAddress() { return GetCurrentAddress(); }
    CGKAddressList& ResetCurrentAddress();
    void MarkCurrentAddress();
    void SetNAPTInEffect();
    CGKAddressList& GetPrimaryServer();
    int GetPrimaryServerIndex() const;
    bool IsCurrentServerPrimary() const;

    bool SelectNextAddress(bool stayWithCurrentServer, bool ignoreReachStatus, bool moveToPrimary);
    bool SelectNextServer(bool primaryOnly);
    bool MoveToPrimaryServer();
    // The admission window of the current server; nothing written without
    // a current server.
    void GetAdmissionAddresses(uint32_t out[3]);
    void ClearMarksAndFlags();
    void Dump() const;

    Utils::CArray<CGKAddressList>& Servers() { return m_servers; }
    int CurrentServerIndex() const { return m_currentServer; }
    int InstanceNumber() const { return m_instance; }

private:
    bool HasCurrentServer() const { return m_currentServer >= 0 && m_currentServer < int(m_servers.GetCount()); }
    CGKAddressList::LocalAddressSource LocalSource() const;

    const IGKAgentHost* m_host;
    Utils::CArray<CGKAddressList> m_servers;
    int m_currentServer = -1;
    int m_instance;
};

} // namespace H323
