#pragma once
// Helpers of the message wrapper's tests: wrappers holding a message parsed
// from text, the wire text of a wrapper's message and its header lines.
#include "sipua/msg/CSipMessage.h"

#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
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

} // namespace SipMessageTesting
} // namespace ZHSIP
