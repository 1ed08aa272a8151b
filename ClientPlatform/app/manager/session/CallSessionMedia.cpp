// Stub definitions so that the library links until the media negotiation
// of the call session is written here.
#include "manager/session/CallSession.h"

namespace Control {

int32_t CCallSession::ReserveMedia() { return 0; }
void CCallSession::PrepareMediaCapabilities(const Utils::CMediaSession&) {}
void CCallSession::PrepareInitialMediaCaps(bool, int32_t, bool, bool) {}
void CCallSession::SetMediaBandwidth(Utils::CMediaSession&) {}
int32_t CCallSession::StartMedia() { return 0; }
int32_t CCallSession::EndMedia(bool) { return 0; }
void CCallSession::EndTone(int32_t) {}
void CCallSession::StopRingbackTone() {}
int32_t CCallSession::ProcessRemoteMediaInformation(const Utils::CArray<Utils::CBaseMediaConnection*>&,
                                                    const Msg::CSignalSessionEvent&, int32_t)
{
    return 0;
}
void CCallSession::ProcessRemoteConnectionInformation(const Utils::CArray<Utils::CBaseMediaConnection*>&, int32_t) {}
void CCallSession::ProcessRemoteBandwidthInformation(int32_t, const Utils::CArray<Utils::CBaseMediaConnection*>&) {}
int32_t CCallSession::UpdateLocalPayloadInformation(Utils::CMediaSession&, int32_t) { return 0; }
int32_t CCallSession::MediaAccept() { return 0; }
int32_t CCallSession::MediaQuery() { return 0; }
int32_t CCallSession::RenegotiateMedia(int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t CCallSession::ProcessRemoteAckEvent(const Msg::CSignalRemoteConnectAckEvent&) { return 0; }
int32_t CCallSession::ProcessRemoteMediaChangeEvent(const Msg::CSignalRemoteMediaChangeEvent&) { return 0; }
int32_t CCallSession::ProcessRemoteMediaOfferEvent(const Msg::CSignalRemoteMediaOfferEvent&) { return 0; }
int32_t CCallSession::ProcessRemoteMediaQueryEvent(const Msg::CSignalRemoteMediaQueryEvent&) { return 0; }
bool CCallSession::IsRetryRtp() { return false; }
Utils::CBaseMediaConnection* CCallSession::GetAudioConnection() const { return nullptr; }
Utils::CBaseMediaConnection* CCallSession::GetVideoConnection() const { return nullptr; }
int32_t CCallSession::GetAudioCodec() const { return 0; }
void CCallSession::SetMediaConference(bool) {}

} // namespace Control
