#pragma once
// A call session on fakes: a signal interface that records what the session
// asks of the network (with the arguments call-session tests read), a media
// manager fake, a session helper that hands both out, and an observer that
// records every callback as one line of text. Tests build sessions with
// MakeOutgoing / MakeIncoming and read `si`, `media` and `observer`.
#include "SessionTestKit.h"

#include "FakeMediaManager.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionObserver.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "core/base/TextConversion.h"
#include "message/SignalSessionEvents.h"

#include <memory>
#include <string>
#include <vector>

// The signal interface with the call operations' arguments kept.
class CCallSessionSignalInterface : public CFakeSignalInterface {
public:
    struct SStartCall {
        CStringW remoteUser;
        int32_t lineId = -1;
        bool partOfConference = false;
        int32_t useLineId = 0;
        bool anonymous = false;
        CStringW requestHeaders;
        CStringW requestValue;
        int32_t adjunctOrigination = 0;
    };
    struct SReserveAppearance {
        int32_t lineAppearanceId = -1;
        CStringW owner;
        int32_t lineId = -1;
        int32_t expiry = 0;
        CStringW requestHeaders;
        CStringW requestValue;
    };
    struct SAnswer {
        int32_t lineId = -1;
        bool anonymous = false;
        int32_t lineIdParam = 0;
        CStringW responseId;
        CStringW replacesCallId; // the Replaces form only
    };

    // The line StartSession hands out.
    int32_t nextLine = 7;
    std::vector<SStartCall> startedCalls;
    std::vector<SReserveAppearance> reservedAppearances;
    std::vector<int32_t> cancelledReservations;
    std::vector<SAnswer> answers_;
    // True for a ringing indication that carried the media description.
    std::vector<bool> ringingWithMedia;

    int32_t StartSession(bool anonymous) override
    {
        CFakeSignalInterface::StartSession(anonymous);
        return nextLine;
    }
    int32_t StartCallSession(const CStringW& remoteUser, int32_t sessionId, int32_t bandwidth,
                             Utils::CMediaSession* mediaSession, bool partOfConference, int32_t useLineId,
                             int32_t privacy, int32_t answerModeAuto, bool anonymous, const CStringW& requestHeaders,
                             const CStringW& requestValue, int32_t adjunctOrigination) override
    {
        startedCalls.push_back({remoteUser, sessionId, partOfConference, useLineId, anonymous, requestHeaders,
                                requestValue, adjunctOrigination});
        return CFakeSignalInterface::StartCallSession(remoteUser, sessionId, bandwidth, mediaSession,
                                                      partOfConference, useLineId, privacy, answerModeAuto,
                                                      anonymous, requestHeaders, requestValue, adjunctOrigination);
    }
    int32_t ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri, int32_t requestingSessionId,
                                  int32_t expiry, const CStringW& requestHeaders, const CStringW& requestValue) override
    {
        reservedAppearances.push_back(
            {lineAppearanceId, ownerUri, requestingSessionId, expiry, requestHeaders, requestValue});
        return CFakeSignalInterface::ReserveLineAppearance(lineAppearanceId, ownerUri, requestingSessionId, expiry,
                                                           requestHeaders, requestValue);
    }
    int32_t CancelLineReservation(int32_t requestingSessionId) override
    {
        cancelledReservations.push_back(requestingSessionId);
        return CFakeSignalInterface::CancelLineReservation(requestingSessionId);
    }
    int32_t AnswerCallSession(int32_t sessionId, int32_t bandwidth, Utils::CMediaSession* mediaSession,
                              bool anonymous, int32_t lineIdParam, const CStringW& responseId) override
    {
        answers_.push_back({sessionId, anonymous, lineIdParam, responseId, CStringW()});
        return CFakeSignalInterface::AnswerCallSession(sessionId, bandwidth, mediaSession, anonymous, lineIdParam,
                                                       responseId);
    }
    int32_t AnswerCallSession(const CStringW& requestUri, const CStringW& toUri, int32_t sessionId,
                              const CStringW& replacesCallId, const CStringW& replacesFromTag,
                              const CStringW& replacesToTag, int32_t lineAppearanceId, const CStringW& ownerUri,
                              int32_t bandwidth, Utils::CMediaSession* mediaSession) override
    {
        answers_.push_back({sessionId, false, 0, CStringW(), replacesCallId});
        return CFakeSignalInterface::AnswerCallSession(requestUri, toUri, sessionId, replacesCallId,
                                                       replacesFromTag, replacesToTag, lineAppearanceId, ownerUri,
                                                       bandwidth, mediaSession);
    }
    int32_t CallRinging(int32_t sessionId, Utils::CMediaSession* mediaSession) override
    {
        ringingWithMedia.push_back(true);
        return CFakeSignalInterface::CallRinging(sessionId, mediaSession);
    }
    int32_t CallRinging(int32_t sessionId) override
    {
        ringingWithMedia.push_back(false);
        return CFakeSignalInterface::CallRinging(sessionId);
    }
};

