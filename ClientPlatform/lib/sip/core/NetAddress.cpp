#include "sip/core/NetAddress.h"

#include "sip/core/Builder.h"
#include "sip/core/IPAddress.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/core/SipLog.h"
#include "sip/core/WireForm.h"

#include <array>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace {

// The characters of a host name or IPv4 address: kHostNumeric for digits
// and '.', kHostNamed for letters and '-', which make the host a name.
constexpr uint8_t kHostNumeric = 1;
constexpr uint8_t kHostNamed = 2;

constexpr std::array<uint8_t, 256> hostCharacters() {
    std::array<uint8_t, 256> table{};
    for (int c = '0'; c <= '9'; ++c)
        table[c] = kHostNumeric;
    table['.'] = kHostNumeric;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = table[c - 'a' + 'A'] = kHostNamed;
    table['-'] = kHostNamed;
    return table;
}
constexpr std::array<uint8_t, 256> kHostCharacters = hostCharacters();

} // namespace

NetAddress::NetAddress(const char* host, uint16_t port, Transport transport, RStoreBase* store)
    : mStore(store), mTransport(transport), mPort(port) {
    setHost(host);
}

NetAddress::NetAddress(const char* host, uint16_t port, Transport transport, Type hostType, RStoreBase* store)
    : mStore(store), mTransport(transport), mHostType(hostType), mPort(port) {
    setHost(host);
}

NetAddress::NetAddress(const NetAddress& other) : mStore(other.mStore) { *this = other; }

NetAddress& NetAddress::operator=(const NetAddress& other) {
    if (this == &other)
        return *this;
    mPort = other.mPort;
    mTransport = other.mTransport;
    mHostType = other.mHostType;
    mUserData = other.mUserData;
    allocateString(other.mHost, other.mHostLength, true);
    return *this;
}

void NetAddress::allocateString(const char* text, int32_t length, bool terminated) {
    if (text == nullptr) {
        mHost = nullptr;
        mHostLength = 0;
        return;
    }
    if (mStore != nullptr) {
        mHost = terminated && mStore->isInBuffer(text) ? text : mStore->AllocateString(text, length);
        mHostLength = mHost == nullptr ? 0 : length;
        return;
    }
    if (!terminated) {
        // Whether a zero follows cannot be known without reading past the
        // run; the length keeps every use of the host inside it.
        logMessage(LOG_LEVEL_ERROR, "NetAddress::allocateString",
                   "Attempting to store a non-null terminated sub-string without a RStoreBase set.");
    }
    mHost = text;
    mHostLength = length;
}

void NetAddress::setHost(const char* host) { allocateString(host, textLength(host), true); }

void NetAddress::setHost(const SubStr& host) { allocateString(host.Start, host.Length, false); }

void NetAddress::setHost(const char* host, uint16_t port) {
    setHost(host);
    mPort = port;
}

void NetAddress::setHost(const char* host, uint16_t port, Transport transport) {
    setHost(host, port);
    mTransport = transport;
}

void NetAddress::setHost(const char* host, uint16_t port, Transport transport, Type hostType) {
    setHost(host, port, transport);
    mHostType = hostType;
}

void NetAddress::setHost(const char* host, Type hostType) {
    setHost(host);
    mHostType = hostType;
}

void NetAddress::setHost(const IPv4& address) {
    char text[16];
    address.toString(text, sizeof(text));
    if (mStore == nullptr) {
        // A local text cannot be referenced.
        logMessage(LOG_LEVEL_ERROR, "NetAddress::setHost", "No store for an address text");
        return;
    }
    allocateString(text, textLength(text), true);
    mHostType = IPV4;
}

void NetAddress::setHost(const IPv6& address) {
    char text[40];
    address.toString(text, sizeof(text));
    if (mStore == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "NetAddress::setHost", "No store for an address text");
        return;
    }
    allocateString(text, textLength(text), true);
    mHostType = IPV6;
}

