#pragma once
// ExtAppAPI::CExternalAppCall: the interface's object for one call of the
// core. It keeps its own copy of the call's latest call-state record, answers
// from it, and turns the interface's call operations into requests posted on
// the bus (the session manager's thread carries them out; this object never
// touches the core's session objects).
#include "core/base/StringA.h"
#include "core/data/SessionRecords.h"

#include <memory>

namespace ExtAppAPI {

// The media state of the call's audio, as the media model names it
// (1 idle, 2 active, 3 muted).
enum eAudioMediaState : int { AUDIO_IDLE = 1, AUDIO_ACTIVE = 2, AUDIO_MUTED = 3 };

// Where a call's audio media state comes from; false when the call has no
// audio connection.
class IExtAppAudioState {
public:
    virtual bool GetAudioState(const CGenericCallSessionInformation& call, int& transmit, int& receive) = 0;
    virtual ~IExtAppAudioState() = default;
};

// "send_receive", "receive_only", "send_only" or "inactive".
const char* AudioDirectionText(int transmit, int receive);
// Parameter 1 (SignalingProtocolAllocation); 2 (logged) when it cannot be
// read.
int32_t SignalingAllocation();
// The audio states the session managers publish (Control::CAudioStateBoard);
// in H.323 mode the station's H.245 side's.
std::shared_ptr<IExtAppAudioState> MakeSessionAudioState();

class CExternalAppCall : public std::enable_shared_from_this<CExternalAppCall> {
public:
    using RecordPtr = std::shared_ptr<CGenericCallSessionInformation>;

    // `record` may be empty; `audio` may be null (every call then "inactive").
    CExternalAppCall(RecordPtr record, std::shared_ptr<IExtAppAudioState> audio = nullptr);
    virtual ~CExternalAppCall() = default;

    // Keeps the new record unless it equals the stored one in every field:
    // true when the stored record changed. An empty pointer changes nothing.
    bool SetSessionInformation(const RecordPtr& record);
    void SetSubject(const Utils::CStringA& subject) { m_subject = subject; }

    // Requests posted to every interested listener.
    void Accept();
    void Terminate();
    void Hold(bool hold);
    void Ignore();
    // Asks the session manager for the media action; nothing in H.323 mode.
    void Mute(bool mute);
    void PlayDTMF(const Utils::CStringA& digits);

    Utils::CStringA GetCallId() const;
    Utils::CStringA GetCallState() const;
    bool IsMuted() const { return m_record && m_record->Muted; }
    bool IsRemote() const { return m_record && m_record->Remote; }
    bool IsRemoteIdentityPrivacy() const { return m_record && m_record->PrivacyIdSet; }
    Utils::CStringA GetRemotePartyName() const;
    Utils::CStringA GetRemotePartyNumber() const;
    const Utils::CStringA& GetSubject() const { return m_subject; }
    Utils::CStringA GetVideoDirection() const { return "inactive"; }
    Utils::CStringA GetAudioDirection() const;
    Utils::CStringA GetKXZName() const;
    Utils::CStringA GetXKLD() const;
    Utils::CStringA GetInKXZTime() const;
    Utils::CStringA GetCollectedDigits() const;
    Utils::CStringA GetZUOPUserData() const;

private:
    // False (logged) without a record.
    bool HasRecord() const;
    bool InConference() const { return m_record->conferenceId != -1; }
    // Posts the conference's request for a conference call, else the
    // session's.
    template <class ConferenceRequest, class SessionRequest>
    void PostForCall() const;
    Utils::CStringA Utf8(Utils::CStringW CGenericCallSessionInformation::*text) const;
    Utils::CStringA Uui(Utils::CStringW CUserToUserInformation::*text) const;

    Utils::CStringA m_subject;
    RecordPtr m_record;
    std::shared_ptr<IExtAppAudioState> m_audio;
};

using CallPtr = std::shared_ptr<CExternalAppCall>;

} // namespace ExtAppAPI
