// The session's operations on the connections a selector names.
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/MediaSession.h"

namespace Utils {

// Looks up the audio connection for MEDIA_SELECT_AUDIO and the video connection for any other
// value, so callers must sort out other selectors first, as ForSelected does. The result is null
// when the connection does not exist; a null failure text keeps that silent.
CBaseMediaConnection* CMediaSession::Selected(int32_t selector, const wchar_t* operation, const wchar_t* failure) const
{
    const bool audio = selector == MEDIA_SELECT_AUDIO;
    CBaseMediaConnection* connection = audio ? GetAudioConnection() : GetVideoConnection();
    if (!connection && failure) {
        CLogger::GetInstance()->LogError(LOG_CAT_MEDIA,
                                         L"CALL[%d]: CMediaSession::%ls: No %ls Connection Exists. so could not %ls.\n",
                                         mediaSessionId, operation, audio ? L"Audio" : L"Video", failure);
    }
    return connection;
}

// Runs apply before returning, so the callers' lambdas may capture arguments by reference. A
// missing audio or video connection is skipped, and a selector outside the three known values does
// nothing.
template <class Apply>
void CMediaSession::ForSelected(int32_t selector, const wchar_t* operation, const wchar_t* failure, Apply apply)
{
    if (selector == MEDIA_SELECT_AUDIO || selector == MEDIA_SELECT_VIDEO) {
        if (CBaseMediaConnection* connection = Selected(selector, operation, failure))
            apply(*connection);
    } else if (selector == MEDIA_SELECT_ALL) {
        // Held for the whole walk, so that other holders of this lock cannot change the list
        // meanwhile. std::mutex is not recursive, so apply must not lock m_lock again.
        std::lock_guard<std::mutex> hold(m_lock);
        for (unsigned i = 0; i < m_connections.GetCount(); ++i)
            apply(**m_connections.GetAt(static_cast<int>(i)));
    }
}

void CMediaSession::ClearCapabilities(int32_t selector)
{
    // The null failure text means that a missing connection is not logged.
    ForSelected(selector, L"ClearCapabilities", nullptr, [](CBaseMediaConnection& connection) {
        connection.txCapabilities.RemoveAllFormats();
        connection.rxCapabilities.RemoveAllFormats();
        connection.farEndCapabilities.RemoveAllFormats();
    });
}

void CMediaSession::EnableSRTP(bool enable, int32_t selector)
{
    ForSelected(selector, L"EnableSRTP", L"set SRTP",
                [enable](CBaseMediaConnection& connection) { connection.EnableSRTP(enable); });
}

void CMediaSession::SetStartInSRTP(int32_t selector)
{
    ForSelected(selector, L"SetStartInSRTP", L"set specified media",
                [](CBaseMediaConnection& connection) { connection.SetStartInSRTP(); });
}

void CMediaSession::SetStartInRTP(int32_t selector)
{
    ForSelected(selector, L"SetStartInRTP", L"set specified media",
                [](CBaseMediaConnection& connection) { connection.SetStartInRTP(); });
}

void CMediaSession::ClearStartInMedia(int32_t selector)
{
    ForSelected(selector, L"ClearStartInMedia", L"clear specified media",
                [](CBaseMediaConnection& connection) { connection.ClearStartInMedia(); });
}

void CMediaSession::SetAddress(const CHostAddress& address, bool local, int32_t selector)
{
    // The conditional picks the member itself, not a copy, so the assignment writes into the
    // connection. MEDIA_SELECT_ALL gives every connection the same address.
    ForSelected(selector, L"SetAddress", L"set Address", [&address, local](CBaseMediaConnection& connection) {
        (local ? connection.localAddress : connection.remoteAddress) = address;
    });
}

} // namespace Utils
