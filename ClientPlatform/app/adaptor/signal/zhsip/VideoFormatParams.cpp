#include "adaptor/signal/zhsip/VideoFormatParams.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <cstdio>

namespace UAMedia {

namespace {

using Utils::Log;

// --- received parameters --------------------------------------------------

void ConvertUAToH261Params(const std::string& name, const std::string& value, Utils::CH261Format& format)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP,
                    "ConvertUAToH261Params: Parsing video format params with name/value of <%s = %s>\n", name.c_str(),
                    value.c_str());
    std::string upper = RecordText::Upper(name);
    if (upper == "QCIF") {
        format.qcifMPI = RecordText::ClampToUInt16(RecordText::DecimalOrZero(value));
    } else if (upper == "CIF") {
        format.cifMPI = RecordText::ClampToUInt16(RecordText::DecimalOrZero(value));
    } else if (upper == "D") {
        format.stillImageTransmission = RecordText::DecimalOrZero(value) > 0;
    } else {
        Log()->LogWarning(Utils::LOG_CAT_SIGADAP,
                          "ConvertUAToH261Params: Error Unsupported video format parameter <%s = %s> \n", name.c_str(),
                          value.c_str());
    }
}

void ConvertUAToH263Params(const std::string& name, const std::string& value, Utils::CH263Format& format)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP,
                    "ConvertUAToH263Params: Parsing video format params with name/value of <%s = %s>\n", name.c_str(),
                    value.c_str());
    const std::string upper = RecordText::Upper(name);
    const struct {
        const char* name;
        uint16_t* mpi;
    } pictureSizes[] = {
        {"QCIF", &format.qcifMPI}, {"SQCIF", &format.sqcifMPI}, {"CIF", &format.cifMPI},
        {"CIF4", &format.cif4MPI}, {"CIF16", &format.cif16MPI},
    };
    for (const auto& size : pictureSizes) {
        if (upper == size.name) {
            *size.mpi = RecordText::ClampToUInt16(RecordText::DecimalOrZero(value));
            return;
        }
    }
    const struct {
        const char* name;
        uint16_t bit;
    } annexes[] = {
        {"F", Utils::CH263Format::ANNEX_F},
        {"I", Utils::CH263Format::ANNEX_I},
        {"T", Utils::CH263Format::ANNEX_T},
        {"J", Utils::CH263Format::ANNEX_J},
    };
    for (const auto& annex : annexes) {
        if (upper == annex.name && RecordText::DecimalOrZero(value) == 1) {
            format.annexes |= annex.bit;
            return;
        }
    }
    if (upper == "BPP") {
        format.bpp = RecordText::ClampToUInt16(RecordText::DecimalOrZero(value));
    } else if (upper == "CUSTOM") {
        int32_t numbers[3];
        if (RecordText::ReadThreeDecimals(value, numbers)) {
            format.customMPI.xMax = numbers[0];
            format.customMPI.yMax = numbers[1];
            format.customMPI.mpi = RecordText::ClampToUInt16(numbers[2]);
        } else {
            Log()->LogWarning(Utils::LOG_CAT_SIGADAP, "ConvertUAToH263Params: Invalid H.263 param <%s = %s> \n",
                              name.c_str(), value.c_str());
        }
    } else {
        Log()->LogWarning(Utils::LOG_CAT_SIGADAP,
                          "ConvertUAToH263Params: Error Unsupported video format parameter <%s = %s> \n", name.c_str(),
                          value.c_str());
    }
}

