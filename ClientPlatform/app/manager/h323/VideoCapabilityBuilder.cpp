// Video formats written as H.245 VideoCapabilities.
#include "manager/h323/H264Capability.h"
#include "manager/h323/H323MediaHelper.h"

namespace {

void SetIfGiven(asn1per::Value& capability, const char* name, int64_t value)
{
    if (value != 0)
        capability.Set(name).number = value;
}

void BuildH261(const Utils::CH261Format& format, asn1per::Value& h261)
{
    SetIfGiven(h261, "qcifMPI", format.qcifMPI);
    SetIfGiven(h261, "cifMPI", format.cifMPI);
    h261.Set("temporalSpatialTradeOffCapability").number = format.temporalSpatialTradeOff;
    h261.Set("stillImageTransmission").number = format.stillImageTransmission;
    h261.Set("videoBadMBsCap").number = format.videoBadMBsCap;
    h261.Set("maxBitRate").number = static_cast<int64_t>(format.maxBitRate) * 10;
}

asn1per::Value& Options(asn1per::Value& h263)
{
    if (h263.Has("h263Options"))
        return h263.Set("h263Options");
    asn1per::Value& options = h263.Set("h263Options");
    options.Set("videoBadMBsCap").number = 0;
    options.Set("h263Version3Options");
    return options;
}

void BuildH263(const Utils::CH263Format& format, asn1per::Value& h263)
{
    h263.Set("errorCompensation").number = format.errorCompensation;
    h263.Set("temporalSpatialTradeOffCapability").number = format.temporalSpatialTradeOff;
    h263.Set("maxBitRate").number = static_cast<int64_t>(format.maxBitRate) * 10;
    SetIfGiven(h263, "sqcifMPI", format.sqcifMPI);
    SetIfGiven(h263, "qcifMPI", format.qcifMPI);
    SetIfGiven(h263, "cifMPI", format.cifMPI);
    SetIfGiven(h263, "cif4MPI", format.cif4MPI);
    SetIfGiven(h263, "cif16MPI", format.cif16MPI);
    SetIfGiven(h263, "bppMaxKb", format.bpp);
    if (format.customMPI.mpi != 0) {
        asn1per::Value& custom = Options(h263).Set("customPictureFormat").Append();
        custom.Set("maxCustomPictureWidth").number = format.customMPI.xMax / 4;
        custom.Set("minCustomPictureWidth").number = format.customMPI.xMax / 4;
        custom.Set("maxCustomPictureHeight").number = format.customMPI.yMax / 4;
        custom.Set("minCustomPictureHeight").number = format.customMPI.yMax / 4;
        custom.Set("mPI").Set("standardMPI").number = format.customMPI.mpi;
        custom.Set("pixelAspectInformation").Select("anyPixelAspectRatio").number = 1;
    }
    h263.Set("advancedPrediction").number = (format.annexes & Utils::CH263Format::ANNEX_F) != 0;
    h263.Set("unrestrictedVector").number = (format.annexes & 0x40) != 0;
    h263.Set("pbFrames").number = (format.annexes & 0x20) != 0;
    h263.Set("arithmeticCoding").number = (format.annexes & 0x10) != 0;
    if (format.annexes & Utils::CH263Format::ANNEX_I)
        Options(h263).Set("advancedIntraCodingMode").number = 1;
    if (format.annexes & Utils::CH263Format::ANNEX_T)
        Options(h263).Set("modifiedQuantizationMode").number = 1;
}

} // namespace

bool BuildVideoCapability(const Utils::CVideoFormat& format, asn1per::Value& capability)
{
    switch (format.codecId) {
    case Utils::ENGINE_CODEC_H261:
        if (const auto* h261 = dynamic_cast<const Utils::CH261Format*>(&format)) {
            BuildH261(*h261, capability.Select("h261VideoCapability"));
            return true;
        }
        return false;
    case Utils::ENGINE_CODEC_H263:
    case Utils::ENGINE_CODEC_H263_2000:
    case Utils::ENGINE_CODEC_H263_1998:
        if (const auto* h263 = dynamic_cast<const Utils::CH263Format*>(&format)) {
            BuildH263(*h263, capability.Select("h263VideoCapability"));
            return true;
        }
        return false;
    case Utils::ENGINE_CODEC_H264:
        if (const auto* h264 = dynamic_cast<const Utils::CH264Format*>(&format)) {
            BuildH264Capability(*h264, capability.Select("genericVideoCapability"));
            return true;
        }
        return false;
    default:
        return false;
    }
}
