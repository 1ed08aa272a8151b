#include "media/VideoFormat.h"

namespace Utils {

// The base comparison checks that both objects are of the same class, so the
// casts below are safe.
bool CVideoFormat::operator==(const CMediaFormat& other) const
{
    return CMediaFormat::operator==(other) &&
           subType == static_cast<const CVideoFormat&>(other).subType;
}

bool CH261Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h261 = static_cast<const CH261Format&>(other);
    return qcifMPI == h261.qcifMPI && cifMPI == h261.cifMPI &&
           temporalSpatialTradeOff == h261.temporalSpatialTradeOff &&
           stillImageTransmission == h261.stillImageTransmission &&
           videoBadMBsCap == h261.videoBadMBsCap;
}

bool CH263Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h263 = static_cast<const CH263Format&>(other);
    return sqcifMPI == h263.sqcifMPI && qcifMPI == h263.qcifMPI && cifMPI == h263.cifMPI &&
           cif4MPI == h263.cif4MPI && cif16MPI == h263.cif16MPI && customMPI == h263.customMPI &&
           temporalSpatialTradeOff == h263.temporalSpatialTradeOff &&
           errorCompensation == h263.errorCompensation && annexes == h263.annexes &&
           rtpPacking == h263.rtpPacking;
}

bool CH264Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h264 = static_cast<const CH264Format&>(other);
    return profile == h264.profile && profileIOP == h264.profileIOP && level == h264.level &&
           packetizationMode == h264.packetizationMode &&
           maxRcmdNaluSize == h264.maxRcmdNaluSize && parameterAdd == h264.parameterAdd &&
           redundantPicCap == h264.redundantPicCap &&
           nearSpropParameterSets == h264.nearSpropParameterSets &&
           farSpropParameterSets == h264.farSpropParameterSets &&
           customMaxMBPS == h264.customMaxMBPS && customMaxFS == h264.customMaxFS &&
           customMaxDPB == h264.customMaxDPB && customMaxBR == h264.customMaxBR &&
           customMaxCPB == h264.customMaxCPB;
}

} // namespace Utils
