#pragma once
// WEQMedia::CWRTCEncryptor: the voice engine's external encryption. For each
// outgoing and incoming RTP and RTCP packet of a channel it finds the call's
// SRTP contexts and runs the one of that direction and protocol. An output
// length of 0 makes the engine drop the packet.
#include "media/srtp/SRTPContext.h"
#include "voiceengine/VoiceEngine.h"

#include <memory>

namespace WEQMedia {

// The four SRTP contexts of one call.
struct SRTPCallContexts {
    CSRTPContext transmitSRTP;
    CSRTPContext receiveSRTP;
    CSRTPContext transmitSRTCP;
    CSRTPContext receiveSRTCP;
};

// Finds the contexts of the call that runs on an engine channel (the IP
// sessions pool); null when no call does. The shared pointer keeps the call
// alive for the packet.
class ISRTPCallLookup {
public:
    virtual ~ISRTPCallLookup() = default;
    virtual std::shared_ptr<SRTPCallContexts> GetByChannelID(int channel) = 0;
};

class CWRTCEncryptor : public qvoe::Encryption {
public:
    explicit CWRTCEncryptor(ISRTPCallLookup& calls);
    ~CWRTCEncryptor() override;
    CWRTCEncryptor(const CWRTCEncryptor&) = delete;
    CWRTCEncryptor& operator=(const CWRTCEncryptor&) = delete;

    void encrypt(int channel, unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut) override;
    void decrypt(int channel, unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut) override;
    void encrypt_rtcp(int channel, unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut) override;
    void decrypt_rtcp(int channel, unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut) override;

private:
    using Step = void (CSRTPContext::*)(const uint8_t*, uint8_t*, int, int*);
    // Runs step on the context member of the channel's call; failures leave
    // *bytesOut 0. A transmit failure is logged under method.
    void Run(int channel, CSRTPContext SRTPCallContexts::*context, Step step, const char* method,
             const unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut);

    ISRTPCallLookup& m_calls;
};

} // namespace WEQMedia
