#include "media/MediaCapabilities.h"

#include "core/base/Logger.h"
#include "media/AudioFormat.h"

namespace Utils {

CMediaCapabilities::CMediaCapabilities(const CMediaCapabilities& other)
{
    *this = other;
}

CMediaCapabilities& CMediaCapabilities::operator=(const CMediaCapabilities& other)
{
    if (this == &other)
        return *this;
    RemoveAllFormats();
    for (unsigned i = 0; i < other.GetFormatCount(); ++i)
        AddFormat(other.GetFormatAt(static_cast<int>(i)));
    m_capabilityCfgs = other.m_capabilityCfgs;
    m_bSRTPEnabled = other.m_bSRTPEnabled;
    m_bCapabilityNegotiation = other.m_bCapabilityNegotiation;
    return *this;
}

CMediaCapabilities::~CMediaCapabilities()
{
    RemoveAllFormats();
}

bool CMediaCapabilities::operator==(const CMediaCapabilities& other) const
{
    if (GetFormatCount() != other.GetFormatCount() || GetCapabilityCfgCount() != other.GetCapabilityCfgCount() ||
        m_bSRTPEnabled != other.m_bSRTPEnabled || m_bCapabilityNegotiation != other.m_bCapabilityNegotiation)
        return false;
    for (unsigned i = 0; i < GetCapabilityCfgCount(); ++i) {
        if (*GetCapabilityCfgAt(static_cast<int>(i)) != *other.GetCapabilityCfgAt(static_cast<int>(i)))
            return false;
    }
    for (unsigned i = 0; i < GetFormatCount(); ++i) {
        const CMediaFormat* mine = GetFormatAt(static_cast<int>(i));
        const CMediaFormat* theirs = other.GetFormatAt(static_cast<int>(i));
        if (!mine || !theirs ? mine != theirs : *mine != *theirs)
            return false;
    }
    return true;
}

bool CMediaCapabilities::AddFormat(const CMediaFormat* format)
{
    if (!format)
        return false;
    int existing = FindFormat(format->codecId, format->payloadType);
    if (existing >= 0) {
        CLogger::GetInstance()->LogDebug(LOG_CAT_MEDIA,
            L"CMediaCapabilities::AddFormat() Error CMediaFormat exists in m_pMediaFormats which "
            L"already uses this Payload Type and Codec pairing in index=%d with codec=%ls Payload "
            L"Type=%d",
            existing, format->codecName.GetString(), format->payloadType);
        return false;
    }
    m_pMediaFormats.Add(format->Clone());
    return true;
}

int CMediaCapabilities::FindFormat(int32_t codecId, int32_t payloadType) const
{
    for (unsigned i = 0; i < GetFormatCount(); ++i) {
        const CMediaFormat* format = GetFormatAt(static_cast<int>(i));
        if (format && format->codecId == codecId &&
            (payloadType < 0 || format->payloadType == payloadType))
            return static_cast<int>(i);
    }
    return -1;
}

void CMediaCapabilities::RemoveAllFormats()
{
    for (unsigned i = 0; i < GetFormatCount(); ++i)
        delete GetFormatAt(static_cast<int>(i));
    m_pMediaFormats.DeleteAll();
}

bool CMediaCapabilities::RemoveFormatAt(int index)
{
    CMediaFormat* format = GetFormatAt(index);
    if (!format)
        return false;
    delete format;
    return m_pMediaFormats.RemoveAt(index);
}

void CMediaCapabilities::LogFormats() const
{
    CLogger* log = CLogger::GetInstance();
    if (GetFormatCount() == 0) {
        log->LogDebug(LOG_CAT_MEDIA, L"\t\tEmpty.\n");
        return;
    }
    for (unsigned i = 0; i < GetFormatCount(); ++i) {
        const CMediaFormat* format = GetFormatAt(static_cast<int>(i));
        log->LogDebug(LOG_CAT_MEDIA, L"\n\tformat[%d]= {\n\t%ls}\n}\n", static_cast<int>(i),
                      format->ToString().GetString());
        if (const auto* audio = dynamic_cast<const CAudioFormat*>(format)) {
            log->LogDebug(LOG_CAT_MEDIA, L"\n\tframe rate= %d\n\ttpacket size= %d\n\tchannels= %d\n", audio->frameRate,
                          audio->packetSize, audio->channels);
        }
    }
}

CMediaFormat* CMediaCapabilities::GetFormatAt(int index) const
{
    CMediaFormat* const* slot = m_pMediaFormats.GetAt(index);
    return slot ? *slot : nullptr;
}

} // namespace Utils