int NetAddress::parseName(Parser& parser, bool bareIPv6, SubStr& host, Type& type) {
    parser.ScanWhitespace();
    const char* start = parser.getCharPtr();
    type = NONE;
    host.Clear();
    if (start == nullptr)
        return 0;
    if (bareIPv6) {
        int32_t n = 0;
        bool colon = false;
        while (n < parser.getCharsLeft() && start[n] != '\r' && start[n] != '\n') {
            colon = colon || start[n] == ':';
            ++n;
        }
        if (colon) {
            host = SubStr(start, n);
            type = IPV6;
            parser.NextChar(n);
            return 1;
        }
    }
    if (parser.ScanChar('[')) {
        const int32_t from = parser.getPosition();
        if (!parser.ScanTo(']')) {
            logMissing(LOG_LEVEL_ERROR, "Closing ']' on Host IPv6 reference address");
            host = SubStr(start + 1, parser.getPosition() - from);
        } else {
            host = SubStr(start + 1, parser.getPosition() - from - 1);
        }
        type = IPV6;
        return 1;
    }
    if (parser.getChar() == '-')
        return 0;
    // Letters, digits, '-' and '.'; a letter or '-' makes it a name.
    const int32_t left = parser.getCharsLeft();
    uint8_t seen = 0;
    int32_t n = 0;
    for (; n < left; ++n) {
        const uint8_t kind = kHostCharacters[static_cast<unsigned char>(start[n])];
        if (kind == 0)
            break;
        seen |= kind;
    }
    parser.NextChar(n);
    host = SubStr(start, n);
    if (host.Length == 0)
        return 0;
    type = (seen & kHostNamed) != 0 ? NAME : IPV4;
    return 1;
}

NetAddress::Type NetAddress::parseType(Parser& parser) {
    SubStr host;
    Type type;
    parseName(parser, true, host, type);
    return type;
}

int NetAddress::Parse(Parser& parser, bool bareIPv6) {
    SubStr host;
    Type type;
    if (!parseName(parser, bareIPv6, host, type))
        return 0;
    uint32_t port = 0;
    if (parser.ScanChar(':')) {
        port = parser.ParseInteger();
        if (port > 0xFFFF) {
            logFormat(LOG_LEVEL_ERROR, "NetAddress::Parse", "port %u out of range", port);
            return 0;
        }
    }
    setHost(host);
    mHostType = type;
    mPort = static_cast<uint16_t>(port);
    return 1;
}

int NetAddress::Parse(const SubStr& text) {
    Parser parser(text);
    return Parse(parser, false);
}

int NetAddress::Build(Builder& builder) const {
    const bool bracket = mHostType == IPV6 && (mHostLength == 0 || mHost[0] != '[');
    if (bracket)
        builder.Append('[');
    builder.Append(mHost, mHostLength);
    if (bracket)
        builder.Append(']');
    if (mPort != 0) {
        builder.Append(':');
        builder.Append(static_cast<uint32_t>(mPort));
    }
    return 1;
}

string8 NetAddress::toString(char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 0)
        return string8();
    Builder builder(buffer, size);
    Build(builder);
    return builder.ToString();
}

int NetAddress::Copy(const NetAddress& other) {
    mPort = other.mPort;
    mTransport = other.mTransport;
    mUserData = other.mUserData;
    if (other.mHost == nullptr) {
        mHost = nullptr;
        mHostLength = 0;
        return 1;
    }
    if (mStore == nullptr) {
        mHost = other.mHost;
        mHostLength = other.mHostLength;
        return 1;
    }
    char* copy = mStore->AllocateString(other.mHost, other.mHostLength);
    if (copy == nullptr)
        return 0;
    mHost = copy;
    mHostLength = other.mHostLength;
    return 1;
}

void NetAddress::Clear() {
    mHost = nullptr;
    mHostLength = 0;
    mTransport = Transport();
    mUserData = nullptr;
    mHostType = NONE;
    mPort = 0;
}

int NetAddress::getIPv4(IPv4& address) const {
    Parser parser(mHost, mHostLength);
    return address.Parse(parser);
}

int NetAddress::getIPv6(IPv6& address) const {
    Parser parser(mHost, mHostLength);
    return address.Parse(parser);
}

void NetAddress::ToWire() {
    PointerToWire(mHost);
    PointerToWire(mStore);
}

void NetAddress::FromWire() {
    PointerFromWire(mHost);
    PointerFromWire(mStore);
    mUserData = nullptr;
}

}}} // namespace com::qelto::sip
