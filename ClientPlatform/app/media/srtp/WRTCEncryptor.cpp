/*
 * Funnels the voice engine's four packet callbacks into one path. Each callback picks a context of
 * the call and a transform direction by pointer to member; Run then looks up the call by channel,
 * applies the step and turns a missing call or an exception into an output length of 0. The
 * contexts belong to the call, so this class keeps nothing between packets except the lookup
 * reference.
 */
#include "media/srtp/WRTCEncryptor.h"

#include "core/base/Logger.h"
#include "media/srtp/SRTPTrace.h"

#include <exception>

namespace WEQMedia {

CWRTCEncryptor::CWRTCEncryptor(ISRTPCallLookup& calls) : m_calls(calls)
{
    SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCEncryptor::CWRTCEncryptor", "Enter");
}

CWRTCEncryptor::~CWRTCEncryptor()
{
    SRTPTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCEncryptor::~CWRTCEncryptor", "Enter");
}

void CWRTCEncryptor::Run(int channel, CSRTPContext SRTPCallContexts::*context, Step step, const char* method,
                         const unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut)
{
    *bytesOut = 0;
    const std::shared_ptr<SRTPCallContexts> call = m_calls.GetByChannelID(channel);
    if (!call) {
        SRTPTrace(Utils::LOG_ERROR, "WEQMedia::CIPSessionsPool::GetByChannelID",
                  "Cannot locate session with Channel ID: %d", channel);
        return;
    }
    // No exception may pass from here into the engine. The step may already have set *bytesOut
    // when it throws, so both handlers clear it again.
    try {
        ((*call).*context.*step)(inData, outData, bytesIn, bytesOut);
    } catch (const std::exception& error) {
        *bytesOut = 0;
        // A null method marks a receive step, whose refusals are dropped without a line from here.
        if (method)
            SRTPTrace(Utils::LOG_ERROR, method, "%s", error.what());
    } catch (...) {
        *bytesOut = 0;
        if (method)
            SRTPTrace(Utils::LOG_CRITICAL, method, "Unexpected exception");
    }
}

void CWRTCEncryptor::encrypt(int channel, unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut)
{
    Run(channel, &SRTPCallContexts::transmitSRTP, &CSRTPContext::Encrypt, "WEQMedia::CWRTCEncryptor::encrypt", inData,
        outData, bytesIn, bytesOut);
}

void CWRTCEncryptor::decrypt(int channel, unsigned char* inData, unsigned char* outData, int bytesIn, int* bytesOut)
{
    // The null method keeps a stream of bad incoming packets from filling the log at this level.
    Run(channel, &SRTPCallContexts::receiveSRTP, &CSRTPContext::Decrypt, nullptr, inData, outData, bytesIn, bytesOut);
}

void CWRTCEncryptor::encrypt_rtcp(int channel, unsigned char* inData, unsigned char* outData, int bytesIn,
                                  int* bytesOut)
{
    Run(channel, &SRTPCallContexts::transmitSRTCP, &CSRTPContext::Encrypt, "WEQMedia::CWRTCEncryptor::encrypt_rtcp",
        inData, outData, bytesIn, bytesOut);
}

void CWRTCEncryptor::decrypt_rtcp(int channel, unsigned char* inData, unsigned char* outData, int bytesIn,
                                  int* bytesOut)
{
    Run(channel, &SRTPCallContexts::receiveSRTCP, &CSRTPContext::Decrypt, nullptr, inData, outData, bytesIn, bytesOut);
}

} // namespace WEQMedia
