#pragma once
// Helpers of the message wrapper's tests: wrappers holding a message parsed
// from text, the wire text of a wrapper's message and its header lines, and
// a decoder that records the framed messages it is given.
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/SipMessageDecoder.h"

#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ZHSIP {
namespace SipMessageTesting {

// A wrapper holding the message parsed from the text, whose lines end in
// "\n" and are sent with CR LF.
inline std::unique_ptr<CSipMessage> Parsed(const std::string& text)
{
    std::string wire;
    for (char c : text) {
        if (c == '\n')
            wire += '\r';
        wire += c;
    }
    com::qelto::sip::Message message;
    EXPECT_EQ(com::qelto::sip::parseExact(message, wire), com::qelto::sip::SIP_COMPLETE) << text;
    auto wrapper = std::make_unique<CSipMessage>();
    wrapper->SetSipMessage(message);
    return wrapper;
}

inline std::string Wire(CSipMessage& message)
{
    return message.GetSipMessage() == nullptr ? std::string() : com::qelto::sip::built(*message.GetSipMessage());
}

// The values of the header lines that start with "name: ", in order.
inline std::vector<std::string> Lines(CSipMessage& message, const std::string& name)
{
    std::vector<std::string> values;
    std::istringstream lines(Wire(message));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, name.size() + 2, name + ": ") == 0)
            values.push_back(line.substr(name.size() + 2));
    }
    return values;
}

// The start line of the wire text.
inline std::string StartLine(CSipMessage& message)
{
    const std::string wire = Wire(message);
    return wire.substr(0, wire.find("\r\n"));
}

// Takes every message it is given (or none) and keeps its bytes and source.
class CRecordingDecoder : public ISipMessageDecoder {
public:
    CRecordingDecoder() = default;
    CRecordingDecoder(const CRecordingDecoder&) = delete;
    CRecordingDecoder& operator=(const CRecordingDecoder&) = delete;

    int32_t decodeMessage(const char* data, uint32_t length, const com::qelto::sip::NetAddress& source) override
    {
        messages.emplace_back(data, length);
        host.assign(source.getHost(), static_cast<size_t>(source.getHostLength()));
        port = source.getPort();
        transport = source.getTransport().getType();
        connection = source.getUserData();
        connections.push_back(connection);
        const bool refusedHere = !refused.empty() && messages.back().compare(0, refused.size(), refused) == 0;
        return accept && !refusedHere ? 1 : 0;
    }

    bool accept = true;
    // Messages that start with this text are refused (none when empty).
    std::string refused;
    std::vector<std::string> messages;
    std::string host;
    int32_t port = 0;
    int32_t transport = 0;
    void* connection = nullptr;
    // The connection of each message, in order.
    std::vector<void*> connections;
};

} // namespace SipMessageTesting
} // namespace ZHSIP
