#pragma once
// The fixture of the tests of the requests a line starts (registration,
// subscription, publication): a named line set on a recording transport,
// with the managers running so that its timers arm and its named events
// can be read back.
#include "LineSetEventQueue.h"
#include "LineSetTesting.h"

#include "sip/testing/MessageText.h"
#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace testing {

class LineRequestTest : public ::testing::Test {
protected:
    static constexpr int32_t kOwner = 3;
    static constexpr int32_t kEventType = 3123;
    static constexpr char kName[] = "sip:agent@example.com";

    void SetUp() override
    {
        ASSERT_TRUE(mEvents.Open(kOwner, kEventType));
        mServer->names["registrar.example.com"] = {"198.51.100.20", 0};
        mServer->names["proxy.example.com"] = {"198.51.100.30", 0};
        // Addresses resolve to themselves.
        mServer->names["198.51.100.20"] = {"198.51.100.20", 0};
        mServer->names["198.51.100.30"] = {"198.51.100.30", 0};
        mLineSet.Initialize("192.0.2.10", kName, kTransportUdp, "TestAgent/1.0", kEventType, mServer, 5070, 0, 0);
    }
    void TearDown() override
    {
        // The lines, with their timers, go while the event manager runs.
        mLineSet.Cleanup();
        mEvents.Close();
    }

    // A line in the state with its remote target set.
    SessionCtxt* AddLine(int32_t lineId, int32_t state)
    {
        auto* line = new SessionCtxt(&mLineSet);
        line->mLineID = lineId;
        line->mLineState = state;
        line->mLocalUri.Assign(kName);
        line->mRemoteHost.Assign("198.51.100.30");
        line->mRemotePort = 5060;
        line->mTransport = kTransportUdp;
        mLineSet.AddLine(line);
        return line;
    }

    // A received message, as the line manager hands it over.
    static CSipMessage* Received(const char* text)
    {
        CSipMessage* message = CSipMessage::NewSipMessage();
        message->CloneCSipMessage(*Parsed(text));
        return message;
    }

    // The text of the message the transport was given last.
    std::string LastSent()
    {
        if (mServer->sent.empty())
            return "";
        return com::qelto::sip::built(*mServer->sent.back().message->GetSipMessage());
    }

    // The named events raised so far, as "NAME payload".
    std::vector<std::string> TakeEvents() { return mEvents.TakeEvents(); }

    std::shared_ptr<CRecordingSipServer> mServer = std::make_shared<CRecordingSipServer>();
    CLineSet mLineSet{kOwner};
    CLineSetEventQueue mEvents;
};

// True when the text holds the line (a whole header line, CR LF ended).
inline bool HasLine(const std::string& text, const std::string& line)
{
    return text.find(line + "\r\n") != std::string::npos;
}

} // namespace testing
} // namespace ZHSIP
