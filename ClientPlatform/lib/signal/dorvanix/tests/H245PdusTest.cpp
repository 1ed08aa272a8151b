// Every PDU the signalling entities build, encoded through the H.245
// coding context and read by tshark's H.245 dissector.
#include "H245Host.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using asn1per::Value;
using H245Test::ChannelMessage;
using H245Test::CHost;
using H245Test::Message;
using H245Test::Slot;

// Runs the entities step by step and copies each PDU out of the host, which has room for one. A
// PDU and its name have the same index in the two vectors.
class CCollector {
public:
    // The SE run for the user event (or the received message), and the
    // PDU it built, if any, kept.
    void User(QxH245SE& se, uint32_t event) { Keep(m_host.User(se, event)); }
    // Goes straight to the given record instead of through the lookup in `CHost::Receive`, so a
    // record from `Slot()` can be used without the context having to find it.
    void Receive(QxH245SE& se, const Value& message)
    {
        Keep(QxH245ProcMessage(&m_host.context, &se, &message, nullptr, nullptr, nullptr, &m_host.result));
    }
    void Expire(QxH245SE& se) { Keep(m_host.Expire(se)); }

    CHost& Host() { return m_host; }
    std::vector<Value>& Pdus() { return m_pdus; }
    std::vector<std::string>& Names() { return m_names; }

private:
    void Keep(QxStatus status)
    {
        // A failed assertion leaves this function only; the steps after it still run, which is why
        // the test asks for `HasFatalFailure()` once they are done.
        ASSERT_EQ(status, 0u);
        if (m_host.Sent().empty())
            return;
        m_pdus.push_back(m_host.sent);
        m_names.push_back(m_host.Sent());
    }

    CHost m_host;
    std::vector<Value> m_pdus;
    std::vector<std::string> m_names;
};

