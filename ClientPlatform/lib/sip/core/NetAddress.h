#pragma once
// A host and port: Via sent-by, URI hosts, transport destinations. The host
// text is copied into the address's arena when it has one, and referenced
// otherwise (with its length, which is all that is ever read of it).
#include "sip/core/String8.h"
#include "sip/core/SubStr.h"
#include "sip/core/Tokens.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class IPv4;
class IPv6;
class Parser;
class RStoreBase;

class NetAddress {
public:
    enum Type : uint16_t { NONE = 0, IPV4 = 1, IPV6 = 2, NAME = 3 };

    NetAddress() = default;
    explicit NetAddress(RStoreBase* store) : mStore(store) {}
    NetAddress(const char* host, uint16_t port, Transport transport, RStoreBase* store);
    NetAddress(const char* host, uint16_t port, Transport transport, Type hostType, RStoreBase* store);
    // Shares the other's arena; the host is stored by the storage rule.
    NetAddress(const NetAddress& other);
    // Port, transport, host (by the storage rule), host type and user data.
    NetAddress& operator=(const NetAddress& other);

    // A host (see parseName) and, after ':', a port; 0 when no host could be
    // read or the port is above 65535.
    int Parse(Parser& parser, bool bareIPv6);
    int Parse(const SubStr& text);
    // The host, bracketed when it is an IPv6 address, and ":port" when set.
    int Build(Builder& builder) const;
    // The built text and a zero in the caller's buffer, cut to fit.
    string8 toString(char* buffer, int32_t size) const;

    void setHost(const char* host);
    void setHost(const SubStr& host);
    void setHost(const char* host, uint16_t port);
    void setHost(const char* host, uint16_t port, Transport transport);
    void setHost(const char* host, uint16_t port, Transport transport, Type hostType);
    void setHost(const char* host, Type hostType);
    void setHost(const IPv4& address);
    void setHost(const IPv6& address);

    // Reads a host name and answers its type (NONE when there is none).
    Type parseType(Parser& parser);

    // Takes port, transport, user data and a copy of the host in this
    // address's arena (0 when that is exhausted); the host type stays.
    int Copy(const NetAddress& other);
    // Everything but the arena.
    void Clear();

    const char* getHost() const { return mHost; }
    int32_t getHostLength() const { return mHostLength; }
    uint16_t getPort() const { return mPort; }
    void setPort(uint16_t port) { mPort = port; }
    Type getHostType() const { return mHostType; }
    void setHostType(Type type) { mHostType = type; }
    Transport getTransport() const { return mTransport; }
    void setTransport(Transport transport) { mTransport = transport; }
    void* getUserData() const { return mUserData; }
    void setUserData(void* data) { mUserData = data; }
    RStoreBase* getStore() const { return mStore; }
    void setStore(RStoreBase* store) { mStore = store; }
    // The host read as an address: the result of that parse.
    int getIPv4(IPv4& address) const;
    int getIPv6(IPv6& address) const;

    // Byte form: the host and arena pointers; FromWire also clears the user
    // data, which only means something where it was set.
    void ToWire();
    void FromWire();

private:
    // After white space: with bareIPv6, the rest of the line when it holds a
    // ':'; a bracketed reference; or letters, digits, '-' and '.' (not
    // starting with '-'). 1 when a host was read.
    int parseName(Parser& parser, bool bareIPv6, SubStr& host, Type& type);
    // The storage rule.
    void allocateString(const char* text, int32_t length, bool terminated);

    const char* mHost = nullptr;
    int32_t mHostLength = 0;
    RStoreBase* mStore = nullptr;
    Transport mTransport;
    void* mUserData = nullptr;
    Type mHostType = NONE;
    uint16_t mPort = 0;
};

}}} // namespace com::qelto::sip
