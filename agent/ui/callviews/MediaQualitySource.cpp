/*
 * Forwards each quality query to the media engine's audio adaptor through WithEngine, which looks
 * the instance up afresh on every call, so no pointer to the engine is kept between queries.
 */
#include "agent/ui/callviews/MediaQualitySource.h"

#include "agent/main/logger/trace/Trace.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <exception>
#include <memory>

namespace {

constexpr int kSourceTraceError = 3;

// The local shared_ptr keeps the adaptor alive while read runs. Without an instance, read is
// skipped and nothing is logged; a std::exception ends here, so callers see no error.
template <typename Read>
void WithEngine(const char* what, Read read)
{
    try {
        std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> engine = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        if (engine)
            read(*engine);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kSourceTraceError) << what << ": " << error.what();
    }
}

} // namespace

void MediaEngineQualitySource::GetAudioLevels(WEQMedia::CAudioLevels& levels)
{
    WithEngine("GetAudioLevels", [&](WEQMedia::CWRTCAudioAdaptor& engine) { engine.GetAudioLevels(levels); });
}

void MediaEngineQualitySource::GetRTCPReport(WEQMedia::CCallStatistics& statistics)
{
    WithEngine("GetRTCPReport", [&](WEQMedia::CWRTCAudioAdaptor& engine) { engine.GetRTCPReport(statistics); });
}

int MediaEngineQualitySource::GetCryptoType()
{
    // Stays -1 when the engine can't be asked, which CryptoText shows as "unknown".
    int type = -1;
    WithEngine("GetCryptoType", [&](WEQMedia::CWRTCAudioAdaptor& engine) { type = engine.GetCryptoType(); });
    return type;
}

void MediaEngineQualitySource::GetQoSParameters(int& dscp, int& priority8021p)
{
    WithEngine("GetQoSParameters",
               [&](WEQMedia::CWRTCAudioAdaptor& engine) { engine.GetQoSParameters(dscp, priority8021p); });
}
