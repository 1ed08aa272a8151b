// The login acceptance's recovery data for the station control: the
// server's signalling recovery algorithm, its recovery parameters and
// whether it keeps a call of the station's.
#include "manager/h323/ras/RASControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/ras/IRASObserver.h"

namespace H323 {

namespace {

constexpr int kLoginRecoveryCategory = Utils::LOG_CAT_SIGNAL;
constexpr size_t kRecoveryParametersSize = 16;

uint16_t LoginRecoveryField(const std::vector<uint8_t>& bytes, size_t offset)
{
    return uint16_t(bytes[offset] << 8 | bytes[offset + 1]);
}

} // namespace

bool CRASControl::ReadRecoveryParameters(const std::vector<uint8_t>& bytes, SSignalingRecoveryParameters& parameters)
{
    if (bytes.size() != kRecoveryParametersSize)
        return false;
    parameters.presence = bytes[0];
    parameters.tcpKeepAliveOption = LoginRecoveryField(bytes, 2);
    parameters.keepAliveTime = LoginRecoveryField(bytes, 4);
    parameters.keepAliveThird = LoginRecoveryField(bytes, 6);
    parameters.keepAliveInterval = LoginRecoveryField(bytes, 8);
    parameters.primarySearchTime = LoginRecoveryField(bytes, 10);
    return true;
}

bool CRASControl::reportLoginRecoveryData(const asn1per::Value& login)
{
    if (login.Has("recoveryVersion")) {
        const int version = int(login.At("recoveryVersion").number);
        Utils::Log()->LogInfo(kLoginRecoveryCategory, "RAS : processRCF: signaling recovery algorithm version: %d.\n",
                              version);
        m_observer->ReceivedSignalingRecoveryAlgorithm(version);
    } else {
        Utils::Log()->LogInfo(kLoginRecoveryCategory,
                              "RAS : processRCF: signaling recovery algorithm version is not present.\n");
        m_observer->ReceivedSignalingRecoveryAlgorithm(0);
    }
    SSignalingRecoveryParameters parameters;
    if (login.Has("recoveryParameters") && ReadRecoveryParameters(login.At("recoveryParameters").octets, parameters)) {
        Utils::Log()->LogInfo(kLoginRecoveryCategory, "RAS : processRCF: signaling recovery parameters present.\n");
        m_observer->ReceivedSignalingRecoveryParameter(&parameters);
    } else {
        Utils::Log()->LogInfo(kLoginRecoveryCategory,
                              "RAS : processRCF: signaling recovery parameters is not present.\n");
    }
    const bool hasCall = login.Has("endpointHasCall");
    if (hasCall)
        Utils::Log()->LogInfo(kLoginRecoveryCategory,
                              "RAS : processRCF: server-reported call state information: The endpoint has call.\n");
    else
        Utils::Log()->LogInfo(kLoginRecoveryCategory, "RAS : processRCF: call state information not present.\n");
    return m_observer->ReceivedCallStateInfo(hasCall);
}

} // namespace H323
