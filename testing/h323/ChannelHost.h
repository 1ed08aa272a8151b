/*
 * Stands in for everything the signalling channel calls out to, so one object can be handed over
 * as host, H.245 link, observer and DLTX sink. Queries are answered from fixed values or from
 * public fields the test sets, while notifications go by name into one shared event log, which
 * gives their order across the interfaces. Plain queries, prepareFastStartProposal and
 * setCryptoSession leave no event. DLTX payloads are also kept as bytes, under a lock of their
 * own.
 */
#pragma once
// The call-signalling channel's neighbours in its tests: the station
// control's values and observer, the H.245 controller's fast-start side and
// the DLTX processor, each call recorded as one event in order.
#include "asn1per/World.h"
#include "asn1per/testing/SamplePdus.h"
#include "manager/h323/callsignal/CallSignalHost.h"
#include "manager/h323/callsignal/IH225Q931Observer.h"
#include "testing/EventLog.h"

#include <arpa/inet.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class CChannelHost : public H323::ICallSignalHost,
                     public H323::IH245Link,
                     public H323Control::IH225Q931Observer,
                     public H323Control::IDLTXMessageProcessor {
public:
    // ICallSignalHost
    bool IsTTSMode() override { return tts; }
    uint32_t GetModuleId() override { return 0x00010002; }
    uint32_t GetRasSequenceNumber() override { return rasSequence; }
    bool GetTerminalType(asn1per::Value& endpointType) override
    {
        endpointType.Set("terminal");
        return true;
    }
    // inet_addr gives the address in network byte order, so the channel gets it without a further
    // htonl.
    uint32_t GetLocalAddress() override { return inet_addr("127.0.0.1"); }
    // Differs from the local address, so an address in a sent message shows which of the two was
    // used.
    uint32_t GetVirtualLocalAddress() override { return inet_addr("10.1.2.3"); }
    bool IsCallActive() override { return false; }
    H323::FeatureNegotiatorController* GetFeatureNegotiator() override { return negotiator.load(); }
    bool GetSignallingPortBand(int& low, int& high) override
    {
        low = bandLow;
        high = bandHigh;
        return true;
    }
    H323::STcpKeepalive GetTcpKeepalive() override { return {true, 30, 5, 3}; }
    H323::SSignallingQoS GetControlQoS() override { return {-1, 24}; }
    // Set sharedLock before the channel first locks: a change later would leave two threads
    // holding different mutexes for the same state. The shared mutex must outlive the channel's
    // use of it.
    std::recursive_mutex& SignalManagerLock() override { return sharedLock ? *sharedLock : m_signalLock; }
    int GetMaxNonAudioBitRate() override { return 384; }
    void ReceivedQoSInfo(const asn1per::Value&) override { events.Record("ReceivedQoSInfo"); }
    void ReceivedGatekeeperList(const asn1per::Value&) override { events.Record("ReceivedGatekeeperList"); }
    void ReceivedSignalingRecoveryParameter(const std::vector<uint8_t>&) override
    {
        events.Record("ReceivedSignalingRecoveryParameter");
    }

    // IH245Link
    bool openMediaInResources(uint32_t, uint32_t, uint32_t) override
    {
        events.Record("openMediaInResources");
        return true;
    }
    void closeMediaInResources() override { events.Record("closeMediaInResources"); }
    // Appends sample channels 1 to fastStartCount, so the default 2 gives Olc(1) and Olc(2), and 0
    // succeeds with nothing added. On an encoding failure the entries appended so far stay in the
    // value.
    bool prepareFastStartProposal(asn1per::Value& fastStart) override
    {
        asn1per::World world;
        for (int i = 1; i <= fastStartCount; ++i)
            if (world.Encode(asn1per::samples::Olc(i), fastStart.Append().octets) != 0)
                return false;
        return true;
    }
    int processFastStart(const asn1per::Value&, bool proposal) override
    {
        // The event is recorded before fastStartResult is read, so a test that changes the result
        // on seeing this event may still alter this call's return.
        events.Record(proposal ? "processFastStart proposal" : "processFastStart answer");
        return fastStartResult;
    }
    void processIncomingMsg(const std::vector<uint8_t>&) override { events.Record("processIncomingMsg"); }
    // Two channels stand for the forward and reverse null channels.
    bool buildAudioNullOLCs(asn1per::Value& fastStart) override
    {
        events.Record("buildAudioNullOLCs");
        asn1per::World world;
        // Always two entries, whatever fastStartCount says; if the first fails to encode, the
        // second is not appended.
        return world.Encode(asn1per::samples::Olc(1), fastStart.Append().octets) == 0 &&
               world.Encode(asn1per::samples::Olc(2), fastStart.Append().octets) == 0;
    }
    void setCryptoSession(H323::ICryptoSession*) override {}
    bool ModifyUserVideoBitRate(int inbound, int outbound) override
    {
        events.Record("ModifyUserVideoBitRate " + std::to_string(inbound) + " " + std::to_string(outbound));
        return true;
    }

    // IH225Q931Observer
    void CSChannelFailed(int category, int code) override
    {
        // Arguments follow the name in call order, separated by spaces: category 2 with code 5
        // gives "CSChannelFailed 2 5", which tests must match exactly.
        events.Record("CSChannelFailed " + std::to_string(category) + " " + std::to_string(code));
    }
    void CSChannelSetupComplete() override { events.Record("CSChannelSetupComplete"); }
    void CSChannelClosed() override { events.Record("CSChannelClosed"); }
    void CSChannelClosedByServer(int code) override
    {
        events.Record("CSChannelClosedByServer " + std::to_string(code));
    }
    void CSChannelStatus(int status, int argument) override
    {
        events.Record("CSChannelStatus " + std::to_string(status) + " " + std::to_string(argument));
    }
    void CSChannelEndpointLogoff() override { events.Record("CSChannelEndpointLogoff"); }
    void CSChannelReleaseComplete() override { events.Record("CSChannelReleaseComplete"); }

    // IDLTXMessageProcessor
    void DLTXReceived(const unsigned char* bytes, int length) override
    {
        std::lock_guard<std::mutex> lock(m_dltxLock);
        // Copies the bytes, as the pointer belongs to the caller. Storing comes before recording,
        // so a test that has seen the event finds the message in Dltx().
        dltx.emplace_back(bytes, bytes + length);
        events.Record("DLTXReceived");
    }
    std::vector<std::vector<uint8_t>> Dltx()
    {
        // Returns a copy made under the lock, so a test can walk it while the receiving thread
        // adds more.
        std::lock_guard<std::mutex> lock(m_dltxLock);
        return dltx;
    }

    // The observer's events, those that name the channel's life only.
    std::vector<std::string> ChannelEvents() const
    {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the text: "CSChannelStatus 1 0" is
        // kept, "DLTXReceived" is dropped.
        for (const std::string& event : events.Events())
            if (event.rfind("CSChannel", 0) == 0)
                out.push_back(event);
        return out;
    }

    bool tts = false;
    uint32_t rasSequence = 0;
    int bandLow = 20000;
    int bandHigh = 29999;
    int fastStartCount = 2;
    // Set by the test between the received messages it sends; read on the
    // channel's receiving thread.
    std::atomic<int> fastStartResult{0};
    // Set by a test while the channel's receiver reads it.
    std::atomic<H323::FeatureNegotiatorController*> negotiator{nullptr};
    // The station's lock when the test shares one with the channel.
    std::recursive_mutex* sharedLock = nullptr;
    EventLog events;

private:
    // Used while sharedLock is null; being recursive, it can be taken again by the thread that
    // already holds it.
    std::recursive_mutex m_signalLock;
    std::mutex m_dltxLock;
    // Guarded by m_dltxLock; one entry per DLTXReceived call, in order of arrival.
    std::vector<std::vector<uint8_t>> dltx;
};
