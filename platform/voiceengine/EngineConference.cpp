// The engine's local conferences: a sending channel of a conference sends
// the captured block with what the conference's other channels received
// (their conference feeds) mixed in; any other sending channel sends the
// block as it is.
#include "voiceengine/VoiceEngineImpl.h"

#include <vector>

namespace qvoe {
namespace {

// What one channel of a conference received since the last block.
struct ConferenceHeard {
    const Channel* channel;
    int conference;
    std::vector<int16_t> samples;
};

} // namespace

int VoiceEngineImpl::SetLocalConference(int channel, int conference)
{
    if (conference < -1)
        return Fail(VE_INVALID_ARGUMENT);
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->SetConference(conference);
    return 0;
}

void VoiceEngineImpl::SendCaptured(const int16_t* block, size_t count)
{
    const std::shared_ptr<const ChannelList> channels = Channels();
    // Each feed is taken once per block, whether its channel sends or not,
    // so that it stays in step with the capture.
    std::vector<ConferenceHeard> heard;
    for (const std::shared_ptr<Channel>& channel : *channels) {
        const int conference = channel->Conference();
        if (conference < 0)
            continue;
        heard.push_back({channel.get(), conference, std::vector<int16_t>(count)});
        channel->Playout().TakeConferenceFeed(heard.back().samples.data(), count);
    }
    std::vector<int16_t> mixed;
    for (const std::shared_ptr<Channel>& channel : *channels) {
        if (!channel->Sending())
            continue;
        const int conference = channel->Conference();
        if (conference < 0) {
            channel->SendBlock(block, count);
            continue;
        }
        mixed.assign(block, block + count);
        for (const ConferenceHeard& other : heard)
            if (other.channel != channel.get() && other.conference == conference)
                MixInto(mixed.data(), other.samples.data(), count);
        channel->SendBlock(mixed.data(), count);
    }
}

} // namespace qvoe
