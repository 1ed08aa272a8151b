#include "media/MediaCapabilities.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/AudioFormat.h"

#include <utility>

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
    // The mapping is taken whole below, so the formats alone are copied.
    m_pMediaFormats.Reserve(other.GetFormatCount());
    for (unsigned i = 0; i < other.GetFormatCount(); ++i)
        AppendFormatCopy(other.GetFormatAt(static_cast<int>(i)));
    m_payloadMapping = other.m_payloadMapping;
    m_capabilityCfgs = other.m_capabilityCfgs;
    m_bSRTPEnabled = other.m_bSRTPEnabled;
    m_bCapabilityNegotiation = other.m_bCapabilityNegotiation;
    return *this;
}

CMediaCapabilities::CMediaCapabilities(CMediaCapabilities&& other) noexcept
{
    Swap(other);
}

CMediaCapabilities& CMediaCapabilities::operator=(CMediaCapabilities&& other) noexcept
{
    if (this != &other) {
        CMediaCapabilities taken(std::move(other));
        Swap(taken);
    }
    return *this;
}

void CMediaCapabilities::Swap(CMediaCapabilities& other) noexcept
{
    m_pMediaFormats.Swap(other.m_pMediaFormats);
    m_capabilityCfgs.Swap(other.m_capabilityCfgs);
    std::swap(m_bSRTPEnabled, other.m_bSRTPEnabled);
    std::swap(m_bCapabilityNegotiation, other.m_bCapabilityNegotiation);
    std::swap(m_payloadMapping, other.m_payloadMapping);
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
    if (!AppendFormatCopy(format))
        return false;
    if (m_payloadMapping.Find(format->payloadType, format->codecId) < 0)
        m_payloadMapping.Add(CPayloadTypeCodecPair(format->payloadType, format->codecId));
    return true;
}

bool CMediaCapabilities::AppendFormatCopy(const CMediaFormat* format)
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

CArray<int> CMediaCapabilities::FindFormatIndicesByCodec(int32_t codecId) const
{
    CArray<int> indices;
    for (unsigned i = 0; i < GetFormatCount(); ++i) {
        const CMediaFormat* format = GetFormatAt(static_cast<int>(i));
        if (format && format->codecId == codecId)
            indices.Add(static_cast<int>(i));
    }
    return indices;
}

CCryptoParam CMediaCapabilities::FindCryptoParam(int32_t protocol, int32_t suite, int32_t sessionParams) const
{
    CCryptoParam found;
    for (unsigned i = 0; i < GetCapabilityCfgCount(); ++i) {
        const CCapabilityCfg& configuration = *GetCapabilityCfgAt(static_cast<int>(i));
        if (configuration.protocol != protocol)
            continue;
        for (unsigned j = 0; j < configuration.cryptoParams.GetCount(); ++j) {
            const CCryptoParam& crypto = *configuration.cryptoParams.GetAt(static_cast<int>(j));
            if (crypto.suite == suite && (crypto.sessionParams == sessionParams ||
                                          (crypto.sessionParams | SRTP_UNENCRYPTED_SRTCP) == sessionParams)) {
                found = crypto;
                break;
            }
        }
    }
    return found;
}

void CMediaCapabilities::RefreshPayloadMapping()
{
    CPayloadTypeCodecMapping own;
    own.Reserve(GetFormatCount());
    for (unsigned i = 0; i < GetFormatCount(); ++i) {
        const CMediaFormat* format = GetFormatAt(static_cast<int>(i));
        if (format && own.Find(format->payloadType, format->codecId) < 0)
            own.Add(CPayloadTypeCodecPair(format->payloadType, format->codecId));
    }
    m_payloadMapping.InsertFront(std::move(own));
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
    // Debug lines only: the format texts are built only when they are written.
    if (!log->IsLogEnabled(LOG_CAT_MEDIA, LOG_DEBUG))
        return;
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
