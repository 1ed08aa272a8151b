#pragma once
// Media sessions for the IP call tests: an audio connection on 127.0.0.1
// with one audio format each way, optionally telephone events and an SRTP
// crypto entry keyed per side.
#include "media/AudioFormat.h"
#include "media/MediaSession.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace calltest {

constexpr int32_t kMuLawCodec = 4;
constexpr int32_t kDtmfCodec = 23;

struct SessionPlan {
    int32_t id = 1;
    int32_t payloadType = 0;
    int32_t codec = kMuLawCodec;
    int32_t packetSize = 160;
    uint16_t remotePort = 0;
    int32_t dtmfPayload = -1; // -1: no telephone events
    int32_t suite = 0;        // 0: no crypto entry
    int32_t options = 0;
    uint8_t localKey = 0;  // every byte of this side's master key and salt
    uint8_t remoteKey = 0; // the far end's
};

inline void AddCrypto(Utils::CMediaCapabilities& set, const SessionPlan& plan, uint8_t keyByte)
{
    uint8_t key[Utils::CKeyParam::kMasterKeySize], salt[Utils::CKeyParam::kMasterSaltSize];
    std::memset(key, keyByte, sizeof key);
    std::memset(salt, keyByte ^ 0x5a, sizeof salt);
    const int32_t values[3] = {0, 0, 0};
    Utils::CCapabilityCfg configuration;
    configuration.AddCryptoParam(
        Utils::CCryptoParam(plan.suite, Utils::SRTP_KEY_METHOD_INLINE, key, salt, plan.options, values, 0, 1));
    set.AddCapabilityCfg(configuration);
}

inline Utils::CMediaSession MakeSession(const SessionPlan& plan)
{
    Utils::CMediaSession session(1);
    session.mediaSessionId = plan.id;
    Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
    audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 0);
    if (plan.remotePort)
        audio.remoteAddress = Utils::CHostAddress(L"127.0.0.1", plan.remotePort);
    Utils::CAudioFormat format(plan.payloadType, plan.codec, 8000, 2, plan.packetSize, 1);
    audio.txCapabilities.AddFormat(&format);
    audio.rxCapabilities.AddFormat(&format);
    if (plan.dtmfPayload >= 0) {
        Utils::CMediaFormat events;
        events.SetCodec(plan.dtmfPayload, kDtmfCodec);
        audio.txCapabilities.AddFormat(&events);
        audio.rxCapabilities.AddFormat(&events);
    }
    if (plan.suite) {
        AddCrypto(audio.txCapabilities, plan, plan.localKey);
        AddCrypto(audio.rxCapabilities, plan, plan.remoteKey);
    }
    return session;
}

// Two plans (sessions 1 and 2) of calls that talk to each other in the
// suite: each receives with the key the other sends with.
inline std::pair<SessionPlan, SessionPlan> TalkingPlans(int32_t suite)
{
    SessionPlan a, b;
    a.id = 1;
    b.id = 2;
    a.suite = b.suite = suite;
    a.localKey = b.remoteKey = 0x11;
    a.remoteKey = b.localKey = 0x22;
    return {a, b};
}

// Once the adaptor gave both sessions their ports: each sends to the other.
inline void FaceEachOther(Utils::CMediaSession& a, Utils::CMediaSession& b)
{
    a.GetAudioConnection()->remoteAddress = b.GetAudioConnection()->localAddress;
    b.GetAudioConnection()->remoteAddress = a.GetAudioConnection()->localAddress;
}

} // namespace calltest
