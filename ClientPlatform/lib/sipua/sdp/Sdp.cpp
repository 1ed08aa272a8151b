// The session record: clearing, initialising, adding media records and the
// queries the line set makes.
#include "sipua/sdp/Sdp.h"

#include "sipua/sdp/SdpFields.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

CSdp::CSdp()
{
    Clear();
}

CSdp::~CSdp()
{
    Clear();
}

void CSdp::Clear()
{
    m_originUser.Assign(nullptr);
    m_originAddress.Assign(nullptr);
    m_sessionName.Assign(nullptr);
    m_connectionAddress.Assign(nullptr);
    // A text that already holds its default keeps its array.
    if (!m_networkType.IsEqual("IN"))
        m_networkType.Assign("IN");
    m_addressType = kAddressTypeNone;
    if (!m_sessionId.IsEqual("1"))
        m_sessionId.Assign("1");
    m_version = 1;
    m_media.DeleteAll();
    m_bandwidths.DeleteAll();
}

void CSdp::Init(const char* originUser, const char* originAddress, const char* sessionName,
                const char* connectionAddress)
{
    Clear();
    m_originUser.Assign(originUser);
    m_originAddress.Assign(originAddress);
    m_sessionName.Assign(sessionName);
    m_connectionAddress.Assign(connectionAddress);
    m_mode = kSdpModeNone;
}

int CSdp::AddMedia(const sLMMediaConnection* connection)
{
    if (connection == nullptr)
        return 0;
    m_media.Append(new CSdpMedia(*connection));
    return 1;
}

void CSdp::SetBandwidths(const COwnedList<Utils::CStringW>& bandwidths)
{
    m_bandwidths = bandwidths;
}

CSdpMedia* CSdp::GetMedia(int32_t index)
{
    SdpLogInfo("CSdp::GetMedia: index=%d of %d\n", index, m_media.GetCount());
    if (index < 0 || index >= m_media.GetCount())
        return nullptr;
    return m_media.At(index);
}

int32_t CSdp::GetMediaCount(const char* mediaType)
{
    if (IsBlank(mediaType))
        return m_media.GetCount();
    int32_t count = 0;
    for (CSdpMedia* media = m_media.First(); media != nullptr; media = m_media.Next()) {
        if (strcmp(media->m_mediaType.GetText(), mediaType) == 0)
            ++count;
    }
    return count;
}

CSdpMedia* CSdp::GetFirstAudioMedia()
{
    for (CSdpMedia* media = m_media.First(); media != nullptr; media = m_media.Next()) {
        if (media->IsAudio())
            return media;
    }
    return nullptr;
}

void CSdp::GetMediaTypeList(CStr& output, bool withFormatCounts)
{
    output.Assign(nullptr);
    bool first = true;
    for (CSdpMedia* media = m_media.First(); media != nullptr; media = m_media.Next()) {
        if (!first)
            output.AppendChar(',');
        first = false;
        output.Append(media->m_mediaType.GetText());
        if (withFormatCounts) {
            output.AppendChar(':');
            output.AppendInt(media->GetFormatCount());
        }
    }
}

} // namespace ZHSIP
