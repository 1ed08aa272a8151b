// The remote audio adaptor's alerts, tones, DTMF and the play and stop
// requests behind them.
#include "manager/media/RemoteAudioAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/data/Enumerations.h"
#include "media/MediaSession.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageTypeIds.h"

#include <type_traits>

namespace Media {

namespace {

// Turns alerts, tones, sound files and DTMF digits into play and stop requests to the remote
// engine and maps its answers to result codes. Alert types and tone kinds are looked up in two
// tables, and a number without an entry gives 0 with no request sent. Alerts, tones, files and
// PlayDTMF meet in PlayAudio, which fills one request and sends it through PlayMedia; SendDTMF
// goes through PlayRemoteMedia instead. The four request methods hand their answer to
// RemotePlayResult, which decides the code. No playback state is kept here, so a caller must hold
// on to the returned id to pass it to StopPlay.
constexpr int kRemotePlayLog = Utils::LOG_CAT_AUDIO;
// Serves twice: a table lookup gives it for a number without an entry, and PlayTone with a file
// name passes it so that PlayAudio uses the path. No table entry may therefore have -1 as its
// tone.
constexpr int32_t kRemoteNoTone = -1;
// The DTMF tones (etTONE_TYPE): "DtmfZero" to "DtmfD".
constexpr int kRemoteFirstDtmf = 23;
constexpr int kRemoteLastDtmf = 38;

// The caller's number and the tone sent to the engine. The two tables number differently: alert
// type 4 plays tone 16, tone kind 4 plays tone 14, so a number must be looked up in the table of
// its own kind.
struct CRemoteToneEntry {
    int32_t from;
    etTONE_TYPE tone;
};

// Alert types and the tones they play.
constexpr CRemoteToneEntry kRemoteAlertTones[] = {
    {0, 1}, {1, 2}, {3, 4}, {4, 16}, {5, 3}, {9, 7}, {10, 8}, {11, 9},
};
// Tone kinds and the tones they play.
constexpr CRemoteToneEntry kRemoteToneKinds[] = {
    {0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 5}, {7, 18}, {8, 19}, {12, 17}, {13, 16}, {14, 20},
};

// N is deduced from the table, so entries can be added without a size to keep in step. The first
// match wins, which means a second entry with the same number has no effect. Alert type 2, for
// example, has no entry and gives -1.
template <size_t N>
etTONE_TYPE RemoteToneOf(const CRemoteToneEntry (&table)[N], int32_t from)
{
    for (const CRemoteToneEntry& entry : table) {
        if (entry.from == from)
            return entry.tone;
    }
    return kRemoteNoTone;
}

// Both ends belong to the range: 23 and 38 pass, 22 and 39 do not.
bool RemoteIsDtmf(int tone)
{
    return tone >= kRemoteFirstDtmf && tone <= kRemoteLastDtmf;
}

// True for the two play answers only. RemotePlayResult is also instantiated for the stop answers,
// where if constexpr drops the id code, so those types need no playback id members.
template <class Response>
constexpr bool kRemoteHasPlaybackIds =
    std::is_same_v<Response, Msg::CPlayMediaResponse> || std::is_same_v<Response, Msg::CPlayRemoteMediaResponse>;

// The result of a play or stop answer: the audio reason when there is one,
// else the video reason, with the playback id of a successful play; 6 for
// no answer, 8 for an answer without either.
template <class Response>
int RemotePlayResult(const Response* response, const wchar_t* requestName, int32_t* playbackId)
{
    // Set before the first return, so a time-out, a refusal or an answer without an id leaves the
    // caller with -1. The stop methods pass null because they have no id to report.
    if (playbackId)
        *playbackId = -1;
    if (!response) {
        Utils::Log()->LogError(kRemotePlayLog, L"%ls: Request Timed out to Remote Adaptor \n", requestName);
        return 6;
    }
    // An audio reason settles the result alone, even when a video reason is set too. Reason 0 with
    // id 17 gives 0 and id 17; reason 3 gives 3 and leaves the id at -1, whatever the video part
    // says.
    if (response->reasonAudio.IsSet()) {
        if constexpr (kRemoteHasPlaybackIds<Response>) {
            if (playbackId && response->reasonAudio.Get() == 0 && response->audioPlaybackId.IsSet())
                *playbackId = static_cast<int32_t>(response->audioPlaybackId.Get());
        }
        return response->reasonAudio.Get();
    }
    if (response->reasonVideo.IsSet()) {
        if constexpr (kRemoteHasPlaybackIds<Response>) {
            if (playbackId && response->reasonVideo.Get() == 0 && response->videoPlaybackId.IsSet())
                *playbackId = static_cast<int32_t>(response->videoPlaybackId.Get());
        }
        return response->reasonVideo.Get();
    }
    Utils::Log()->LogError(kRemotePlayLog, L"%ls: No Audio or Video Specified \n", requestName);
    return 8;
}

const wchar_t* RemoteYesNo(bool value)
{
    return value ? L"true" : L"false";
}

} // namespace

// Takes tone kinds, not the etTONE_TYPE values that ToneTypeToText is given. PlayTone picks the
// sound from kRemoteToneKinds, so a change here alters the log but not what plays.
const wchar_t* CRemoteAudioAdaptor::ToneTypeName(int toneType)
{
    switch (toneType) {
    case 0:
        return L"re-order";
    case 1:
        return L"intercept";
    case 2:
        return L"busy";
    case 3:
        return L"dial tone";
    case 4:
        return L"publicdial";
    case 5:
        return L"ringback";
    case 6:
        return L"autoanswer";
    case 7:
        return L"buttonclick";
    case 8:
        return L"error";
    case 12:
        return L"im";
    case 13:
        return L"callcoverage";
    case 14:
        return L"pushedmsg";
    case 15:
        return L"congest";
    default:
        return L"unknown";
    }
}

int CRemoteAudioAdaptor::PlayMedia(Msg::CPlayMediaRequest& request, int32_t& playbackId)
{
    auto response = WaitFor<Msg::CPlayMediaResponse>(request, Msg::eMSG_PLAY_MEDIA_RESPONSE, true);
    return RemotePlayResult(response.get(), L"PlayMediaRequest", &playbackId);
}

int CRemoteAudioAdaptor::StopMedia(Msg::CStopMediaRequest& request)
{
    auto response = WaitFor<Msg::CStopMediaResponse>(request, Msg::eMSG_STOP_MEDIA_RESPONSE, true);
    return RemotePlayResult(response.get(), L"StopMediaRequest", nullptr);
}

int CRemoteAudioAdaptor::PlayRemoteMedia(Msg::CPlayRemoteMediaRequest& request, int32_t& playbackId)
{
    auto response = WaitFor<Msg::CPlayRemoteMediaResponse>(request, Msg::eMSG_PLAY_REMOTE_MEDIA_RESPONSE, true);
    return RemotePlayResult(response.get(), L"PlayRemoteMediaRequest", &playbackId);
}

int CRemoteAudioAdaptor::StopRemoteMedia(Msg::CStopRemoteMediaRequest& request)
{
    auto response = WaitFor<Msg::CStopRemoteMediaResponse>(request, Msg::eMSG_STOP_REMOTE_MEDIA_RESPONSE, true);
    return RemotePlayResult(response.get(), L"StopRemoteMediaRequest", nullptr);
}

uint32_t CRemoteAudioAdaptor::PlayAudio(int32_t tone, const Utils::CStringW& filePath, bool continuous,
                                        int32_t duration)
{
    Msg::CPlayMediaRequest request;
    if (tone == kRemoteNoTone) {
        if (filePath.IsEmpty()) {
            Utils::Log()->LogError(kRemotePlayLog, L"PlayAudio: Tone type or file path not specified. Unable to "
                                                   L"proceed with play media request.\n");
            return 0;
        }
        Utils::Log()->LogDebug(kRemotePlayLog, L"PlayAudio: File path= %s, continuous= %s, duration= %d\n",
                               filePath.GetString(), RemoteYesNo(continuous), duration);
        request.filePath.Set(filePath);
    } else {
        Utils::Log()->LogDebug(kRemotePlayLog, L"PlayAudio: Tone type= %s, continuous= %s, duration= %d\n",
                               ToneTypeToText(tone).GetString(), RemoteYesNo(continuous), duration);
        request.toneType.Set(tone);
    }
    request.continuous = continuous;
    // Zero or less leaves the field unset, which also keeps a negative number from becoming a huge
    // unsigned one. Alerts, tones and files pass 0; only PlayDTMF passes a length.
    if (duration > 0)
        request.duration.Set(static_cast<uint32_t>(duration));
    request.audio = true;
    int32_t playbackId = -1;
    // The result code can be dropped: a refusal or a time-out leaves the id at -1, and that is all
    // the callers need to know.
    PlayMedia(request, playbackId);
    // Nothing plays without an id from the engine.
    return playbackId < 0 ? 0 : static_cast<uint32_t>(playbackId);
}

int CRemoteAudioAdaptor::PlayAlert(int32_t type, bool continuous)
{
    Utils::Log()->LogDebug(kRemotePlayLog, L"PlayAlert(type= %d, continuous= %d).\n", type, continuous ? 1 : 0);
    const etTONE_TYPE tone = RemoteToneOf(kRemoteAlertTones, type);
    if (tone == kRemoteNoTone)
        return 0;
    // PlayAudio gives no value beyond the int32_t range, so the id survives this cast and the one
    // back in PlayAlertAdvanced.
    return static_cast<int>(PlayAudio(tone, Utils::CStringW(), continuous, 0));
}

uint32_t CRemoteAudioAdaptor::PlayAlertAdvanced(int alert, bool continuous, int /*alertIndex*/, int /*device*/)
{
    return static_cast<uint32_t>(PlayAlert(alert, continuous));
}

uint32_t CRemoteAudioAdaptor::PlayTone(const Utils::CStringW& fileName, bool continuous)
{
    return PlayAudio(kRemoteNoTone, fileName, continuous, 0);
}

uint32_t CRemoteAudioAdaptor::PlayTone(int toneType, bool continuous)
{
    Utils::Log()->LogDebug(kRemotePlayLog, L"PlayTone(type= %s, continuous= %d).\n", ToneTypeName(toneType),
                           continuous ? 1 : 0);
    const etTONE_TYPE tone = RemoteToneOf(kRemoteToneKinds, toneType);
    if (tone == kRemoteNoTone)
        return 0;
    return PlayAudio(tone, Utils::CStringW(), continuous, 0);
}

// The result is a reason code, not an id: 0 means the engine stopped the playback, whereas 0 from
// a play method means nothing plays.
int CRemoteAudioAdaptor::StopPlay(uint32_t toneId, bool /*retainAudioDevice*/)
{
    Utils::Log()->LogDebug(kRemotePlayLog, L"StopPlay: tone id= %d\n", static_cast<int>(toneId));
    Msg::CStopMediaRequest request;
    request.audioPlaybackId.Set(static_cast<int32_t>(toneId));
    return StopMedia(request);
}

uint32_t CRemoteAudioAdaptor::PlayDTMF(int toneCode, int durationMs)
{
    if (!RemoteIsDtmf(toneCode)) {
        Utils::Log()->LogError(kRemotePlayLog,
                               L"PlayDTMF: Invalid tone type has been provided as input argument: "
                               L"'%s'\n",
                               ToneTypeToText(toneCode).GetString());
        return 0;
    }
    Utils::Log()->LogDebug(kRemotePlayLog, L"PlayDTMF(type= %s, , duration= %d).\n",
                           ToneTypeToText(toneCode).GetString(), durationMs);
    // A digit is already an etTONE_TYPE value, so it needs no table lookup.
    return PlayAudio(toneCode, Utils::CStringW(), false, durationMs);
}

bool CRemoteAudioAdaptor::SendDTMF(int toneCode, const Utils::CMediaSession& session)
{
    if (!RemoteIsDtmf(toneCode)) {
        Utils::Log()->LogError(kRemotePlayLog,
                               L"SendDTMF: Invalid tone type has been provided as input argument: "
                               L"'%s'\n",
                               ToneTypeToText(toneCode).GetString());
        return false;
    }
    Utils::Log()->LogDebug(kRemotePlayLog, L"CRemoteAudioAdaptor::SendDTMF: Tone type= %s, media session ID= %d\n",
                           ToneTypeToText(toneCode).GetString(), session.mediaSessionId);
    Msg::CPlayRemoteMediaRequest request;
    request.toneType.Set(toneCode);
    request.sessionId = static_cast<uint32_t>(session.mediaSessionId);
    request.audio = true;
    int32_t playbackId = -1;
    // Success rests on the reason code alone, and the playback id is dropped. A time-out (6) or an
    // answer without any reason (8) gives false.
    return PlayRemoteMedia(request, playbackId) == 0;
}

} // namespace Media
