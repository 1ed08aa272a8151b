// The codec table and each channel's send and receive codec.
#include "voiceengine/VoiceEngineImpl.h"

namespace qvoe {

// The count bounds GetCodec's index: a caller walks from 0 to one less than this number.
int VoiceEngineImpl::NumOfCodecs()
{
    return static_cast<int>(CodecTable().size());
}

int VoiceEngineImpl::GetCodec(int index, CodecInst& codec)
{
    const std::vector<CodecInst>& table = CodecTable();
    // With a table of 5 entries, 0 to 4 pass and 5 fails; on failure the caller's codec is left as
    // it was.
    if (index < 0 || static_cast<size_t>(index) >= table.size())
        return Fail(VE_INVALID_LISTNR);
    codec = table[static_cast<size_t>(index)];
    return 0;
}

int VoiceEngineImpl::SetSendCodec(int channel, const CodecInst& codec)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    return Result(found->SetSendCodec(codec));
}

int VoiceEngineImpl::GetSendCodec(int channel, CodecInst& codec)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    std::optional<CodecInst> send = found->SendCodec();
    // An empty optional means that the channel has no send codec to report, which is a different
    // failure from an unknown channel.
    if (!send)
        return Fail(VE_CANNOT_GET_SEND_CODEC);
    codec = *send;
    return 0;
}

int VoiceEngineImpl::GetRecCodec(int channel, CodecInst& codec)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // This codec comes from the channel's receiver and is independent of the one SetSendCodec
    // hands to the channel.
    std::optional<CodecInst> received = found->Receiver().Codec();
    if (!received)
        return Fail(VE_CANNOT_GET_REC_CODEC);
    codec = *received;
    return 0;
}

int VoiceEngineImpl::SetVADStatus(int channel, bool enable, VadModes mode, bool)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // The test relies on the enumerators' order, with kVadConventional lowest and
    // kVadAggressiveHigh highest. It applies also when enable is false.
    if (mode < kVadConventional || mode > kVadAggressiveHigh)
        return Fail(VE_INVALID_ARGUMENT);
    found->SetVad(enable);
    return 0;
}

} // namespace qvoe
