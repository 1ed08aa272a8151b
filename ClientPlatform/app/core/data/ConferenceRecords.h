#pragma once
// Records of conferences: a conference with its settings, one participant,
// and a conference resource of the conference server.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/data/FieldSerializable.h"
#include "core/data/Optional.h"
#include "core/data/RecordEnumerations.h"

#include <cstdint>

// A conference. Every field but the URI is written only when present.
class CConference : public Data::CFieldSerializable<CConference> {
public:
    CConference() : CFieldSerializable(L"Conference") {}
    QELTO_RECORD_COPY_MEMBERS(CConference)

    Utils::CStringW conferenceURI;
    Utils::COptional<Utils::CStringW> conferenceBridgeId;
    Utils::COptional<Utils::CStringW> BridgeConferenceId;
    Utils::COptional<Utils::CStringW> conferenceName;
    Utils::COptional<Utils::CStringW> conferenceAccountCode;
    Utils::COptional<Utils::CStringW> conferenceDateStarted;
    Utils::COptional<Utils::CStringW> conferenceBillingCode;
    Utils::COptional<Utils::CStringW> conferenceParticipantCode;
    Utils::COptional<int32_t> conferenceParticipantCount{-1};
    Utils::COptional<int32_t> maxNumParticipantsAllowed{-1};
    Utils::COptional<bool> maxNumParticipantsReached;
    Utils::CArray<Utils::CStringW> participantIds;
    Utils::COptional<Utils::CStringW> conferenceModeratorCode;
    Utils::COptional<bool> conferenceMuted;
    Utils::COptional<bool> conferenceMusicOn;
    Utils::COptional<bool> conferenceLectureOn;
    Utils::COptional<bool> conferenceLocked;
    Utils::COptional<bool> conferenceContinueAfterModeratorHangup;
    Utils::COptional<bool> conferenceVideoDisabled;
    Utils::COptional<bool> conferenceEntryExitTonesOn;
    Utils::COptional<bool> conferenceOperatorHangup;
    Utils::COptional<bool> conferenceSecure;
    Utils::COptional<Utils::CStringW> startTime;
    // How the session manager describes a conference it reports.
    Utils::COptional<int32_t> conferenceType;         // etCONFERENCE_TYPE
    Utils::COptional<int32_t> conferenceAdvancedType; // etCONFERENCE_ADVANCED_TYPE
    Utils::COptional<int32_t> lineAppearanceId{-1};
    Utils::COptional<Utils::CStringW> lineAppearanceOwner;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"conferenceURI", conferenceURI);
        f.Field(L"conferenceBridgeId", conferenceBridgeId);
        f.Field(L"BridgeConferenceId", BridgeConferenceId);
        f.Field(L"conferenceName", conferenceName);
        f.Field(L"conferenceAccountCode", conferenceAccountCode);
        f.Field(L"conferenceDateStarted", conferenceDateStarted);
        f.Field(L"conferenceBillingCode", conferenceBillingCode);
        f.Field(L"conferenceParticipantCode", conferenceParticipantCode);
        f.Field(L"conferenceParticipantCount", conferenceParticipantCount);
        f.Field(L"maxNumParticipantsAllowed", maxNumParticipantsAllowed);
        f.Field(L"maxNumParticipantsReached", maxNumParticipantsReached);
        f.Repeated(L"participantIds", participantIds);
        f.Field(L"conferenceModeratorCode", conferenceModeratorCode);
        f.Field(L"conferenceMuted", conferenceMuted);
        f.Field(L"conferenceMusicOn", conferenceMusicOn);
        f.Field(L"conferenceLectureOn", conferenceLectureOn);
        f.Field(L"conferenceLocked", conferenceLocked);
        f.Field(L"conferenceContinueAfterModeratorHangup", conferenceContinueAfterModeratorHangup);
        f.Field(L"conferenceVideoDisabled", conferenceVideoDisabled);
        f.Field(L"conferenceEntryExitTonesOn", conferenceEntryExitTonesOn);
        f.Field(L"conferenceOperatorHangup", conferenceOperatorHangup);
        f.Field(L"conferenceSecure", conferenceSecure);
        f.Field(L"startTime", startTime);
        f.Enum(L"conferenceType", conferenceType, Data::Enums::ConferenceType);
        f.Enum(L"conferenceAdvancedType", conferenceAdvancedType, Data::Enums::ConferenceAdvancedType);
        f.Field(L"lineAppearanceId", lineAppearanceId);
        f.Field(L"lineAppearanceOwner", lineAppearanceOwner);
    }
};

