#pragma once
// The sides of the null and WAV-file devices, paced by a PacedThread.
#include "voiceengine/audio/DeviceSide.h"
#include "voiceengine/audio/PacedThread.h"
#include "voiceengine/audio/WavOutput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvoe {

// Captures `inputPath` in a loop (any file ReadAudioFile takes as a WAV
// file), or silence when the path is empty, in frames of 20 ms (the usual
// packet time) given as 10 ms blocks at the start of each frame.
class PacedRecordingSide : public DeviceSide {
public:
    explicit PacedRecordingSide(std::string inputPath) : m_inputPath(std::move(inputPath)) {}
    ~PacedRecordingSide() override { PacedRecordingSide::Stop(); }
    int Start(AudioTransport& transport) override;
    bool Stop() override
    {
        m_thread.Stop();
        return true;
    }
    bool OnOwnThread() const override { return m_thread.OnOwnThread(); }

private:
    static constexpr int kFrameBlocks = 2;
    void Frame();

    std::string m_inputPath;
    AudioTransport* m_transport = nullptr;
    std::vector<int16_t> m_samples;
    size_t m_position = 0;
    PacedThread m_thread;
};

// Plays out into `outputPath`, a 16 kHz mono WAV file written as it plays
// (WavOutput.h), or into nothing when the path is empty; it fails to start
// when the file cannot be created.
class PacedPlayoutSide : public DeviceSide {
public:
    explicit PacedPlayoutSide(std::string outputPath) : m_outputPath(std::move(outputPath)) {}
    ~PacedPlayoutSide() override { PacedPlayoutSide::Stop(); }
    int Start(AudioTransport& transport) override;
    bool Stop() override;
    bool OnOwnThread() const override { return m_thread.OnOwnThread(); }

private:
    void Block();

    std::string m_outputPath;
    AudioTransport* m_transport = nullptr;
    std::unique_ptr<WavOutput> m_output;
    PacedThread m_thread;
};

} // namespace qvoe
