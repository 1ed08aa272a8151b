#pragma once
// Helpers of the inbound dispatch tests: a line set that records which
// network-side handler the manager hands a message to, a running manager
// whose line sets are such line sets, and received requests and responses
// written from a few fields.
#include "sipua/linemgr/tests/LineManagerTesting.h"

#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/SipAddress.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace testing {

// Records every network-side handler call with its line and status (of a
// response) or the request's top Via as the line set was given it.
class CDispatchedLineSet : public CLineSet {
public:
    using CLineSet::CLineSet;

    struct SCall {
        std::string handler;
        int32_t lineId;
        int32_t status = 0;
        std::string topVia;
    };
    struct SInformed {
        int32_t observingLineId;
        int32_t status;
        std::string statusLine;
        int32_t observedLineId;
    };

    void RequestRegister(int32_t lineId, const char*, CSipMessage* request) override
    {
        Request("RequestRegister", lineId, request);
    }
    void RequestSubscribe(int32_t lineId, CSipMessage* request) override
    {
        Request("RequestSubscribe", lineId, request);
    }
    void RequestNewSubscribe(const char*, CSipMessage* request) override
    {
        Request("RequestNewSubscribe", -1, request);
    }
    void RequestReInvite(int32_t lineId, CSipMessage* request) override { Request("RequestReInvite", lineId, request); }
    void RequestNewInvite(const char*, CSipMessage* request) override { Request("RequestNewInvite", -1, request); }
    void RequestPublish(int32_t lineId, const char*, CSipMessage* request) override
    {
        Request("RequestPublish", lineId, request);
    }
    void RequestReferInDialog(int32_t lineId, CSipMessage* request) override
    {
        Request("RequestReferInDialog", lineId, request);
    }
    uint32_t RequestNewRefer(const char*, CSipMessage* request, bool secondTry) override
    {
        Request(secondTry ? "RequestNewRefer(second try)" : "RequestNewRefer", -1, request);
        return secondTry ? kSuccessCode : firstReferResult;
    }
    void RequestUpdate(int32_t lineId, CSipMessage* request) override { Request("RequestUpdate", lineId, request); }
    void RequestAck(int32_t lineId, CSipMessage* request) override { Request("RequestAck", lineId, request); }
    void RequestNotify(int32_t lineId, CSipMessage* request) override { Request("RequestNotify", lineId, request); }
    void RequestUnSolicitedNotify(CSipMessage* request) override { Request("RequestUnSolicitedNotify", -1, request); }
    void RequestBye(int32_t lineId, CSipMessage* request) override { Request("RequestBye", lineId, request); }
    void RequestCancel(int32_t lineId, CSipMessage* request) override { Request("RequestCancel", lineId, request); }
    void RequestInfo(int32_t lineId, CSipMessage* request) override { Request("RequestInfo", lineId, request); }
    void RequestPrack(int32_t lineId, CSipMessage* request) override { Request("RequestPrack", lineId, request); }

    bool ProcessChallenge(CSipMessage*, int32_t lineId, int32_t code) override
    {
        Response("ProcessChallenge", lineId, code);
        return challengeAnswered;
    }
    bool CheckPrackResponse(CSipMessage*, int32_t) override { return prackAccepted; }
    void InformObservingLine(int32_t observingLineId, int32_t code, const char* statusLine, int32_t,
                             int32_t observedLineId) override
    {
        informed.push_back({observingLineId, code, statusLine != nullptr ? statusLine : "", observedLineId});
    }
    void InviteResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("InviteResponse", lineId, code);
    }
    void MessageResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("MessageResponse", lineId, code);
    }
    void RegisterResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("RegisterResponse", lineId, code);
    }
    void ByeResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("ByeResponse", lineId, code);
    }
    void CancelResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("CancelResponse", lineId, code);
    }
    void InfoResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("InfoResponse", lineId, code);
    }
    void ReferResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("ReferResponse", lineId, code);
    }
    void OptionsResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("OptionsResponse", lineId, code);
    }
    void PrackResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("PrackResponse", lineId, code);
    }
    void SubscribeResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("SubscribeResponse", lineId, code);
    }
    void PublishResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("PublishResponse", lineId, code);
    }
    void NotifyResponse(CSipMessage*, int32_t lineId, int32_t code, const char*) override
    {
        Response("NotifyResponse", lineId, code);
    }

    // The handler names, in call order.
    std::vector<std::string> Handlers() const
    {
        std::vector<std::string> names;
        for (const SCall& call : calls)
            names.push_back(call.handler);
        return names;
    }

    std::vector<SCall> calls;
    std::vector<SInformed> informed;
    uint32_t firstReferResult = kSuccessCode;
    bool challengeAnswered = false;
    bool prackAccepted = false;

