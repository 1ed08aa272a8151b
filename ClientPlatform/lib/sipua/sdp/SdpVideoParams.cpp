/*
 * Turns the numbers of a received video codec into an ordered list of name/value texts, which
 * SetFormatParams then copies into a format. A zero number counts as not stated and gives no
 * entry. Some values sit in a separate parameter block that may be absent; its entries are then
 * skipped while those read from the codec itself are still written.
 */
#include "sipua/sdp/SdpVideoParams.h"

#include "sipua/sdp/SdpFields.h"

#include "sip/sdp/SdpCodec.h"
#include "sip/sdp/SdpFormat.h"

#include <algorithm>
#include <cstdio>

namespace ZHSIP {

using com::qelto::sip::Codec;

namespace {

// Names and values here are short constants and numbers: they always fit.
void Add(std::vector<sLMFormatParam>& params, const char* name, const std::string& value)
{
    sLMFormatParam param;
    CopyToField(param.szFormatName, name);
    CopyToField(param.szFormatValue, value);
    params.push_back(param);
}

void AddNumber(std::vector<sLMFormatParam>& params, const char* name, uint32_t value)
{
    if (value != 0)
        Add(params, name, std::to_string(value));
}

} // namespace

std::vector<sLMFormatParam> H263FormatParams(const Codec& codec)
{
    std::vector<sLMFormatParam> params;
    const com::qelto::sip::CodecParams* layout = codec.getParams();
    if (layout != nullptr) {
        // An interval of 0 marks an unused entry. The first used one ends the search, so 352 by
        // 288 at interval 2 becomes "352,288,2" and later pictures are ignored.
        for (const auto& picture : layout->h263.pictures) {
            if (picture.interval != 0) {
                Add(params, "CUSTOM",
                    std::to_string(picture.width) + ',' + std::to_string(picture.height) + ',' +
                        std::to_string(picture.interval));
                break;
            }
        }
        AddNumber(params, "CIF16", layout->h263.cif16);
        AddNumber(params, "CIF4", layout->h263.cif4);
    }
    AddNumber(params, "CIF", codec.getCifMPI());
    AddNumber(params, "QCIF", codec.getQCifMPI());
    // The block is tested a second time because the sizes go from largest to smallest, with CIF
    // and QCIF from the codec in between.
    if (layout != nullptr)
        AddNumber(params, "SQCIF", layout->h263.sqcif);
    const std::pair<Codec::H263Flag, const char*> annexes[] = {
        {Codec::ANNEX_F, "F"}, {Codec::ANNEX_I, "I"}, {Codec::ANNEX_T, "T"}, {Codec::ANNEX_J, "J"}};
    for (const auto& annex : annexes) {
        if (codec.getH263Flag(annex.first))
            Add(params, annex.second, "1");
    }
    AddNumber(params, "BPP", codec.getBitsPerPicture());
    return params;
}

std::vector<sLMFormatParam> H264FormatParams(const Codec& codec)
{
    std::vector<sLMFormatParam> params;
    // Only profile and level decide whether the id is written. The middle byte may be zero and
    // still takes its two digits: 66, 0 and 30 give "42001e".
    if (codec.getProfile_idc() != 0 && codec.getLevel_idc() != 0) {
        // Six digits and the terminator fit as long as each value is at most 255.
        char id[8];
        snprintf(id, sizeof id, "%02hx%02hx%02hx", static_cast<unsigned short>(codec.getProfile_idc()),
                 static_cast<unsigned short>(codec.getProfile_iop()),
                 static_cast<unsigned short>(codec.getLevel_idc()));
        Add(params, "profile-level-id", id);
    }
    const com::qelto::sip::CodecParams* layout = codec.getParams();
    AddNumber(params, "max-br", codec.getMaxBR());
    AddNumber(params, "max-mbps", codec.getMaxMBPS());
    AddNumber(params, "max-fs", codec.getMaxFS());
    if (layout != nullptr) {
        AddNumber(params, "max-dpb", layout->h264.maxDpb);
        AddNumber(params, "max-cpb", layout->h264.maxCpb);
    }
    // Mode 0 gives no entry, which a reader takes as the default mode 0.
    AddNumber(params, "packetization-mode", codec.getPacketizationMode());
    if (codec.getParameterAdd())
        Add(params, "parameter-add", "1");
    // The test is reversed here: the lack of the capability is what gets written, and a codec that
    // has it gets no entry.
    if (!codec.getRedundantPicCap())
        Add(params, "redundant-pic-cap", "0");
    if (layout != nullptr)
        AddNumber(params, "max-rcmd-nalu-size", layout->h264.maxRcmdNaluSize);
    return params;
}

void SetFormatParams(sLMFormatParamSet& format, const std::vector<sLMFormatParam>& params)
{
    // The set must be sized before the copy, which writes through pParams without checking for
    // room. An empty list copies nothing.
    format.ResetParams(static_cast<int32_t>(params.size()));
    std::copy(params.begin(), params.end(), format.pParams);
}

} // namespace ZHSIP
