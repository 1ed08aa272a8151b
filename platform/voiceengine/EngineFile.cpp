// Sound files: played on a channel, sent as the microphone (on one
// channel or on all), the microphone recorded to a file or a stream.
#include "voiceengine/VoiceEngineImpl.h"

namespace qvoe {
namespace {

// Only these two formats are accepted; callers refuse others before they try to open or measure
// the file.
bool ValidFormat(FileFormats format)
{
    return format == kFileFormatWavFile || format == kFileFormatCompressedFile;
}

} // namespace

int VoiceEngineImpl::StartPlayingFileLocally(int channel, const char fileNameUTF8[1024], bool loop, FileFormats format,
                                             float volumeScaling, int startPointMs, int stopPointMs)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    // Zero is allowed for the scaling and for both points; only negative values and a null name
    // are refused.
    if (!fileNameUTF8 || !ValidFormat(format) || volumeScaling < 0 || startPointMs < 0 || stopPointMs < 0)
        return Fail(VE_BAD_ARGUMENT);
    return Result(found->Playout().StartFile(fileNameUTF8, loop, format, volumeScaling, startPointMs, stopPointMs));
}

int VoiceEngineImpl::StopPlayingFileLocally(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    found->Playout().StopFile();
    return 0;
}

// The answer has three values: 1 while playing, 0 when not, and -1 when the channel is not found.
// A caller that tests it as a plain truth value would take the failure for playing.
int VoiceEngineImpl::IsPlayingFileLocally(int channel)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    return found->Playout().PlayingFile() ? 1 : 0;
}

int VoiceEngineImpl::ScaleLocalFilePlayout(int channel, float scale)
{
    std::shared_ptr<Channel> found = Find(channel);
    if (!found)
        return -1;
    if (scale < 0)
        return Fail(VE_BAD_ARGUMENT);
    // ScaleFile's false is reported as VE_NOT_PLAYING, since a scale can only be applied to a file
    // being played.
    return found->Playout().ScaleFile(scale) ? 0 : Fail(VE_NOT_PLAYING);
}

int VoiceEngineImpl::StartPlayingFileAsMicrophone(int channel, const char fileNameUTF8[1024], bool loop,
                                                  bool mixWithMicrophone, FileFormats format, float volumeScaling)
{
    // Checked before the channel is looked up, so a bad argument is reported as such even with an
    // unknown channel.
    if (!fileNameUTF8 || !ValidFormat(format) || volumeScaling < 0)
        return Fail(VE_BAD_ARGUMENT);
    if (channel != -1) {
        std::shared_ptr<Channel> found = Find(channel);
        if (!found)
            return -1;
        return Result(found->StartFileAsMicrophone(fileNameUTF8, loop, mixWithMicrophone, format, volumeScaling));
    }
    // The engine-wide file is opened into a local player before the lock is taken. The lock is
    // thus not held during file access, and a file that fails to open leaves the one now in use
    // untouched.
    FilePlayer player;
    std::string error;
    if (!player.Open(fileNameUTF8, format, loop, volumeScaling, 0, 0, error))
        return Fail(VE_BAD_FILE);
    std::lock_guard<std::mutex> hold(m_micLock);
    // Replaces any earlier file. The mix flag is set under the same lock, so a reader holding it
    // sees the file and its flag change together.
    m_fileAsMic = std::move(player);
    m_fileAsMicMix = mixWithMicrophone;
    return 0;
}

int VoiceEngineImpl::StopPlayingFileAsMicrophone(int channel)
{
    if (channel != -1) {
        std::shared_ptr<Channel> found = Find(channel);
        if (!found)
            return -1;
        found->StopFileAsMicrophone();
        return 0;
    }
    std::lock_guard<std::mutex> hold(m_micLock);
    // Resetting when there is no file does nothing, so stopping twice also returns 0.
    m_fileAsMic.reset();
    return 0;
}

int VoiceEngineImpl::IsPlayingFileAsMicrophone(int channel)
{
    if (channel != -1) {
        std::shared_ptr<Channel> found = Find(channel);
        if (!found)
            return -1;
        return found->PlayingFileAsMicrophone() ? 1 : 0;
    }
    std::lock_guard<std::mutex> hold(m_micLock);
    // A player may still be held but no longer be playing; that counts as 0, the same as having no
    // player.
    return m_fileAsMic && m_fileAsMic->Playing() ? 1 : 0;
}

int VoiceEngineImpl::StartRecordingMicrophone(const char fileNameUTF8[1024], CodecInst*, int maxSizeBytes)
{
    if (!fileNameUTF8)
        return Fail(VE_BAD_ARGUMENT);
    {
        // Opened in place: a recorder holds its open file.
        std::lock_guard<std::mutex> hold(m_micLock);
        // A new recording replaces the running one, which is closed before its recorder is
        // discarded and the new file opened.
        if (m_micRecorder)
            m_micRecorder->Close();
        m_micRecorder.emplace();
        std::string error;
        if (!m_micRecorder->OpenFile(fileNameUTF8, maxSizeBytes, error)) {
            // Dropped again after a failed open, so that m_micRecorder does not stay set with a
            // recorder that has no file.
            m_micRecorder.reset();
            return Fail(VE_BAD_FILE);
        }
    }
    // Called once the block above has released m_micLock; its result becomes the answer of the
    // whole call.
    return UpdateRecording(false);
}

int VoiceEngineImpl::StartRecordingMicrophone(OutStream* stream, CodecInst*)
{
    // The pointer is dereferenced for OpenStream below, so null has to be refused first.
    if (!stream)
        return Fail(VE_BAD_ARGUMENT);
    {
        std::lock_guard<std::mutex> hold(m_micLock);
        // File and stream recordings share the one m_micRecorder, so starting a stream also ends a
        // recording to a file, and the reverse.
        if (m_micRecorder)
            m_micRecorder->Close();
        m_micRecorder.emplace();
        if (!m_micRecorder->OpenStream(*stream)) {
            m_micRecorder.reset();
            return Fail(VE_BAD_FILE);
        }
    }
    return UpdateRecording(false);
}

int VoiceEngineImpl::StopRecordingMicrophone()
{
    {
        std::lock_guard<std::mutex> hold(m_micLock);
        // Without a recorder there is nothing to close, and the call still goes on to
        // UpdateRecording.
        if (m_micRecorder)
            m_micRecorder->Close();
        m_micRecorder.reset();
    }
    return UpdateRecording(false);
}

int VoiceEngineImpl::GetFileDuration(const char fileNameUTF8[1024], int& durationMs, FileFormats format)
{
    if (!fileNameUTF8 || !ValidFormat(format))
        return Fail(VE_BAD_ARGUMENT);
    const int duration = AudioFileDurationMs(fileNameUTF8, format);
    // A negative duration stands for failure, while 0 is a valid answer. durationMs is written
    // only on success.
    if (duration < 0)
        return Fail(VE_BAD_FILE);
    durationMs = duration;
    return 0;
}

} // namespace qvoe