// Records each observer callback as "Name(args)".
class CRecordingSessionObserver : public Control::ISessionObserver {
public:
    std::vector<std::string> events;

    bool Saw(const std::string& line) const
    {
        for (const std::string& event : events)
            if (event == line)
                return true;
        return false;
    }

    void SessionEstablished(Control::CBaseSession*) override { events.emplace_back("SessionEstablished"); }
    void SessionCreated(Control::CBaseSession*) override { events.emplace_back("SessionCreated"); }
    void SessionFailed(Control::CBaseSession*, int32_t reason, bool tonePlaying) override
    {
        events.push_back("SessionFailed(" + std::to_string(reason) + "," + std::to_string(tonePlaying) + ")");
    }
    void SessionDelivered(Control::CBaseSession*) override { events.emplace_back("SessionDelivered"); }
    void SessionUpdated(Control::CBaseSession*, bool, bool) override { events.emplace_back("SessionUpdated"); }
    void SessionHeld(Control::CBaseSession*) override { events.emplace_back("SessionHeld"); }
    void SessionResumed(Control::CBaseSession*) override { events.emplace_back("SessionResumed"); }
    void SessionEnded(Control::CBaseSession*, bool locally, bool) override
    {
        events.push_back("SessionEnded(" + std::to_string(locally) + ")");
    }
    void SessionRemoved(Control::CBaseSession*) override { events.emplace_back("SessionRemoved"); }
    void SessionTransferred(Control::CBaseSession*, int32_t code) override
    {
        events.push_back("SessionTransferred(" + std::to_string(code) + ")");
    }
    void FeatureInvocationResult(Control::CBaseSession*, const Utils::CStringW& name, const Utils::CStringW& value,
                                 int32_t status) override
    {
        events.push_back(std::string("FeatureInvocationResult(") + Utils::WideToUtf8(name).c_str() + "," + Utils::WideToUtf8(value).c_str() + "," +
                         std::to_string(status) + ")");
    }
    void FeatureStateUpdate(Control::CBaseSession*, const Utils::CStringW& name,
                            const Utils::CStringW& value) override
    {
        events.push_back(std::string("FeatureStateUpdate(") + Utils::WideToUtf8(name).c_str() + "," + Utils::WideToUtf8(value).c_str() + ")");
    }
};

// What a session asks its manager: the fakes above.
class CCallSessionHelper : public Control::ISessionHelper {
public:
    CCallSessionHelper(ISignalInterface* signalInterface, Media::IMediaManager* mediaManager)
        : m_signalInterface(signalInterface), m_mediaManager(mediaManager)
    {
    }
    ISignalInterface* GetSignalInterface() override { return m_signalInterface; }
    Media::IMediaManager* GetMediaManager() override { return m_mediaManager; }

private:
    ISignalInterface* m_signalInterface;
    Media::IMediaManager* m_mediaManager;
};

class CCallSessionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        Control::CBaseSession::ResetSessionIdCounter(1);
    }

    // An outgoing call to the address on call appearance `lineAppearance`.
    std::unique_ptr<Control::CCallSession> MakeOutgoing(const wchar_t* destination = L"sip:2002@example.test",
                                                        int32_t lineAppearance = 1)
    {
        return std::make_unique<Control::CCallSession>(&observer, &helper, Utils::CStringW(destination),
                                                       Utils::CStringW(destination), Utils::CStringW(L"Bob"),
                                                       lineAppearance, Utils::CStringW(), Control::CCallSession::kMediaAudio,
                                                       -1, false);
    }

    // An incoming call on UA line 9 from sip:3003@example.test.
    static Msg::CSignalIncomingCallEvent IncomingEvent()
    {
        Msg::CSignalIncomingCallEvent event;
        event.lineNumber = 9;
        event.from = L"sip:3003@example.test";
        event.fromDisplayText = L"Carol";
        event.to = L"2001@example.test";
        event.zqLineID = 2;
        return event;
    }
    std::unique_ptr<Control::CCallSession> MakeIncoming(const Msg::CSignalIncomingCallEvent& event = IncomingEvent())
    {
        return std::make_unique<Control::CCallSession>(&observer, &helper, event, false,
                                                       Control::CCallSession::kMediaAudio);
    }

    CCallSessionSignalInterface si;
    CFakeMediaManager media;
    CCallSessionHelper helper{&si, &media};
    CRecordingSessionObserver observer;
};
