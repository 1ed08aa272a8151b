#pragma once
// Utils::CMediaCapabilities: a codec capability set, what one side of one
// media line can send or receive: an ordered list of engine formats, each an
// owned heap copy, the payload-type mapping that names them on the wire, the
// SRTP and capability-negotiation flags, and the SDP capability-negotiation
// configurations with their crypto entries. Copies are deep.
#include "core/base/Array.h"
#include "media/CapabilityCfg.h"
#include "media/MediaFormat.h"
#include "media/PayloadTypeMapping.h"

namespace Utils {

class CMediaCapabilities {
public:
    CMediaCapabilities() = default;
    CMediaCapabilities(const CMediaCapabilities& other);
    CMediaCapabilities& operator=(const CMediaCapabilities& other);
    // Takes the source's formats, mapping and configurations without copies;
    // the source is left empty.
    CMediaCapabilities(CMediaCapabilities&& other) noexcept;
    CMediaCapabilities& operator=(CMediaCapabilities&& other) noexcept;
    virtual ~CMediaCapabilities();

    // Same formats in the same order, same flags and equal configurations
    // in the same order; the mappings are not compared.
    bool operator==(const CMediaCapabilities& other) const;
    bool operator!=(const CMediaCapabilities& other) const { return !(*this == other); }

    // Appends a copy of the format, and its payload type and codec to the
    // mapping when the mapping lacks them. False for no format, and (logged)
    // when a format with the same codec id and payload type is already in
    // the set.
    bool AddFormat(const CMediaFormat* format);
    // The index of the first format with the codec id and, when the payload
    // type given is 0 or more, that payload type; -1 when there is none.
    int FindFormat(int32_t codecId, int32_t payloadType) const;
    // The indices of every format with the codec id, ascending.
    CArray<int> FindFormatIndicesByCodec(int32_t codecId) const;
    // Deletes every format; the mapping stays.
    void RemoveAllFormats();
    // Deletes the format at the index; the later ones move down one place.
    // False outside the list.
    bool RemoveFormatAt(int index);

    unsigned GetFormatCount() const { return m_pMediaFormats.GetCount(); }
    // Writes the formats' texts to the log at debug level.
    void LogFormats() const;
    // The format at the index; null outside the list.
    CMediaFormat* GetFormatAt(int index) const;

    // Appends a copy of the configuration.
    void AddCapabilityCfg(const CCapabilityCfg& configuration) { m_capabilityCfgs.Add(configuration); }
    unsigned GetCapabilityCfgCount() const { return m_capabilityCfgs.GetCount(); }
    // Deletes every configuration with its crypto entries and keys.
    void RemoveAllCapabilityCfgs() { m_capabilityCfgs.DeleteAll(); }
    // The configuration at the index; null outside the list.
    const CCapabilityCfg* GetCapabilityCfgAt(int index) const { return m_capabilityCfgs.GetAt(index); }
    CCapabilityCfg* GetCapabilityCfgAt(int index) { return m_capabilityCfgs.GetAt(index); }
    // The first crypto entry of the first configuration (what keys a call's
    // SRTP); null when there is none.
    const CCryptoParam* FirstCryptoParam() const
    {
        const CCapabilityCfg* configuration = GetCapabilityCfgCount() > 0 ? GetCapabilityCfgAt(0) : nullptr;
        return configuration && configuration->cryptoParams.GetCount() > 0 ? configuration->cryptoParams.GetAt(0)
                                                                           : nullptr;
    }

    // The crypto entry of the suite and session parameters (also matching
    // an entry that lacks only UNENCRYPTED_SRTCP) in the last configuration
    // of the protocol that has one; a default entry when none has.
    CCryptoParam FindCryptoParam(int32_t protocol, int32_t suite, int32_t sessionParams) const;

    CPayloadTypeCodecMapping& GetPayloadMapping() { return m_payloadMapping; }
    const CPayloadTypeCodecMapping& GetPayloadMapping() const { return m_payloadMapping; }
    // Puts the formats' own (payload type, codec) pairs in front of the
    // mapping.
    void RefreshPayloadMapping();

    // SRTP configurations are present (set with the connection's SRTP).
    bool IsSRTPEnabled() const { return m_bSRTPEnabled; }
    void SetSRTPEnabled(bool enabled) { m_bSRTPEnabled = enabled; }
    // SDP capability negotiation is in use.
    bool IsCapabilityNegotiation() const { return m_bCapabilityNegotiation; }
    void SetCapabilityNegotiation(bool enabled) { m_bCapabilityNegotiation = enabled; }

private:
    void Swap(CMediaCapabilities& other) noexcept;
    // Appends a copy of the format unless one with its codec id and payload
    // type is there (logged); the mapping is left as it is.
    bool AppendFormatCopy(const CMediaFormat* format);

    CArray<CMediaFormat*> m_pMediaFormats;
    CArray<CCapabilityCfg> m_capabilityCfgs;
    bool m_bSRTPEnabled = false;
    bool m_bCapabilityNegotiation = false;
    CPayloadTypeCodecMapping m_payloadMapping;
};

} // namespace Utils
