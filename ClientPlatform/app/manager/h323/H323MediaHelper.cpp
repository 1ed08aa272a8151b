// H.261 and H.263 capabilities read into formats, and the choice of
// reader by the VideoCapability's alternative.
#include "manager/h323/H323MediaHelper.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H264Capability.h"

#include <memory>
#include <vector>

namespace {

Utils::CH261Format* ParseH261(const asn1per::Value& h261)
{
    auto* format = new Utils::CH261Format();
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH323MediaHelper::parseH261Format");
    format->SetCodec(Utils::ENGINE_CODEC_H261, Utils::ENGINE_CODEC_H261);
    format->qcifMPI = 0;
    format->cifMPI = 0;
    format->videoBadMBsCap = false;
    if (const int64_t rate = h261.At("maxBitRate").number; rate != 0)
        format->maxBitRate = static_cast<int32_t>(rate / 10);
    if (h261.Has("cifMPI"))
        format->cifMPI = static_cast<uint16_t>(h261.At("cifMPI").number);
    if (h261.Has("qcifMPI"))
        format->qcifMPI = static_cast<uint16_t>(h261.At("qcifMPI").number);
    if (h261.Has("videoBadMBsCap"))
        format->videoBadMBsCap = h261.At("videoBadMBsCap").number != 0;
    format->temporalSpatialTradeOff = h261.At("temporalSpatialTradeOffCapability").number != 0;
    format->stillImageTransmission = h261.At("stillImageTransmission").number != 0;
    return format;
}

uint16_t Mpi(const asn1per::Value& h263, const char* name)
{
    return h263.Has(name) ? static_cast<uint16_t>(h263.At(name).number) : 0;
}

// The H.263 option booleans and their bits in the format's annex mask.
struct SOptionBit {
    const char* name;
    uint16_t bit;
};
const SOptionBit kH263Booleans[] = {{"advancedPrediction", Utils::CH263Format::ANNEX_F},
                                    {"unrestrictedVector", 0x40},
                                    {"pbFrames", 0x20},
                                    {"arithmeticCoding", 0x10}};
const SOptionBit kH263Options[] = {{"advancedIntraCodingMode", Utils::CH263Format::ANNEX_I},
                                   {"modifiedQuantizationMode", Utils::CH263Format::ANNEX_T}};

} // namespace

Utils::CVideoFormat* CH323MediaHelper::parseH261Format(const asn1per::Value& capability)
{
    const std::string_view chosen = capability.Chosen();
    const asn1per::Value& body = capability.Alternative();
    if (chosen == "h261VideoCapability")
        return ParseH261(body);
    if (chosen == "h263VideoCapability") {
        auto format = std::make_unique<Utils::CH263Format>();
        parseH263Format(*format, body);
        return format.release();
    }
    if (chosen == "genericVideoCapability") {
        const asn1per::Value& identifier = body.At("capabilityIdentifier");
        if (identifier.Chosen() == "standard" &&
            identifier.Alternative().arcs == std::vector<uint32_t>(kH264CapabilityIdentifier)) {
            auto format = std::make_unique<Utils::CH264Format>();
            parseH264Format(*format, capability);
            return format.release();
        }
    }
    return nullptr;
}

bool CH323MediaHelper::parseH263Format(Utils::CH263Format& format, const asn1per::Value& capability)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH323MediaHelper::parseH263Format");
    format.SetCodec(Utils::ENGINE_CODEC_H263, Utils::ENGINE_CODEC_H263);
    format.temporalSpatialTradeOff = capability.At("temporalSpatialTradeOffCapability").number != 0;
    if (capability.Has("errorCompensation"))
        format.errorCompensation = capability.At("errorCompensation").number != 0;
    if (const int64_t rate = capability.At("maxBitRate").number; rate != 0)
        format.maxBitRate = static_cast<int32_t>(rate / 10);
    format.sqcifMPI = Mpi(capability, "sqcifMPI");
    format.qcifMPI = Mpi(capability, "qcifMPI");
    format.cifMPI = Mpi(capability, "cifMPI");
    format.cif4MPI = Mpi(capability, "cif4MPI");
    format.annexes = 0;
    for (const SOptionBit& option : kH263Booleans)
        if (capability.At(option.name).number != 0)
            format.annexes |= option.bit;
    if (capability.Has("h263Options")) {
        const asn1per::Value& options = capability.At("h263Options");
        for (const SOptionBit& option : kH263Options)
            if (options.At(option.name).number != 0)
                format.annexes |= option.bit;
        if (options.Has("customPictureFormat") && options.At("customPictureFormat").items.size() == 1) {
            const asn1per::Value& custom = options.At("customPictureFormat").items.front();
            if (custom.At("mPI").Has("standardMPI"))
                format.customMPI.mpi = static_cast<uint16_t>(custom.At("mPI").At("standardMPI").number);
            format.customMPI.xMax = static_cast<int32_t>(custom.At("maxCustomPictureWidth").number * 4);
            format.customMPI.yMax = static_cast<int32_t>(custom.At("maxCustomPictureHeight").number * 4);
        }
    }
    format.rtpPacking = Utils::CH263Format::PACKING_RFC_2190;
    return true;
}