private:
    void Response(const char* handler, int32_t lineId, int32_t code)
    {
        calls.push_back({handler, lineId, code, std::string()});
    }
    void Request(const char* handler, int32_t lineId, CSipMessage* request)
    {
        const std::vector<std::string> vias = SipMessageTesting::Lines(*request, "Via");
        calls.push_back({handler, lineId, 0, vias.empty() ? std::string() : vias.front()});
    }
};

// A running manager whose line sets record the dispatch, with the recording
// server, signal bus and settings of the line manager's test kit.
struct SDispatchBench {
    SDispatchBench()
    {
        running.manager.SetLineSetFactory([this](int32_t index) {
            auto* lineSet = new CDispatchedLineSet(index);
            lineSets.push_back(lineSet);
            return lineSet;
        });
    }

    // A named line set with the proxy ("host[:port]", none when null).
    CDispatchedLineSet& AddLineSet(const char* name, const char* proxy, int32_t index = 0)
    {
        EXPECT_EQ(
            running.manager.InitializeLineSet("127.0.0.1", name, kTransportUdp, "agent", 10203, 0, 0, index, 5060),
            kSuccessCode)
            << name;
        CDispatchedLineSet& lineSet = *lineSets.back();
        if (proxy != nullptr)
            lineSet.SetDefaultProxy(proxy, proxy);
        return lineSet;
    }

    CLineManager& Manager() { return running.manager; }
    CRecordingSipServer& Server() { return *running.sipServer; }

    std::vector<CDispatchedLineSet*> lineSets;
    SRunningLineManager running;
};

// A line of the dialog (Call-ID, our tag, the far end's tag) in the line set.
inline SessionCtxt* AddDialogLine(CLineSet& lineSet, int32_t lineId, const char* callId, const char* localTag,
                                  const char* remoteTag, int32_t state = LINESTATE_CONNECTED)
{
    SessionCtxt* line = AddTestLine(lineSet, lineId, state);
    line->mCallID.Assign(callId);
    line->mLocalTag.Assign(localTag);
    line->mRemoteTag.Assign(remoteTag);
    return line;
}

// Where a received message came from: peer address, port, transport code
// and connection.
inline void SetSource(CSipMessage& message, const char* address, int32_t transport, void* connection = nullptr,
                      int32_t port = 5070)
{
    sSipTransportInfo source{};
    std::strncpy(source.mRemoteAddress, address, sizeof(source.mRemoteAddress) - 1);
    source.mRemotePort = port;
    source.mTransport = transport;
    source.mConnection = connection;
    message.SetTransportInfo(&source);
}

// The fields of a received request; an empty field leaves its header out.
struct SRequestFields {
    std::string method = "INVITE";
    std::string uri = "sip:agent@127.0.0.1";
    std::string via = "SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK1";
    std::string from = "<sip:peer@127.0.0.1>;tag=ft1";
    std::string to = "<sip:agent@127.0.0.1>";
    std::string callId = "call-1";
    std::string cseq; // "1 " and the method when empty
    std::string maxForwards = "70";
    std::string extra; // further header lines, each ending in "\n"
    bool contentLength = true;
};

inline std::string RequestText(const SRequestFields& f)
{
    std::string text = f.method + " " + f.uri + " SIP/2.0\n";
    const auto add = [&text](const char* name, const std::string& value) {
        if (!value.empty())
            text += std::string(name) + ": " + value + "\n";
    };
    add("Via", f.via);
    add("From", f.from);
    add("To", f.to);
    add("Call-ID", f.callId);
    add("CSeq", f.cseq.empty() ? "1 " + f.method : f.cseq);
    add("Max-Forwards", f.maxForwards);
    text += f.extra;
    if (f.contentLength)
        text += "Content-Length: 0\n";
    return text + "\n";
}

// The status code and reason phrase of a message the server was given.
inline std::string StatusOf(CSipMessage& response)
{
    int32_t code = 0;
    CStr reason;
    response.GetStatusCode(code);
    response.GetReasonPhrase(reason);
    return std::to_string(code) + " " + reason.GetText();
}

} // namespace testing
} // namespace ZHSIP