void ConvertUAToH264Params(const std::string& name, const std::string& value, Utils::CH264Format& format)
{
    Log()->LogDebug(Utils::LOG_CAT_SIGADAP,
                    "ConvertUAToH264Params: Parsing video format params with sName/value of <%s = %s>\n", name.c_str(),
                    value.c_str());
    const std::string lower = RecordText::Lower(name);
    // The H.264 limits are 16-bit fields: larger values stop at 65,535.
    const struct {
        const char* name;
        uint16_t* field;
    } limits[] = {
        {"max-mbps", &format.customMaxMBPS},
        {"max-fs", &format.customMaxFS},
        {"max-cpb", &format.customMaxCPB},
        {"max-dpb", &format.customMaxDPB},
    };
    for (const auto& limit : limits) {
        if (lower == limit.name) {
            *limit.field = RecordText::ClampToUInt16(RecordText::DecimalOrZero(value));
            return;
        }
    }
    if (lower == "profile-level-id") {
        uint8_t bytes[3];
        if (value.size() != 6) {
            Log()->LogWarning(Utils::LOG_CAT_SIGADAP,
                              "ConvertUAToH264Params: Error profile-level-id was not 3 bytes long <%s = %s>\n",
                              name.c_str(), value.c_str());
        } else if (RecordText::ReadThreeHexBytes(value, bytes)) {
            format.profile = Utils::CH264Format::ProfileIdcToProfileIndex(bytes[0]);
            format.profileIOP = bytes[1];
            format.SetLevel(Utils::CH264Format::LevelIdcToLevelIndex(bytes[2]));
        } else {
            Log()->LogWarning(Utils::LOG_CAT_SIGADAP,
                              "ConvertUAToH264Params: Error unable to parse profile-level-id <%s = %s>\n", name.c_str(),
                              value.c_str());
        }
    } else if (lower == "max-br") {
        int32_t maxBitRate = RecordText::DecimalOrZero(value);
        format.customMaxBR = RecordText::ClampToUInt16(maxBitRate);
        if (maxBitRate != 0)
            format.maxBitRate = maxBitRate;
    } else if (lower == "redundant-pic-cap") {
        if (!value.empty() && RecordText::DecimalOrZero(value) == 1)
            format.redundantPicCap = true;
    } else if (lower == "sprop-parameter-sets") {
        format.farSpropParameterSets = Utils::NarrowToWide(value.c_str());
    } else if (lower == "parameter-add") {
        if (!value.empty() && RecordText::DecimalOrZero(value) == 0)
            format.parameterAdd = false;
    } else if (lower == "packetization-mode") {
        int32_t mode = RecordText::DecimalOrZero(value);
        format.packetizationMode = mode >= 0 && mode <= 2 ? mode : 3;
    } else if (lower == "max-rcmd-nalu-size") {
        int32_t size = 0;
        RecordText::ReadAutoBase(value, size);
        format.maxRcmdNaluSize = size;
    } else {
        Log()->LogWarning(Utils::LOG_CAT_SIGADAP,
                          "ConvertUAToH264Params: Error Unsupported video format parameter <%s = %s> \n", name.c_str(),
                          value.c_str());
    }
}

} // namespace

void TakeVideoParam(const std::string& name, const std::string& value, Utils::CVideoFormat& format)
{
    if (name.empty() || value.empty()) {
        Log()->LogWarning(Utils::LOG_CAT_SIGADAP,
                          "AddVideoFormats: Error Empty name or value <%s = %s> for Codec %ls\n", name.c_str(),
                          value.c_str(), format.codecName.GetString());
        return;
    }
    if (auto* h261 = dynamic_cast<Utils::CH261Format*>(&format))
        ConvertUAToH261Params(name, value, *h261);
    else if (auto* h263 = dynamic_cast<Utils::CH263Format*>(&format))
        ConvertUAToH263Params(name, value, *h263);
    else if (auto* h264 = dynamic_cast<Utils::CH264Format*>(&format))
        ConvertUAToH264Params(name, value, *h264);
}

