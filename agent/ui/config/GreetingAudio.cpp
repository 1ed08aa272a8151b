#include "GreetingAudio.h"

#include "agent/settings/WEQUtils.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <stdexcept>

namespace {

class AdaptorGreetingAudio : public GreetingAudio {
public:
    explicit AdaptorGreetingAudio(std::function<std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>()> take)
        : m_take(std::move(take))
    {
    }

    QString microphoneDeviceName() override
    {
        try {
            return ToQString(adaptor()->GetMicrophoneDeviceName());
        } catch (const std::exception&) {
            return QString();
        }
    }
    uint32_t playFile(const QString& absolutePath) override
    {
        try {
            return adaptor()->PlayAudioFromPath(ToCString(absolutePath), true, true, false, false, false, -1);
        } catch (const std::exception&) {
            return 0;
        }
    }
    bool isPlaying(uint32_t handle) override
    {
        try {
            return adaptor()->IsPlaying(handle);
        } catch (const std::exception&) {
            return false;
        }
    }
    void stopPlay(uint32_t handle) override
    {
        try {
            adaptor()->StopPlay(handle, false);
        } catch (const std::exception&) {
        }
    }
    int fileDuration(const QString& path) override
    {
        int durationMs = 0;
        Check(adaptor()->GetFileDuration(ToCString(path), durationMs), "GetFileDuration");
        return durationMs;
    }
    void startRecordingMic(const QString& path) override
    {
        Check(adaptor()->StartRecordingMic(ToCString(path)), "StartRecordingMic");
    }
    void stopRecordingMic() override { Check(adaptor()->StopRecordingMic(), "StopRecordingMic"); }

private:
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor()
    {
        std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> taken = m_take();
        if (!taken)
            throw std::runtime_error("no audio adaptor");
        return taken;
    }
    static void Check(int result, const char* operation)
    {
        if (result != 0)
            throw std::runtime_error(std::string(operation) + " failed with " + std::to_string(result));
    }

    std::function<std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>()> m_take;
};

} // namespace

std::shared_ptr<GreetingAudio>
GreetingAudio::OverAdaptor(std::function<std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>()> take)
{
    return std::make_shared<AdaptorGreetingAudio>(std::move(take));
}

std::shared_ptr<GreetingAudio> GreetingAudio::Application()
{
    return OverAdaptor([] { return WEQMedia::CWRTCAudioAdaptor::GetInstance(); });
}