// The order of the steps is the order of the rows in the test's `expected` table, 29 in all. A new
// step that sends a PDU needs its row at the same position; a step that sends nothing, such as
// most received requests, needs none.
void BuildEveryPdu(CCollector& c)
{
    QxH245Context& context = c.Host().context;
    // The terminal type 50 comes back in the rows of both determination requests.
    QxH245MSDSEInitContext(&context.msdse, 50);
    c.User(context.msdse, 51); // masterSlaveDetermination
    c.Expire(context.msdse);   // masterSlaveDeterminationRelease
    // The expiry ended the first attempt, so another request has to be under way for the ack below
    // to answer.
    c.User(context.msdse, 51);
    Value* body = nullptr;
    Value ack = Message("response", "masterSlaveDeterminationAck", &body);
    body->Set("decision").Select("master");
    c.Receive(context.msdse, ack); // masterSlaveDeterminationAck
    Value determination = Message("request", "masterSlaveDetermination", &body);
    body->Set("terminalType").number = 50;
    // Terminal type and number both equal this side's own, so neither end can be chosen as master
    // and the answer is a reject.
    body->Set("statusDeterminationNumber").number = context.msdse.statusDeterminationNumber;
    c.Receive(context.msdse, determination); // masterSlaveDeterminationReject

    c.User(context.ceseOut, 201); // terminalCapabilitySet
    c.Expire(context.ceseOut);    // terminalCapabilitySetRelease
    Value set = Message("request", "terminalCapabilitySet", &body);
    body->Set("sequenceNumber").number = 9;
    // Receiving the set sends nothing; the answer waits for the user's event. The number 9 is
    // echoed in the rows of both the ack and the reject. The set is received a second time below
    // because the ack has already answered the first.
    c.Receive(context.ceseIn, set);
    c.User(context.ceseIn, 250); // terminalCapabilitySetAck
    c.Receive(context.ceseIn, set);
    c.User(context.ceseIn, 251); // terminalCapabilitySetReject

    QxH245SE out = Slot(QX_H245_BLCSE_OUT, 5);
    c.User(out, 101); // openLogicalChannel with reverse parameters
    c.Receive(out, ChannelMessage("response", "openLogicalChannelAck", 5)); // openLogicalChannelConfirm
    c.User(out, 105);                                                       // closeLogicalChannel
    QxH245SE in = Slot(QX_H245_BLCSE_IN, 7);
    c.Receive(in, ChannelMessage("request", "openLogicalChannel", 7));
    c.User(in, 153);                                                    // openLogicalChannelAck with reverse parameters
    c.Receive(in, ChannelMessage("request", "closeLogicalChannel", 7)); // closeLogicalChannelAck
    // The close has ended the first opening, so the same record can take a new one, this time to
    // be rejected.
    c.Receive(in, ChannelMessage("request", "openLogicalChannel", 7));
    c.User(in, 154); // openLogicalChannelReject

    QxH245SE close = Slot(QX_H245_CLCSE_OUT, 3);
    c.User(close, 301); // requestChannelClose
    c.Expire(close);    // requestChannelCloseRelease
    QxH245SE asked = Slot(QX_H245_CLCSE_IN, 3);
    c.Receive(asked, ChannelMessage("request", "requestChannelClose", 3));
    c.User(asked, 352); // requestChannelCloseAck
    c.Receive(asked, ChannelMessage("request", "requestChannelClose", 3));
    c.User(asked, 353); // requestChannelCloseReject

    c.User(context.mrseOut, 401); // requestMode: the host adds the modes
    // A reference into the vector of PDUs: it must not be used after the next step, since adding a
    // PDU can move the elements.
    Value& built = c.Pdus().back();
    // Kept aside before the alternatives are selected again and put back afterwards, so the number
    // is right even if selecting starts the body afresh.
    const int64_t number = built.Alternative().Alternative().At("sequenceNumber").number;
    Value& modes = built.Select("request").Select("requestMode");
    modes.Set("sequenceNumber").number = number;
    // The first `Append()` adds a mode description, the second an element within it, as
    // `requestedModes` is a list of lists. `audioMode` is the alternative with index 2, the last
    // column of this PDU's row.
    modes.Set("requestedModes").Append().Append().Set("type").Select("audioMode").Select("g711Ulaw64k");
    c.Expire(context.mrseOut); // requestModeRelease
    Value mode = Message("request", "requestMode", &body);
    body->Set("sequenceNumber").number = 4;
    c.Receive(context.mrseIn, mode);
    c.User(context.mrseIn, 450); // requestModeAck
    c.Receive(context.mrseIn, mode);
    c.User(context.mrseIn, 451); // requestModeReject

    c.User(context.rtdse, 501);                                            // roundTripDelayRequest
    // No sequence number is set in this request, and the response's row shows 0, while the request
    // sent just before carries 1.
    c.Receive(context.rtdse, Message("request", "roundTripDelayRequest")); // roundTripDelayResponse

    QxH245SE loop = Slot(QX_H245_MLSE_OUT, 6);
    // Shows as type 2 in the request's row, whereas the media loop received further down is
    // alternative 1, which the ack and the reject repeat.
    loop.loopType = QX_H245_CHANNEL_LOOP;
    c.User(loop, 551); // maintenanceLoopRequest
    c.User(loop, 552); // maintenanceLoopOffCommand
    QxH245SE looped = Slot(QX_H245_MLSE_IN, 0);
    Value request = Message("request", "maintenanceLoopRequest", &body);
    body->Set("type").Select("mediaLoop").number = 6;
    c.Receive(looped, request);
    c.User(looped, 600); // maintenanceLoopAck
    c.Receive(looped, request);
    c.User(looped, 601); // maintenanceLoopReject
}

