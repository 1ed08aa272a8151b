// CWRTCAudioAdaptor: the queries of the call-quality view over the started
// calls (crypto type, QoS values, levels, RTCP reports) and the microphone
// level.
#include "core/base/Logger.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCTrace.h"

#include <string>
#include <utility>

namespace WEQMedia {

namespace {

// Runs query on every started call in session-id order; a call that throws
// is written and skipped.
template <class Query>
void ForEachStartedCall(const char* method, Query&& query)
{
    // The try block sits inside the callback, so one failing call does not end the walk over the
    // others. It catches std::exception only; anything else thrown by the query passes through.
    CIPSessionsPool::Instance()->ForEachCall([&](CIPCall& call) {
        if (!call.IsStarted())
            return;
        try {
            query(call);
        } catch (const std::exception& error) {
            WRTCTrace(Utils::LOG_WARNING, method, "%s", error.what());
        }
    });
}

} // namespace

// Each started call overwrites the value, so the last one that answers wins: with types 1 and then
// 2 the result is 2. It stays -1 when no started call answers.
int CWRTCAudioAdaptor::GetCryptoType()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetCryptoType";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    int type = -1;
    ForEachStartedCall(kMethod, [&](CIPCall& call) { type = call.GetCryptoType(); });
    return type;
}

// Both arguments keep the caller's values when there is no started call, so the caller should set
// them beforehand.
void CWRTCAudioAdaptor::GetQoSParameters(int& dscp, int& tag)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetQoSParameters";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    ForEachStartedCall(kMethod, [&](CIPCall& call) { call.GetQoSParameters(dscp, tag); });
}

// The level of the last started call that answers, or 0 when there is none; levels are not added
// up or averaged.
int CWRTCAudioAdaptor::GetSpeechOutputLevel()
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetSpeechOutputLevel";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    int level = 0;
    ForEachStartedCall(kMethod, [&](CIPCall& call) { level = call.GetSpeechOutputLevel(); });
    return level;
}

void CWRTCAudioAdaptor::GetAudioLevels(CAudioLevels& levels)
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetAudioLevels", "Enter");
    levels.valid = true;
    levels.speechOutputLevel = GetSpeechOutputLevel();
    // Read from the engine rather than from a call. A failure arrives as a wrtc_error and is
    // passed on to the caller.
    levels.speechInputLevel = GetSpeechInputLevel();
}

void CWRTCAudioAdaptor::GetRTCPReport(CCallStatistics& statistics)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetRTCPReport";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    ForEachStartedCall(kMethod, [&](CIPCall& call) {
        // Filled locally first: if the call throws halfway, statistics keeps the complete figures
        // of an earlier call, or what the caller put there.
        CCallStatistics figures;
        call.GetRTCPStatistics(figures);
        statistics = std::move(figures);
    });
}

Utils::CStringA CWRTCAudioAdaptor::GetRTCPReport(const Utils::CStringA& separator)
{
    static const char* const kMethod = "WEQMedia::CWRTCAudioAdaptor::GetRTCPReport";
    WRTCTrace(Utils::LOG_DEBUG, kMethod, "Enter");
    const std::string between = separator.GetString();
    std::string report;
    ForEachStartedCall(kMethod, [&](CIPCall& call) {
        CCallStatistics figures;
        call.GetRTCPStatistics(figures);
        // The separator follows each report, the last one included: reports A and B with ";" give
        // "A;B;". A call that throws adds neither text nor separator, and without started calls
        // the result is empty.
        report += FormatCallStatistics(figures, between) + between;
    });
    return Utils::CStringA(report.c_str());
}

// Queries no call: the caller gets a default-constructed object.
CAudioStatistics CWRTCAudioAdaptor::GetAudioStatistics()
{
    WRTCTrace(Utils::LOG_DEBUG, "WEQMedia::CWRTCAudioAdaptor::GetAudioStatistics", "Enter");
    return CAudioStatistics();
}

} // namespace WEQMedia