// One participant of a conference. Every field but the local-user flag is
// written only when present.
class CConferenceParticipant : public Data::CFieldSerializable<CConferenceParticipant> {
public:
    CConferenceParticipant() : CFieldSerializable(L"ConferenceParticipant") {}
    QELTO_RECORD_COPY_MEMBERS(CConferenceParticipant)

    Utils::COptional<Utils::CStringW> conferenceURI;
    Utils::COptional<Utils::CStringW> conferenceBridgeId;
    Utils::COptional<Utils::CStringW> participantId;
    Utils::COptional<Utils::CStringW> participantUserId;
    Utils::COptional<Utils::CStringW> participantName;
    Utils::COptional<Utils::CStringW> participantAddress;
    Utils::COptional<Utils::CStringW> participantDNIS;
    Utils::COptional<Utils::CStringW> participantCompany;
    Utils::COptional<Utils::CStringW> participantEntryDate;
    Utils::COptional<Utils::CStringW> participantDialedNumber;
    Utils::COptional<bool> participantModerator;
    bool localUser = false;
    Utils::COptional<bool> participantMuted;
    Utils::COptional<bool> participantOnHold;
    Utils::COptional<bool> participantHasVideo;
    Utils::COptional<int32_t> participantVideoId{-1};
    Utils::COptional<int32_t> participantAudioId{-1};

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"conferenceURI", conferenceURI);
        f.Field(L"conferenceBridgeId", conferenceBridgeId);
        f.Field(L"participantId", participantId);
        f.Field(L"participantUserId", participantUserId);
        f.Field(L"participantName", participantName);
        f.Field(L"participantAddress", participantAddress);
        f.Field(L"participantDNIS", participantDNIS);
        f.Field(L"participantCompany", participantCompany);
        f.Field(L"participantEntryDate", participantEntryDate);
        f.Field(L"participantDialedNumber", participantDialedNumber);
        f.Field(L"participantModerator", participantModerator);
        f.Field(L"localUser", localUser);
        f.Field(L"participantMuted", participantMuted);
        f.Field(L"participantOnHold", participantOnHold);
        f.Field(L"participantHasVideo", participantHasVideo);
        f.Field(L"participantVideoId", participantVideoId);
        f.Field(L"participantAudioId", participantAudioId);
    }
};

// A conference resource of the conference server. The pass codes are
// secrets: documents holding them are logged through the log form only.
class CConferenceResource : public Data::CFieldSerializable<CConferenceResource> {
public:
    CConferenceResource() : CFieldSerializable(L"ConferenceResource") {}
    QELTO_RECORD_COPY_MEMBERS(CConferenceResource)

    Utils::CStringW resourceID;
    Utils::CStringW moderatorConferenceURI;
    Utils::CStringW participantConferenceURI;
    Utils::CStringW moderatorPassword;
    Utils::CStringW participantPassword;
    Utils::COptional<Utils::CStringW> audioID;
    Utils::COptional<Utils::CStringW> videoID;
    int32_t state = 2;  // ConferenceResourceState, "idle"
    int32_t dialogIdentifier = -1;

    template <class F>
    void Fields(F& f)
    {
        f.Field(L"resourceID", resourceID);
        f.Field(L"moderatorConferenceURI", moderatorConferenceURI);
        f.Field(L"participantConferenceURI", participantConferenceURI);
        f.Field(L"moderatorPassword", moderatorPassword);
        f.Field(L"participantPassword", participantPassword);
        f.Field(L"audioID", audioID);
        f.Field(L"videoID", videoID);
        f.Enum(L"state", state, Data::Enums::ConferenceResourceState);
        f.Field(L"dialogIdentifier", dialogIdentifier);
    }
};

// The records above; their field code, copies and destructors are compiled once, in ConferenceRecords.cpp.
#define QELTO_CONFERENCE_RECORDS(X) \
    X(CConference) \
    X(CConferenceParticipant) \
    X(CConferenceResource)
QELTO_CONFERENCE_RECORDS(QELTO_EXTERN_RECORD_CODE)
