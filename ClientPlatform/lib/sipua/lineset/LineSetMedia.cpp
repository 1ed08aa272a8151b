// CLineSet: the media of a line as the layer above reads it: the session
// bandwidth attributes and the media connections of its SDP offer and answer.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/sdp/Sdp.h"

#include <cstring>

namespace ZHSIP {

namespace {

// The far end's description of the line: the offer when the far end made
// it, else the answer.
CSdp& RemoteSdp(SessionCtxt& line)
{
    return line.mOfferFromRemote == 1 ? line.mOfferSdp : line.mAnswerSdp;
}

// The media's connection address and port into the record; false when the
// address does not fit.
bool CopyConnectionAddress(const CSdpMedia& media, sLMMediaConnection& out)
{
    const int32_t length = media.m_connectionAddress.GetLength();
    if (length >= kConnectionAddressSize)
        return false;
    std::memcpy(out.szConnectionAddress, media.m_connectionAddress.GetText(), static_cast<size_t>(length) + 1);
    out.nPort = media.m_port;
    return true;
}

} // namespace

uint32_t CLineSet::SetSessionBandwidthAttrs(int32_t lineId, const COwnedList<Utils::CStringW>* attributes)
{
    if (attributes == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::SetSessionBandwidthAttrs() - Error Input variable pBandAttrs is null");
        return LineSetFailure(kLineManagerError);
    }
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    line->mBandwidthAttributes = *attributes;
    return kSuccessCode;
}

uint32_t CLineSet::GetSessionBandwidthAttrs(int32_t lineId, int32_t mediaRetrieval, COwnedList<Utils::CStringW>* out)
{
    if (out == nullptr)
        return LineSetFailure(kLineManagerError);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    *out = mediaRetrieval == kMediaRetrievalAnswer ? RemoteSdp(*line).m_bandwidths : line->mOfferSdp.m_bandwidths;
    return kSuccessCode;
}

uint32_t CLineSet::GetMediaConnection(int32_t lineId, int32_t mediaIndex, sLMMediaConnection* out,
                                      int32_t mediaRetrieval)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::GetMediaConnection (w/ media retrieval flag)\n");
    if (out == nullptr)
        return LineSetFailure(kLineManagerError);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);

    CSdpMedia* media = nullptr;
    CSdpMedia* addressMedia = nullptr;
    if (mediaRetrieval == kMediaRetrievalAnswer) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::GetMediaConnection (w/ media retrieval flag) - retrieving SDPAnswer\n");
        media = line->mAnswerSdp.GetMedia(mediaIndex);
        addressMedia = line->mOfferFromRemote == 1 ? line->mOfferSdp.GetMedia(mediaIndex) : media;
    } else {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::GetMediaConnection - line state is not CONNECTED - retrieving SDPOffer\n");
        media = line->mOfferSdp.GetMedia(mediaIndex);
        addressMedia = media;
    }
    if (media == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GetMediaConnection - could not find media connection data\n");
        return LineSetFailure(kInvalidMediaParameters);
    }
    if (media->GetConnectionParams(out) == 0)
        return LineSetFailure(kInsufficientMemory);
    if (media->GetFormats(out) == 0)
        return LineSetFailure(kInvalidMediaParameters);
    // The far end's SRTP keys and capability negotiation.
    if (media->GetSecurityParams(out) == 0)
        return LineSetFailure(kInvalidMediaParameters);
    if (addressMedia != nullptr && !CopyConnectionAddress(*addressMedia, *out))
        return LineSetFailure(kInvalidMediaParameters);
    return kSuccessCode;
}

} // namespace ZHSIP
