#pragma once
// CCallAudio: the audio of the scripted call server's calls, by the state
// its rules reached, on a thread of its own. Once a call is under way (past
// "idle" and "ringing") the call server's fast-start answer names an RTP
// peer of the test kit, which sends its tone to the station and takes the
// station's RTP. On hold ("held") the call server closes the call's audio
// channels with the nullData pair and its peer falls silent, listening for
// what the station still sends; on resume a new answer opens them again
// toward a new peer. Each answer or close goes
// once the frames of the state change (its lamps) have gone. When the call
// has ended (back at "idle" or "ringing") its peer goes; the lamps alone end
// the call, so the station ends its own media.
#include "testing/h323/RtpSink.h"
#include "testing/h323call/SocketCallServer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace h323call {

class CCallAudio {
public:
    // `report` takes one line for each change ("audio none: ...", "audio
    // closed", and the packets each peer took, "audio <count>").
    CCallAudio(CSocketCallServer& callServer, double toneHz, std::function<void(const std::string&)> report = {})
        : m_callServer(callServer), m_toneHz(toneHz), m_report(std::move(report))
    {
    }
    ~CCallAudio() { Stop(); }
    CCallAudio(const CCallAudio&) = delete;
    CCallAudio& operator=(const CCallAudio&) = delete;

    void Start()
    {
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // The station's RTP port of the last answer (0 before one).
    uint16_t StationRtpPort() const { return m_stationRtp; }
    // The answers that opened the audio channels, and the nullData pairs
    // that closed them.
    int Answers() const { return m_answers; }
    int Closes() const { return m_closes; }
    // When the last nullData pair went (the clock's epoch before one).
    std::chrono::system_clock::time_point LastClose() const
    {
        return std::chrono::system_clock::time_point(std::chrono::system_clock::duration(m_closedAt.load()));
    }
    // In a hold, how long the held call's peer has heard nothing from the
    // station (since the close or its last packet); -1 outside a hold.
    int64_t SilentHoldMs() const
    {
        const int64_t since = m_silentSinceMs;
        return since < 0 ? -1 : SteadyMs(std::chrono::steady_clock::now()) - since;
    }

private:
    static constexpr int kPollMs = 20;
    // The most it waits for the script's frames to have gone.
    static constexpr int kSettleMs = 10000;

    void Report(const std::string& line)
    {
        if (m_report)
            m_report(line);
    }

    void Run()
    {
        using Steady = std::chrono::steady_clock;
        std::unique_ptr<TestPeers::CRtpSink> peer;
        bool closed = false; // the call's channels closed on hold
        int heard = 0;       // the station's packets the held call's peer took
        const auto endPeer = [&] {
            if (peer)
                Report("audio " + std::to_string(peer->Packets()));
            peer.reset();
            closed = false;
            m_silentSinceMs = -1;
        };
        while (!m_stop) {
            const std::string state = m_callServer.Script().State();
            if (state == "idle" || state == "ringing") {
                endPeer();
            } else if (state == "held") {
                if (peer && !closed) {
                    // The lamps that show the hold go first.
                    m_callServer.Script().WaitIdle(std::chrono::milliseconds(kSettleMs));
                    if (m_callServer.SendFastStartNullPair() != 0) {
                        m_closedAt = std::chrono::system_clock::now().time_since_epoch().count();
                        ++m_closes;
                    }
                    Report("audio closed");
                    // The peer falls silent and goes on listening.
                    peer->SendToneTo(0, 0);
                    closed = true;
                    heard = peer->Packets();
                    m_silentSinceMs = SteadyMs(Steady::now());
                }
            } else if (!peer || closed) {
                endPeer();
                // The lamps that show the call go first.
                m_callServer.Script().WaitIdle(std::chrono::milliseconds(kSettleMs));
                peer = std::make_unique<TestPeers::CRtpSink>();
                const uint16_t stationRtp = m_callServer.SendFastStartAnswer(peer->Port());
                if (stationRtp == 0) {
                    Report("audio none: the station proposed no audio");
                } else {
                    m_stationRtp = stationRtp;
                    ++m_answers;
                    peer->SendToneTo(stationRtp, m_toneHz);
                }
            }
            if (peer && m_stationRtp != 0) {
                peer->Collect(peer->Packets() + 1000, kPollMs);
                if (closed && peer->Packets() != heard) {
                    heard = peer->Packets();
                    m_silentSinceMs = SteadyMs(Steady::now());
                }
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            }
        }
        endPeer();
    }

    static int64_t SteadyMs(std::chrono::steady_clock::time_point at)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    }

    CSocketCallServer& m_callServer;
    const double m_toneHz;
    std::function<void(const std::string&)> m_report;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<uint16_t> m_stationRtp{0};
    std::atomic<int> m_answers{0};
    std::atomic<int> m_closes{0};
    std::atomic<int64_t> m_silentSinceMs{-1};
    std::atomic<std::chrono::system_clock::rep> m_closedAt{0};
};

} // namespace h323call
