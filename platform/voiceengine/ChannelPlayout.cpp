#include "voiceengine/ChannelPlayout.h"

#include <algorithm>

namespace qvoe {

void ChannelPlayout::SetOutputScaling(float scale)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_outputScale = scale;
}

float ChannelPlayout::OutputScaling() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_outputScale;
}

void ChannelPlayout::PlayEvent(const TelephoneEventPayload& event)
{
    float low = 0, high = 0;
    if (!m_eventPlayout.load() || !DtmfFrequencies(event.event, low, high))
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_eventTone.emplace(kEngineRate, low, high, event.volume);
    // Played for the usual digit length: the final duration comes only with
    // the end packet.
    m_eventToneSamplesLeft = kEngineRate / 10;
}

int ChannelPlayout::StartFile(const std::string& path, bool loop, FileFormats format, float scale, int startMs,
                              int stopMs)
{
    FilePlayer player;
    std::string error;
    if (!player.Open(path, format, loop, scale, startMs, stopMs, error))
        return VE_BAD_FILE;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_localFile && m_localFile->Playing())
        return VE_ALREADY_PLAYING;
    m_localFile = std::move(player);
    return 0;
}

void ChannelPlayout::StopFile()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_localFile.reset();
}

bool ChannelPlayout::PlayingFile() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_localFile && m_localFile->Playing();
}

bool ChannelPlayout::ScaleFile(float scale)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_localFile || !m_localFile->Playing())
        return false;
    m_localFile->SetScale(scale);
    return true;
}

void ChannelPlayout::SetConferenceFeed(bool on)
{
    if (m_feeding.exchange(on) != on)
        m_conferenceFeed.Clear();
}

void ChannelPlayout::FillFromJitterBuffer(int64_t nowMs)
{
    const ChannelReceiver::Stream stream = m_receiver.CurrentStream();
    if (!stream.buffer)
        return;
    if (!m_decoder || m_decoderType != stream.codec.pltype) {
        m_decoder = CreateDecoder(stream.codec);
        m_decoderType = stream.codec.pltype;
        m_decoded.Clear();
    }
    if (!m_decoder)
        return;
    const int clock = RtpClockRate(stream.codec);
    while (m_decoded.Size() < kSamplesPer10Ms) {
        const JitterBuffer::Frame frame = stream.buffer->Next(nowMs, m_payload);
        if (frame.kind == JitterBuffer::Frame::Empty)
            return;
        // Decoded or concealed straight into the samples waiting for playout.
        int16_t* pcm = m_decoded.Tail(kMaxDecodedSamples);
        int samples = -1;
        if (frame.kind == JitterBuffer::Frame::Packet)
            samples = m_decoder->Decode(m_payload.data(), frame.payloadBytes, pcm, kMaxDecodedSamples);
        if (samples < 0) {
            samples = static_cast<int>(std::min(ClockToEngine(frame.samples, clock), kMaxDecodedSamples));
            m_decoder->Conceal(pcm, static_cast<size_t>(samples));
        }
        if (samples == 0)
            return;
        m_decoded.Commit(static_cast<size_t>(samples));
    }
    if (m_decoded.Size() > DecodedSamples::kMaxBacklog)
        m_decoded.KeepNewest(kSamplesPer10Ms);
}

void ChannelPlayout::PlayoutBlock(int16_t* block, size_t count, int64_t nowMs)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_receiver.Receiving())
        FillFromJitterBuffer(nowMs);
    const size_t taken = m_decoded.Take(block, count);
    std::fill(block + taken, block + count, 0);
    if (m_feeding.load())
        m_conferenceFeed.Put(block, count);
    if (m_eventToneSamplesLeft > 0 && m_eventTone) {
        m_eventTone->Generate(block, count, true);
        m_eventToneSamplesLeft -= std::min(m_eventToneSamplesLeft, count);
    }
    if (m_localFile && m_localFile->Playing())
        m_localFile->Read(block, count, true);
    if (m_outputScale != 1.0f)
        Scale(block, count, m_outputScale);
    m_outputLevel.store(SpeechLevel(block, count));
}

} // namespace qvoe