TEST(H245Pdus, TsharkReadsEveryPduTheEntitiesBuild)
{
    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    ASSERT_EQ(QxASN1InitLibrary(), 0u);
    QxASN1Context coding;
    ASSERT_EQ(QxASN1InitContext(&coding, QX_ASN1_PDUTYPE_H245), 0u);
    CCollector c;
    BuildEveryPdu(c);
    // Without this check, a step that failed in the collector would surface later as a confusing
    // difference between the tables.
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::vector<uint8_t>> encoded;
    for (size_t i = 0; i < c.Pdus().size(); ++i) {
        uint8_t buffer[512];
        uint8_t* out = buffer;
        // Room on the way in, octets written on the way out, so it is set afresh for each PDU.
        uint32_t length = sizeof buffer;
        ASSERT_EQ(QxH245BuildMsg(&c.Host().context, &c.Pdus()[i], &coding, &out, &length), 0u)
            << c.Names()[i] << ": " << coding.world.ErrorText();
        encoded.emplace_back(buffer, buffer + length);
    }
    TestPeers::CPduDissector dissector("h245dg", encoded);
    EXPECT_EQ(dissector.Problems(), "");
    // One line per PDU, the columns parted by tabs: the Info text, then seven fields, empty where
    // the PDU lacks them. The row "\t5\t\t0\t0\t\t" for closeLogicalChannel thus reads: no
    // sequence number, channel 5, no terminal type, source 0, reason 0, no cause, no type.
    const std::vector<std::string> lines =
        dissector.Fields({"_ws.col.Info", "h245.sequenceNumber", "h245.forwardLogicalChannelNumber",
                          "h245.terminalType", "h245.source", "h245.reason", "h245.cause", "h245.type"});
    // What each PDU carries: sequence number, forward channel, terminal
    // type, close source, reason, cause and loop type (alternative
    // indexes; requestMode's type is the mode the test added).
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"request.masterSlaveDetermination", "\t\t50\t\t\t\t"},
        {"indication.masterSlaveDeterminationRelease", "\t\t\t\t\t\t"},
        {"request.masterSlaveDetermination", "\t\t50\t\t\t\t"},
        {"response.masterSlaveDeterminationAck", "\t\t\t\t\t\t"},
        {"response.masterSlaveDeterminationReject", "\t\t\t\t\t0\t"},
        {"request.terminalCapabilitySet", "1\t\t\t\t\t\t"},
        {"indication.terminalCapabilitySetRelease", "\t\t\t\t\t\t"},
        {"response.terminalCapabilitySetAck", "9\t\t\t\t\t\t"},
        {"response.terminalCapabilitySetReject", "9\t\t\t\t\t0\t"},
        {"request.openLogicalChannel", "\t5\t\t\t\t\t"},
        {"indication.openLogicalChannelConfirm", "\t5\t\t\t\t\t"},
        {"request.closeLogicalChannel", "\t5\t\t0\t0\t\t"},
        {"response.openLogicalChannelAck", "\t7\t\t\t\t\t"},
        {"response.closeLogicalChannelAck", "\t7\t\t\t\t\t"},
        {"response.openLogicalChannelReject", "\t7\t\t\t\t0\t"},
        {"request.requestChannelClose", "\t3\t\t\t0\t\t"},
        {"indication.requestChannelCloseRelease", "\t3\t\t\t\t\t"},
        {"response.requestChannelCloseAck", "\t3\t\t\t\t\t"},
        {"response.requestChannelCloseReject", "\t3\t\t\t\t0\t"},
        {"request.requestMode", "1\t\t\t\t\t\t2"},
        {"indication.requestModeRelease", "\t\t\t\t\t\t"},
        {"response.requestModeAck", "4\t\t\t\t\t\t"},
        {"response.requestModeReject", "4\t\t\t\t\t2\t"},
        {"request.roundTripDelayRequest", "1\t\t\t\t\t\t"},
        {"response.roundTripDelayResponse", "0\t\t\t\t\t\t"},
        {"request.maintenanceLoopRequest", "\t\t\t\t\t\t2"},
        {"command.maintenanceLoopOffCommand", "\t\t\t\t\t\t"},
        {"response.maintenanceLoopAck", "\t\t\t\t\t\t1"},
        {"response.maintenanceLoopReject", "\t\t\t\t\t0\t1"},
    };
    // Both sizes are settled before the loop, which uses one index for all three lists.
    ASSERT_EQ(c.Names().size(), expected.size());
    ASSERT_EQ(lines.size(), expected.size()) << dissector.Verbose();
    for (size_t i = 0; i < lines.size(); ++i) {
        // The Info column has the alternative without its choice, followed by a space:
        // "request.requestMode" is looked for as "requestMode " and then the tab.
        const std::string alternative = expected[i].first.substr(expected[i].first.find('.') + 1);
        EXPECT_EQ(c.Names()[i], expected[i].first);
        EXPECT_EQ(lines[i], alternative + " \t" + expected[i].second) << expected[i].first;
    }
}

} // namespace