namespace {

// --- offered parameters ---------------------------------------------------

void ConvertH261ParamsToUA(const Utils::CH261Format& format, RecordText::CParamList& params)
{
    if (format.cifMPI != 0)
        params.AddNumber("CIF", format.cifMPI);
    if (format.qcifMPI != 0)
        params.AddNumber("QCIF", format.qcifMPI);
    if (format.stillImageTransmission)
        params.Add("D", "1");
}

void ConvertH263ParamsToUA(const Utils::CH263Format& format, RecordText::CParamList& params)
{
    if (format.customMPI.mpi != 0) {
        params.Add("CUSTOM", std::to_string(format.customMPI.xMax) + "," + std::to_string(format.customMPI.yMax) + "," +
                                 std::to_string(format.customMPI.mpi));
    }
    const struct {
        const char* name;
        uint16_t mpi;
    } pictureSizes[] = {
        {"CIF16", format.cif16MPI}, {"CIF4", format.cif4MPI},   {"CIF", format.cifMPI},
        {"QCIF", format.qcifMPI},   {"SQCIF", format.sqcifMPI},
    };
    for (const auto& size : pictureSizes) {
        if (size.mpi != 0)
            params.AddNumber(size.name, size.mpi);
    }
    const struct {
        const char* name;
        uint16_t bit;
    } annexes[] = {
        {"F", Utils::CH263Format::ANNEX_F},
        {"I", Utils::CH263Format::ANNEX_I},
        {"T", Utils::CH263Format::ANNEX_T},
        {"J", Utils::CH263Format::ANNEX_J},
    };
    for (const auto& annex : annexes) {
        if (format.annexes & annex.bit)
            params.Add(annex.name, "1");
    }
    if (format.bpp != 0)
        params.AddNumber("BPP", format.bpp);
}

void ConvertH264ParamsToUA(const Utils::CH264Format& format, RecordText::CParamList& params)
{
    // A profile or level outside the tables leaves the parameter out.
    int32_t profileIdc = Utils::CH264Format::ProfileIndexToProfileIdc(format.profile);
    int32_t levelIdc = Utils::CH264Format::LevelIndexToLevelIdc(format.level);
    if (profileIdc != 0 && levelIdc != 0) {
        char text[32];
        std::snprintf(text, sizeof(text), "%02x%02x%02x", static_cast<unsigned>(profileIdc),
                      static_cast<unsigned>(format.profileIOP), static_cast<unsigned>(levelIdc));
        params.Add("profile-level-id", text);
    }
    const struct {
        const char* name;
        uint16_t value;
    } limits[] = {
        {"max-br", format.customMaxBR},   {"max-mbps", format.customMaxMBPS}, {"max-fs", format.customMaxFS},
        {"max-dpb", format.customMaxDPB}, {"max-cpb", format.customMaxCPB},
    };
    for (const auto& limit : limits) {
        if (limit.value != 0)
            params.AddNumber(limit.name, limit.value);
    }
    if (format.packetizationMode == 1 || format.packetizationMode == 2)
        params.AddNumber("packetization-mode", format.packetizationMode);
    if (!format.parameterAdd)
        params.Add("parameter-add", "0");
    if (format.redundantPicCap)
        params.Add("redundant-pic-cap", "1");
    if (format.maxRcmdNaluSize != 0)
        params.AddNumber("max-rcmd-nalu-size", static_cast<uint32_t>(format.maxRcmdNaluSize));
    if (!format.nearSpropParameterSets.IsEmpty())
        params.Add("sprop-parameter-sets", Utils::WideToNarrow(format.nearSpropParameterSets).GetString());
}

} // namespace

void VideoParamsToUA(const Utils::CVideoFormat& format, RecordText::CParamList& params)
{
    if (const auto* h261 = dynamic_cast<const Utils::CH261Format*>(&format))
        ConvertH261ParamsToUA(*h261, params);
    else if (const auto* h263 = dynamic_cast<const Utils::CH263Format*>(&format))
        ConvertH263ParamsToUA(*h263, params);
    else if (const auto* h264 = dynamic_cast<const Utils::CH264Format*>(&format))
        ConvertH264ParamsToUA(*h264, params);
}

} // namespace UAMedia
