// The media record: made from an interface record, and copied out to one.
#include "sipua/sdp/Sdp.h"

#include "sipua/sdp/SdpFields.h"

#include <algorithm>
#include <cstring>

namespace ZHSIP {

namespace {

// Copies the formats into the caller's array: 1, or 0 without an array.
template <class Format>
int CopyFormatsOut(const std::vector<Format>& formats, Format* target)
{
    // Having nothing to copy succeeds even without an array, so a caller need not provide one for
    // an empty list.
    if (formats.empty())
        return 1;
    if (target == nullptr) {
        SdpLogError("GetFormats: no array for %d formats\n", static_cast<int32_t>(formats.size()));
        return 0;
    }
    // Assigns to elements that must already be constructed. Room for all of them is the caller's
    // duty; GetFormats checks it beforehand.
    std::copy(formats.begin(), formats.end(), target);
    return 1;
}

} // namespace

// Copies the interface record, so the media does not depend on the caller's format array
// afterwards. The media type is assigned before the formats are looked at, because IsAudio and
// IsVideo read it to choose the array.
CSdpMedia::CSdpMedia(const sLMMediaConnection& connection)
{
    const std::string mediaType = FieldText(connection.szMediaType);
    const std::string address = FieldText(connection.szConnectionAddress);
    const std::string transport = FieldText(connection.szTransport);
    m_mediaType.Assign(mediaType.c_str());
    m_connectionAddress.Assign(address.c_str());
    m_addressType = connection.nAddressType;
    m_port = connection.nPort;
    m_direction = connection.nDirection;
    m_transport.Assign(transport.c_str());
    m_bandwidths = connection.bandwidths;

    const int32_t count = connection.nFormatCount;
    // Without formats the record ends here, with its address, port, direction and bandwidths set;
    // the negotiation and crypto data of an audio record are not taken over either.
    if (count <= 0)
        return;
    if (IsAudio()) {
        if (connection.pAudioFormats != nullptr) {
            m_audioFormats.assign(connection.pAudioFormats, connection.pAudioFormats + count);
            m_negotiation = connection.bNegotiation;
            m_cryptoAttributes = connection.cryptoAttributes;
            m_transportCaps = connection.transportCaps;
            m_capConfigs = connection.capConfigs;
        }
    } else if (IsVideo()) {
        if (connection.pVideoFormats != nullptr)
            m_videoFormats.assign(connection.pVideoFormats, connection.pVideoFormats + count);
    } else if (connection.pOtherFormats != nullptr) {
        m_otherFormats.assign(connection.pOtherFormats, connection.pOtherFormats + count);
    }
    // The count is positive here, so an empty list means that the array for this media type was
    // null. The media is still constructed, just without formats.
    if (GetFormatCount() == 0)
        SdpLogError("CSdpMedia: %d formats without an array\n", count);
}

bool CSdpMedia::IsAudio() const
{
    return strcmp(m_mediaType.GetText(), "audio") == 0;
}

bool CSdpMedia::IsVideo() const
{
    return strcmp(m_mediaType.GetText(), "video") == 0;
}

// Counts the one list that belongs to the media type; every type other than "audio" and "video"
// uses m_otherFormats.
int32_t CSdpMedia::GetFormatCount() const
{
    if (IsAudio())
        return static_cast<int32_t>(m_audioFormats.size());
    if (IsVideo())
        return static_cast<int32_t>(m_videoFormats.size());
    return static_cast<int32_t>(m_otherFormats.size());
}

int CSdpMedia::GetConnectionParams(sLMMediaConnection* connection) const
{
    if (connection == nullptr)
        return 0;
    // Each text is checked before anything is copied, so that a refusal
    // leaves the record as it was.
    const CStr* texts[] = {&m_mediaType, &m_connectionAddress, &m_transport};
    const size_t widths[] = {sizeof connection->szMediaType, sizeof connection->szConnectionAddress,
                             sizeof connection->szTransport};
    for (int line = 0; line < 3; ++line) {
        // Equality is refused as well, because the terminator needs a byte: a field of 16 bytes
        // holds at most 15 characters.
        if (static_cast<size_t>(texts[line]->GetLength()) >= widths[line]) {
            SdpLogError("GetConnectionParams: line %d oversize\n", line + 1);
            return 0;
        }
    }
    CopyToField(connection->szMediaType, m_mediaType.GetText(), m_mediaType.GetLength());
    CopyToField(connection->szConnectionAddress, m_connectionAddress.GetText(), m_connectionAddress.GetLength());
    CopyToField(connection->szTransport, m_transport.GetText(), m_transport.GetLength());
    connection->nAddressType = m_addressType;
    connection->nPort = m_port;
    connection->nDirection = m_direction;
    connection->bandwidths.AppendCopies(m_bandwidths);
    return 1;
}

// Works in two calls. With 3 formats and nFormatCount 0, the first call sets nFormatCount to 3 and
// returns 0; the caller then provides an array of 3 and calls again. On entry nFormatCount is the
// room in the array, on success the number copied: room for 8 comes back as 3.
int CSdpMedia::GetFormats(sLMMediaConnection* connection) const
{
    if (connection == nullptr)
        return 0;
    const int32_t count = GetFormatCount();
    if (connection->nFormatCount < count) {
        connection->nFormatCount = count;
        return 0;
    }
    int copied;
    if (IsAudio())
        copied = CopyFormatsOut(m_audioFormats, connection->pAudioFormats);
    else if (IsVideo())
        copied = CopyFormatsOut(m_videoFormats, connection->pVideoFormats);
    else
        copied = CopyFormatsOut(m_otherFormats, connection->pOtherFormats);
    // With enough room stated but no array, nFormatCount is left alone, which tells this failure
    // apart from the one for lack of room.
    if (copied == 0)
        return 0;
    connection->nFormatCount = count;
    return 1;
}

// Parsed lists run from the last SDP item to the first, so copying them reversed hands the caller
// the order of the SDP text. The lists are given out for audio alone, the negotiation flag for
// every media type.
int CSdpMedia::GetSecurityParams(sLMMediaConnection* connection) const
{
    if (connection == nullptr)
        return 0;
    if (IsAudio()) {
        connection->transportCaps.AppendCopiesReversed(m_transportCaps);
        connection->cryptoAttributes.AppendCopiesReversed(m_cryptoAttributes);
        connection->capConfigs.AppendCopiesReversed(m_capConfigs);
    }
    connection->bNegotiation = m_negotiation;
    return 1;
}

} // namespace ZHSIP
