#pragma once
// Helpers of the line set's tests: received messages from text, and a
// transport that records what the line set asks of it.
#include "sip/testing/MessageText.h"
#include "sipua/lineset/SIPServer.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/tests/SipMessageTesting.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/Str.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ZHSIP {

// Received messages parsed from text, as the message wrapper's tests make
// them.
using SipMessageTesting::Parsed;

inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

namespace testing {

// Resolves the names it was given, opens connections that are handles of
// its own, and records every call.
class CRecordingSipServer : public ISIPServer {
public:
    struct SOpened {
        std::string host;
        int32_t port;
        int32_t transport;
        int32_t owner;
        void* connection;
    };
    struct SSent {
        std::unique_ptr<CSipMessage> message;
        std::unique_ptr<UATransport> context;
        std::string host;
        int32_t port;
        int32_t transport;
        int32_t transaction;
    };
    struct SResolved {
        std::string address;
        int32_t port; // 0 keeps the caller's port
    };

    bool ResolveDNSName(CStr& host, int32_t& port) override
    {
        resolveCalls.push_back(host.GetText());
        auto found = names.find(host.GetText());
        if (found == names.end())
            return false;
        host.Assign(found->second.address.c_str());
        if (found->second.port > 0)
            port = found->second.port;
        return true;
    }
    void* OpenConnection(const char* host, int32_t port, int32_t transport, int32_t owner) override
    {
        if (refuseConnections)
            return nullptr;
        handles.emplace_back();
        opened.push_back({host != nullptr ? host : "", port, transport, owner, &handles.back()});
        return &handles.back();
    }
    void CloseConnection(void* connection) override { closed.push_back(connection); }
    // Keeps a copy of the message and its context; answers sendResult.
    int32_t SendMessage(CSipMessage* message, std::unique_ptr<UATransport> context, const char* host, int32_t port,
                        int32_t transport, int32_t transaction) override
    {
        auto copy = std::make_unique<CSipMessage>();
        if (message != nullptr)
            copy->CloneCSipMessage(*message);
        sent.push_back(
            {std::move(copy), std::move(context), host != nullptr ? host : "", port, transport, transaction});
        return sendResult;
    }

    // The names that resolve, with their address and port.
    std::map<std::string, SResolved> names;
    bool refuseConnections = false;
    std::vector<std::string> resolveCalls;
    std::vector<SOpened> opened;
    std::vector<void*> closed;
    int32_t sendResult = 0;
    std::vector<SSent> sent;

private:
    std::deque<int> handles;
};

// One audio media of a description, with a format and its address.
inline void AddAudio(CSdp& sdp, const char* address, int32_t port, const char* payloadType)
{
    sLMAudioFormat format;
    std::strcpy(format.szPayloadType, payloadType);
    sLMMediaConnection media;
    std::strcpy(media.szMediaType, "audio");
    std::strcpy(media.szConnectionAddress, address);
    media.nPort = port;
    media.nFormatCount = 1;
    media.pAudioFormats = &format;
    ASSERT_EQ(sdp.AddMedia(&media), 1);
}

} // namespace testing
} // namespace ZHSIP
