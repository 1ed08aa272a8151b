/*
 * Test doubles whose public fields serve as both script and record: a test sets results before the
 * manager calls in and reads the vectors afterwards. In the conference fake, operations such as
 * Hold or Rename run through Note, which logs the name and returns the shared result, while joins
 * and drops have results and logs of their own. The factory gives away one prepared conference per
 * creation, so a test has to refill it, and that conference can in turn own the call it took over.
 * LoopbackSessionPorts plugs the dial plan, factory and CCMP fakes into a set of manager ports.
 */
#pragma once
// Fakes of the session manager's neighbours that other subsystems build:
// the digit collector, conferences with their factory, the CCMP adaptor,
// the conference resource pool, the telecommuter session, the sleeper and
// the random source. Each notes its calls in `calls` and answers what the
// test sets.
#include "manager/config/ResultCodes.h"
#include "core/base/HostAddress.h"
#include "core/data/ConferenceRecords.h"
#include "core/data/DialingRecords.h"
#include "manager/message/BaseMessage.h"
#include "manager/session/CallSession.h"
#include "manager/session/SessionManager.h"
#include "manager/session/SessionNeighbours.h"
#include "manager/session/SessionTiming.h"
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/SignalBaseEvent.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CFakeDialPlanManager : public Control::IDialPlanManager {
public:
    // Kept but not called by the fake. A test that wants the manager to hear of a dialed number or
    // a timeout has to call the observer itself.
    Control::IDialPlanManagerObserver* observer = nullptr;
    bool initializeResult = true;
    bool offHook = false;
    bool qelto = false;
    int listenerId = -1;
    // Both timeouts start at -1, which tells a value the manager passed from one it did not pass.
    int32_t noDigitsSeconds = -1;
    int32_t interDigitSeconds = -1;
    Utils::CArray<Utils::CStringW> dialPlan;
    std::vector<std::string> calls;
    std::vector<int32_t> digits;

    void SetObserver(Control::IDialPlanManagerObserver* newObserver) override { observer = newObserver; }
    // The arguments are stored whatever the outcome, so a test with initializeResult set to false
    // can still check what the manager asked for.
    bool Initialize(int listener, int32_t noDigits, int32_t interDigit) override
    {
        calls.emplace_back("Initialize");
        listenerId = listener;
        noDigitsSeconds = noDigits;
        interDigitSeconds = interDigit;
        return initializeResult;
    }
    // Overwrites the value from Initialize, so noDigitsSeconds shows the latest timeout; the
    // entries in calls tell which of the two set it.
    void SetNoDigitsTimeout(int32_t seconds) override
    {
        calls.emplace_back("SetNoDigitsTimeout");
        noDigitsSeconds = seconds;
    }
    void OnNoDigitsTimeout() override { calls.emplace_back("OnNoDigitsTimeout"); }
    void OnInterDigitTimeout() override { calls.emplace_back("OnInterDigitTimeout"); }
    // The environment flag and the dial plan are stored without an entry in calls, so a check of
    // the exact call sequence does not see them.
    void SetQeltoEnvironment(bool value) override { qelto = value; }
    void SetDialPlan(const Utils::CArray<Utils::CStringW>& entries) override { dialPlan = entries; }
    void GoOffHook() override
    {
        calls.emplace_back("GoOffHook");
        offHook = true;
    }
    void GoOnHook() override
    {
        calls.emplace_back("GoOnHook");
        offHook = false;
    }
    bool IsOffHook() const override { return offHook; }
    // The text is dropped: a test can see that a string was dialed but not which one, and
    // dialedDigits does not change.
    void DialString(const Utils::CStringW&) override { calls.emplace_back("DialString"); }
    void OnDigitReleased(int32_t digit) override { digits.push_back(digit); }
    // Just noted. Unlike End, it leaves the hook state alone, and digits and dialedDigits keep
    // their contents too.
    void Reset() override { calls.emplace_back("Reset"); }
    void End() override
    {
        calls.emplace_back("End");
        offHook = false;
    }

    // --- smin: the digits collected so far, as the test sets them ---
    Utils::CStringW dialedDigits;
    // Not derived from the keys recorded in digits: releasing 5 adds to digits, while this stays
    // as the test set it.
    Utils::CStringW GetDialedDigits() const override { return dialedDigits; }
    // --- end of smin's block ---

    // --- the session events' block ---
    bool collectedDigits = false;
    // Independent of dialedDigits, so a test that needs a consistent collector has to set both
    // fields.
    bool HasCollectedDigits() const override { return collectedDigits; }
};

// The base form fakes a conference of no particular kind; the kinds
// (advanced, KW, ZTL) are fakes over their own base.
template <class Base = Control::CBaseConferenceSession>
class CFakeConferenceSessionOf : public Base {
public:
    int32_t conferenceId = 0;
    // Changes only through SetConferenceState or the test. Hold, Unhold and End are noted but do
    // not move it, so after a Hold the fake still reports its former state.
    int32_t state = 9;
    ISignalInterface* signalInterface = nullptr;
    std::vector<int32_t> lines;
    Control::CCallSessionBase* host = nullptr;
    int32_t lineAppearanceId = -1;
    Utils::CStringW lineAppearanceOwner;
    bool preserved = false;
    bool audioSecure = false;
    // One answer shared by the operations that go through Note: with 2 set here, Start, Hold,
    // Unhold and End return 2 alike. Change it between steps to script different outcomes.
    int32_t result = 0;
    std::vector<std::string> calls;
    std::vector<int> eventTypes; // type ids of the signal events it got
    // Runs inside OnSignalingEvent when set.
    std::function<void()> onEvent;

    int32_t GetConferenceId() const override { return conferenceId; }
    Utils::CStringW GetConferenceURI() const override { return uri; }
    int32_t GetConferenceState() const override { return state; }
    ISignalInterface* GetSignalInterface() const override { return signalInterface; }
    bool HasLine(int32_t line) const override
    {
        for (int32_t own : lines)
            if (own == line)
                return true;
        return false;
    }
    Control::CCallSessionBase* GetHostCallSession() const override { return host; }
    // Answers null for any appearance, so a lookup by line appearance finds no call in this fake.
    Control::CCallSessionBase* GetSessionForLineAppearance(int32_t, const Utils::CStringW&) const override
    {
        return nullptr;
    }
    int32_t Start(const Utils::CHostAddress&) override { return Note("Start"); }
    int32_t End(int32_t) override { return Note("End"); }
    int32_t Hold(int32_t) override { return Note("Hold"); }
    int32_t Unhold() override { return Note("Unhold"); }
    void SetConferenceState(int32_t newState) override { state = newState; }
    // Reads legs, which the test fills. JoinParticipant does not add to it, so a call that was
    // joined is not a participant until the test says so.
    bool HasParticipant(int32_t sessionId) const override
    {
        for (int32_t leg : legs)
            if (leg == sessionId)
                return true;
        return false;
    }
    // Noted without erasing the leg, so HasParticipant keeps answering true for it afterwards. The
    // value Note returns has no use here.
    void RemoveConferenceLeg(int32_t) override { Note("RemoveConferenceLeg"); }
    int32_t GetLineAppearanceId() const override { return lineAppearanceId; }
    Utils::CStringW GetLineAppearanceOwner() const override { return lineAppearanceOwner; }
    bool IsCallPreserved() const override { return preserved; }
    void SetCallPreserved(bool value) override { preserved = value; }
    bool IsAudioSecure() const override { return audioSecure; }
    Utils::CBaseMediaConnection* GetAudioConnection() override { return nullptr; }
    void SignalingLinkFailed() override { Note("SignalingLinkFailed"); }
    void SignalingLinkRecovered() override { Note("SignalingLinkRecovered"); }
    // The type is recorded before the hook runs, so code in onEvent already finds the event in
    // eventTypes. The event itself is not kept.
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override
    {
        eventTypes.push_back(event.typeId);
        if (onEvent)
            onEvent();
    }

    // --- outgoing calls' block ---
    // What AddParticipant hands out (the caller owns it) with `result`.
    Control::CCallSession* participant = nullptr;
    int32_t resumeSessionId = -1;
    int32_t resumeConferenceId = -1;
    std::vector<int> queuedTypes;
    // A kind on a conference server makes no leg call of its own (5).
    bool dialsOut = false;
    // The out parameter is cleared first, so it is null on the failing paths. With result 0 the
    // caller gets participant; with result 2 it gets null and the 2, and the address is recorded
    // in both cases. With dialsOut set, the call is noted but no address is recorded.
    int32_t AddParticipant(const Utils::CStringW& remoteURL, const Utils::CStringW&,
                           Control::CCallSession*& session) override
    {
        session = nullptr;
        if (dialsOut) {
            Note("AddParticipant");
            return Config::kResultMethodNotSupported;
        }
        // participant is not cleared when it is handed out, and the caller owns it from then on,
        // so a test has to set a new one before another successful call.
        session = result == 0 ? participant : nullptr;
        legAddresses.push_back(remoteURL);
        return Note("AddParticipant");
    }
    std::vector<Utils::CStringW> legAddresses; // the leg calls' addresses AddParticipant got
    void SetResumeSessionId(int32_t id) override { resumeSessionId = id; }
    void SetResumeConferenceId(int32_t id) override { resumeConferenceId = id; }
    // Keeps the type id and not the request. TakePendingRequest does not give these back; it hands
    // out what the test put into kept.
    void QueuePendingRequest(const Msg::CBaseMessage& request) override { queuedTypes.push_back(request.typeId); }

    // --- the session events' block ---
    std::vector<int32_t> failedJoinLines;
    void JoinFailed(int32_t uaLineId) override { failedJoinLines.push_back(uaLineId); }

    // --- the conference handling's block ---
    Utils::CStringW uri;
    std::vector<int32_t> legs; // session ids of its participants
    int32_t joinResult = 0;
    int32_t dropResult = 0;
    bool advanced = false;
    int32_t advancedType = -1;
    bool acceptsPromotion = true;
    std::vector<int32_t> joined; // session ids given to JoinParticipant
    std::vector<Utils::CStringW> droppedIds;
    std::vector<int32_t> droppedConnections;
    std::unique_ptr<Msg::CBaseMessage> kept;              // what TakePendingRequest hands out
    // Owning pointer: the call is destroyed together with this fake, so a call placed here must
    // not be owned by a session list at the same time.
    std::unique_ptr<Control::CCallSessionBase> focusCall; // a call it took over
    std::vector<Utils::CStringW> records;                 // conference URIs of the records it took

    int32_t JoinParticipant(Control::CCallSession*, int32_t) override;
    // The two DropParticipant overloads share dropResult but log into separate vectors, which
    // shows whether the caller dropped by id or by connection. Neither adds to calls or looks at
    // result.
    int32_t DropParticipant(const Utils::CStringW& participantId) override
    {
        droppedIds.push_back(participantId);
        return dropResult;
    }
    int32_t DropParticipant(int32_t connectionId) override
    {
        droppedConnections.push_back(connectionId);
        return dropResult;
    }
    // Moving out leaves kept null, so a second call gets nothing unless the test sets a new
    // request.
    std::unique_ptr<Msg::CBaseMessage> TakePendingRequest() override { return std::move(kept); }
    bool IsAdvanced() const override { return advanced; }
    int32_t GetAdvancedType() const override { return advancedType; }
    void EndOnServer() override { Note("EndOnServer"); }
    bool AcceptsPromotion() const override { return acceptsPromotion; }
    // Noted only: focusCall stays where it is, and this fake goes on owning the call.
    void GiveUpFocusCall() override { Note("GiveUpFocusCall"); }
    void SetConferenceRecord(const CConference& record) override { records.push_back(record.conferenceURI); }
    int32_t focusSessionId = -1;
    int32_t GetFocusSessionId() const override { return focusSessionId; }

    // --- the built-in handlers' block: each participant operation notes its
    // name and answers `result`; the readings are what the test sets ---
    int32_t startTime = 0;
    Utils::CArray<Utils::CStringW> participantIds;
    Utils::CArray<CConferenceParticipant> participants; // GetParticipantList
    std::vector<int32_t> digits;
    bool videoMuted = false;
    std::vector<Utils::CStringW> texts; // the ids, names and numbers the operations got
    std::vector<bool> flags;            // their flag arguments
    Control::CBaseConferenceSession* origin = nullptr;

    // Logged under a name of its own, so that calls tells it from the overload that creates a leg
    // call.
    int32_t AddParticipant(const Utils::CStringW& phoneNumber) override
    {
        return Take("AddParticipantByNumber", phoneNumber);
    }
    // The flag is recorded once for the whole list, then the ids one by one. An empty list still
    // leaves a flag and a name, but no texts.
    int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>& ids, bool mute) override
    {
        flags.push_back(mute);
        return TakeAll("MuteParticipants", ids);
    }
    int32_t HoldParticipant(const Utils::CStringW& id, bool hold) override
    {
        flags.push_back(hold);
        return Take("HoldParticipant", id);
    }
    // Keeps the address of the source conference for comparison. It is not owned, so it is good
    // only while that conference lives.
    int32_t MoveParticipants(Control::CBaseConferenceSession& from, const Utils::CArray<Utils::CStringW>& ids) override
    {
        origin = &from;
        return TakeAll("MoveParticipants", ids);
    }
    // Appends to the caller's list without clearing it, and does so even when result is a failure
    // code.
    int32_t GetParticipantList(Utils::CArray<CConferenceParticipant>& list) override
    {
        for (unsigned i = 0; i < participants.GetCount(); ++i)
            list.Add(*participants.GetAt(static_cast<int>(i)));
        return Note("GetParticipantList");
    }
    int32_t PromoteParticipant(const Utils::CStringW& id) override { return Take("PromoteParticipant", id); }
    int32_t DemoteModerator(const Utils::CStringW& id) override { return Take("DemoteModerator", id); }
    // Leaves two entries in texts, the id and then the name: renaming a to b adds a, b. Other
    // single-text operations add one, which matters when a test counts entries over several calls.
    int32_t RenameParticipant(const Utils::CStringW& id, const Utils::CStringW& name) override
    {
        texts.push_back(id);
        return Take("RenameParticipant", name);
    }
    int32_t Split(const Utils::CArray<Utils::CStringW>& ids) override { return TakeAll("Split", ids); }
    int32_t Merge(Control::CBaseConferenceSession& from) override
    {
        origin = &from;
        return Note("Merge");
    }
    int32_t Rename(const Utils::CStringW& name) override { return Take("Rename", name); }
    int32_t Mute(bool mute) override
    {
        flags.push_back(mute);
        return Note("Mute");
    }
    int32_t Secure(bool secure) override
    {
        flags.push_back(secure);
        return Note("Secure");
    }
    void OnEventDigitPressed(int32_t digit) override { digits.push_back(digit); }
    void MuteVideo() override { videoMuted = true; }
    int32_t GetStartTime() const override { return startTime; }
    Utils::CArray<Utils::CStringW> GetParticipantIds() const override { return participantIds; }
    int32_t SetLectureMode(bool on) override { return Attribute("SetLectureMode", on); }
    int32_t SetContinueAfterModeratorHangup(bool on) override
    {
        return Attribute("SetContinueAfterModeratorHangup", on);
    }
    int32_t SetLock(bool on) override { return Attribute("SetLock", on); }
    int32_t SetVideo(bool on) override { return Attribute("SetVideo", on); }
    int32_t SetEntryExitTones(bool on) override { return Attribute("SetEntryExitTones", on); }
    // Holds copies of the resources, so they can be read after the caller's own are gone. These
    // updates are not in calls.
    std::vector<CConferenceResource> updates;
    void UpdateConferenceData(const CConferenceResource& resource) override { updates.push_back(resource); }

protected:
    // The recording helpers are open to derived fakes, while Note is private. A derived fake
    // therefore logs an operation together with its argument.
    int32_t Take(const char* name, const Utils::CStringW& text)
    {
        texts.push_back(text);
        return Note(name);
    }
    // Flattens the list into texts, so two calls with lists of two ids leave four entries and two
    // names, with no mark where one list ends.
    int32_t TakeAll(const char* name, const Utils::CArray<Utils::CStringW>& list)
    {
        for (unsigned i = 0; i < list.GetCount(); ++i)
            texts.push_back(*list.GetAt(static_cast<int>(i)));
        return Note(name);
    }
    int32_t Attribute(const char* name, bool on)
    {
        flags.push_back(on);
        return Note(name);
    }

private:
    // The one place where calls grows and result is returned. An operation that bypasses it shows
    // up in a vector of its own and not in the order of calls.
    int32_t Note(const char* name)
    {
        calls.emplace_back(name);
        return result;
    }

    // ===== glue: digit release and media action =====
public:
    std::vector<int32_t> releasedDigits;
    std::vector<std::pair<int32_t, int32_t>> mediaActions; // action, media flags
    // Separate from result because the operation answers a bool: true is the default here, whereas
    // 0 is the numeric operations' default.
    bool mediaActionResult = true;
    void OnEventDigitReleased(int32_t digit) override { releasedDigits.push_back(digit); }
    bool ProcessMediaAction(int32_t action, int32_t mediaFlags) override
    {
        mediaActions.emplace_back(action, mediaFlags);
        return mediaActionResult;
    }
};

using CFakeConferenceSession = CFakeConferenceSessionOf<>;

// --- the built-in handlers' block: the conference kind told apart by type ---
class CFakeZTLConference : public CFakeConferenceSession, public Control::IZTLConferenceSession {
public:
    // Copies of the records passed to JoinNewParticipant. They are kept apart from joined, which
    // holds the session ids of calls joined through the base.
    std::vector<CConferenceParticipant> newParticipants;
    void JoinNewParticipant(const CConferenceParticipant& participant) override
    {
        newParticipants.push_back(participant);
    }
};
// --- end of the built-in handlers' block ---

class CFakeCCMPAdaptor : public Control::ICCMPAdaptor {
public:
    bool initializeResult = true;
    Utils::CStringW account;
    Utils::CStringW password;
    std::vector<int> eventTypes;

    // Records the account and the password before answering, so a failing initialization can still
    // be checked for what it was given.
    bool Initialize(const Utils::CStringW& user, const Utils::CStringW& secret) override
    {
        account = user;
        password = secret;
        return initializeResult;
    }
    void OnSignalEvent(const Msg::CSignalBaseEvent& event) override { eventTypes.push_back(event.typeId); }
};

class CFakeConferenceFactory : public Control::IConferenceFactory {
public:
    Control::ICCMPAdaptor* adaptor = nullptr;
    bool qelto = false;
    bool resourceAvailable = false;
    // Set by End, which leaves next and successor alone, so a conference that was not handed out
    // is destroyed with the factory.
    bool ended = false;
    // Handed out (and then owned by the caller) by CreateRedirectSuccessor.
    std::unique_ptr<CFakeConferenceSession> successor;

    void SetCCMPAdaptor(Control::ICCMPAdaptor* newAdaptor) override { adaptor = newAdaptor; }
    void SetQeltoEnvironment(bool value) override { qelto = value; }
    void SetConferenceResourceAvailable(bool available) override { resourceAvailable = available; }
    // Hands out the prepared successor once; release leaves the field null, so a second redirect
    // gets none.
    Control::CBaseConferenceSession* CreateRedirectSuccessor(Control::CBaseConferenceSession&,
                                                             const Msg::CSignalBaseEvent&) override
    {
        return successor.release();
    }
    void End() override { ended = true; }

    // --- the conference handling's block ---
    // Handed out (and then owned by the caller) by the builders below; a
    // builder without one answers none (CreateOutgoingConference answers
    // `outgoingResult`, or 1 without a conference).
    std::unique_ptr<CFakeConferenceSession> next;
    int32_t outgoingResult = 0;
    Utils::CStringW scheme;
    // Starts at -2 rather than -1, because -1 is itself a value the manager may pass. A field
    // still at -2 means that no builder taking it has run.
    int32_t lineAppearanceId = -2;
    int32_t currentConferenceId = -2;
    Control::CCallSession* call = nullptr;
    CConferenceResource resource;
    Utils::CStringW userIdentity;

    // The scheme and appearance are recorded before the conference is looked at, so they are there
    // on failure too. With a conference in next and outgoingResult 5, the caller gets both the
    // object and the 5, and owns the object despite the failure.
    int32_t CreateOutgoingConference(int32_t, int32_t appearance, Control::CBaseConferenceSession*& conference,
                                     const Utils::CStringW& prefix) override
    {
        lineAppearanceId = appearance;
        scheme = prefix;
        conference = next.release();
        return conference ? outgoingResult : 1;
    }
    // A promoted call leaves the call list when it had no conference: the
    // new conference then owns it.
    Control::CBaseConferenceSession* PromoteSessionToConference(Control::CCallSession* session,
                                                                const Msg::CSignalSessionEvent&,
                                                                const Utils::CStringW& prefix, int32_t appearance,
                                                                int32_t currentId) override;
    Control::CBaseConferenceSession* CreateKWConferenceSession(Control::ICCMPAdaptor*, Control::CCallSession* session,
                                                               const CConferenceResource& meetMe,
                                                               const Utils::CStringW&, const Utils::CStringW& prefix,
                                                               const Utils::CStringW& identity,
                                                               const Utils::CArray<CUserIdentity>&) override;
    Control::CBaseConferenceSession* CreateWJPConferenceSession(const CConference& record,
                                                                Control::CCallSession* activeCall) override
    {
        // The active call is just noted. Unlike the KW builder, this one does not pass its
        // ownership to the new conference.
        call = activeCall;
        // The address has to be set while next still holds the conference, since release empties
        // it. Without a prepared conference the result is null.
        if (next)
            next->uri = record.conferenceURI;
        return next.release();
    }

    // ===== glue: the user's identities =====
    std::vector<Utils::CStringW> identities;
    void SetUserIdentities(const Utils::CArray<CUserIdentity>& given) override
    {
        // Replaces the former list, so identities shows the latest call and does not build up over
        // several.
        identities.clear();
        for (unsigned i = 0; i < given.GetCount(); ++i)
            identities.push_back(given.GetAt(static_cast<int>(i))->identity);
    }
};

// The ports of a session manager in the loopback tests: the media manager
// given, fakes for the dial plan, conferences and CCMP.
inline Control::CSessionManagerPorts LoopbackSessionPorts(Media::IMediaManager* media)
{
    // The media manager is passed as a raw pointer and stays the caller's. The dial plan belongs
    // to the ports and moves along with them to whoever takes them.
    Control::CSessionManagerPorts ports;
    ports.media = media;
    ports.dialPlan = std::make_unique<CFakeDialPlanManager>();
    // Builds a new factory on each call and gives it away. It starts without a prepared
    // conference, so an outgoing creation answers 1 until a test reaches the factory and fills
    // next. The observers and the helper are ignored, so the fake reports nothing back to them.
    ports.makeConferenceFactory = [](Control::IConferenceSessionObserver*, Control::ISessionObserver*,
                                     Control::ISessionHelper*, const Utils::CStringW&) {
        return std::unique_ptr<Control::IConferenceFactory>(std::make_unique<CFakeConferenceFactory>());
    };
    ports.makeCCMPAdaptor = [](ISignalInterface*) {
        return std::unique_ptr<Control::ICCMPAdaptor>(std::make_unique<CFakeCCMPAdaptor>());
    };
    return ports;
}

class CFakeConferenceResources : public Control::CConferenceResources {
public:
    bool available = true;
    Control::ICCMPAdaptor* adaptor = nullptr;
    std::vector<Utils::CStringW> released;

    bool IsConferenceResourceAvailable() const override { return available; }
    // Records the address given back but does not set available. A test that expects the pool to
    // refill has to set that field itself.
    void SetConferenceResourceAsAvailable(const Utils::CStringW& uri) override { released.push_back(uri); }
    Control::ICCMPAdaptor* GetCCMPAdaptor() override { return adaptor; }
};

class CFakeTelecommuterSession : public Control::ITelecommuterSession {
public:
    std::vector<int32_t> lines;
    // Not owned. SetCallSession replaces it and ClearTCLine resets it to null, and neither
    // destroys the call.
    Control::CCallSession* call = nullptr;
    std::vector<int> eventTypes;

    bool HasLine(int32_t line) const override
    {
        for (int32_t own : lines)
            if (own == line)
                return true;
        return false;
    }
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override { eventTypes.push_back(event.typeId); }
    Control::CCallSession* GetCallSession() const override { return call; }

    // --- outgoing calls' block ---
    int32_t callState = 0;
    // The session's own copy, null until SetCreateRequest runs. GetCreateRequest returns a pointer
    // into it, which ends with the next SetCreateRequest or with this fake.
    std::unique_ptr<Msg::CCreateSessionRequest> request;
    Utils::CStringW pendingDialString;
    Utils::CStringW number = L"5550100";
    bool waitingForHold = false;
    int32_t pendingOperation = 0;
    Control::CCallSession* pendingIncoming = nullptr;
    std::vector<Control::CCallSession*> handedOver;
    std::vector<std::string> calls;

    // Noted only: the call, the kept requests and the pending marks stay as they were, so a test
    // can look at them after a stop.
    void Stop() override { calls.emplace_back("Stop"); }
    int32_t GetCallState() const override { return callState; }
    const Msg::CCreateSessionRequest* GetCreateRequest() const override { return request.get(); }
    void SetCreateRequest(const Msg::CCreateSessionRequest& kept) override
    {
        request = std::make_unique<Msg::CCreateSessionRequest>(kept);
    }
    Utils::CStringW GetPendingDialString() const override { return pendingDialString; }
    void SetPendingDialString(const Utils::CStringW& digits) override { pendingDialString = digits; }
    Utils::CStringW GetTelecommuterNumber() const override { return number; }
    void SetWaitingForHold(bool waiting) override { waitingForHold = waiting; }
    void SetPendingOperation(int32_t operation) override { pendingOperation = operation; }
    // The addresses are dropped; the entry in calls shows that they were set, and when in relation
    // to Stop.
    void SetLocalAddresses(const Utils::CHostAddress&, const Utils::CHostAddress&) override
    {
        calls.emplace_back("SetLocalAddresses");
    }
    void SetCallSession(Control::CCallSession* line) override { call = line; }
    // The pending call is stored by pointer and read back by GetPendingIncomingSession.
    // HandOverSession does not clear it.
    void SetPendingIncomingSession(Control::CCallSession* session) override { pendingIncoming = session; }
    void HandOverSession(Control::CCallSession* session) override { handedOver.push_back(session); }

    // --- the session events' block ---
    std::vector<int32_t> removedParticipants;
    void RemoveParticipant(int32_t sessionId) override { removedParticipants.push_back(sessionId); }
    void ClearTCLine() override { call = nullptr; }

    // --- the built-in handlers' block ---
    std::vector<int32_t> endedEvents; // connection ids of the ended events it got
    void OnSessionEndedEvent(const Msg::CSessionEndedEvent& event) override
    {
        endedEvents.push_back(event.connectionId);
    }

    // --- the telecommuter block: kept requests and marks, as set ---
    int32_t participantCount = 0;
    std::vector<int32_t> unheldEvents; // connection ids of the unheld events it got
    // The accept, unhold and resume requests follow the same rule as the create request: the
    // setter copies, the getter returns null until then, and a newer request replaces the older
    // one. The fake has no way to clear one except from the test.
    std::unique_ptr<Msg::CAcceptSessionRequest> acceptRequest;
    std::unique_ptr<Msg::CUnholdSessionRequest> unholdRequest;
    std::unique_ptr<Msg::CConferenceResumeRequest> resumeRequest;
    // -1 stands for no session here and in ctiUnholdId, so the id has to be compared with that and
    // not with 0.
    int32_t answerThroughControlId = -1;
    int32_t ctiUnholdId = -1;
    Utils::CStringW ctiText1;
    Utils::CStringW ctiText2;
    int32_t unholdMode = 0;

    int32_t GetParticipantCount() const override { return participantCount; }
    Control::CCallSession* GetPendingIncomingSession() const override { return pendingIncoming; }
    // Answers 0 whatever the event, so a test cannot script a failure here, only read which
    // connections were reported.
    int32_t ProcessUnheldEvent(const Msg::CUnheldEvent& event) override
    {
        unheldEvents.push_back(event.connectionId);
        return 0;
    }
    void SetAcceptRequest(const Msg::CAcceptSessionRequest& kept) override
    {
        acceptRequest = std::make_unique<Msg::CAcceptSessionRequest>(kept);
    }
    const Msg::CAcceptSessionRequest* GetAcceptRequest() const override { return acceptRequest.get(); }
    void SetUnholdRequest(const Msg::CUnholdSessionRequest& kept) override
    {
        unholdRequest = std::make_unique<Msg::CUnholdSessionRequest>(kept);
    }
    const Msg::CUnholdSessionRequest* GetUnholdRequest() const override { return unholdRequest.get(); }
    void SetResumeConferenceRequest(const Msg::CConferenceResumeRequest& kept) override
    {
        resumeRequest = std::make_unique<Msg::CConferenceResumeRequest>(kept);
    }
    const Msg::CConferenceResumeRequest* GetResumeConferenceRequest() const override { return resumeRequest.get(); }
    void SetAnswerThroughControlSessionId(int32_t id) override { answerThroughControlId = id; }
    int32_t GetAnswerThroughControlSessionId() const override { return answerThroughControlId; }
    // Stores the id and both texts together, so the three getters describe the same request.
    void SetCTIUnholdRequest(int32_t id, const Utils::CStringW& text1, const Utils::CStringW& text2) override
    {
        ctiUnholdId = id;
        ctiText1 = text1;
        ctiText2 = text2;
    }
    int32_t GetCTIUnholdSessionId() const override { return ctiUnholdId; }
    Utils::CStringW GetCTIUnholdText1() const override { return ctiText1; }
    Utils::CStringW GetCTIUnholdText2() const override { return ctiText2; }
    void SetUnholdMode(int32_t mode) override { unholdMode = mode; }
    int32_t GetUnholdMode() const override { return unholdMode; }
    bool IsWaitingForHold() const override { return waitingForHold; }
    int32_t GetPendingOperation() const override { return pendingOperation; }
    // --- end of the telecommuter block ---
};

// --- outgoing calls' block: dialing rules that map whole numbers ---
class CFakeDialingRules : public Control::IDialingRules {
public:
    std::map<Utils::CStringW, Utils::CStringW> rules; // number -> result; others unchanged
    std::vector<Utils::CStringW> asked;

    // The number is recorded before the lookup, so asked also lists numbers without a rule. With a
    // rule from 100 to 9100, asking for 100 gives 9100, while 1001 comes back as 1001 because the
    // whole number has to match.
    Utils::CStringW ApplyDialingRulesToNumber(const Utils::CStringW& number) override
    {
        asked.push_back(number);
        auto it = rules.find(number);
        return it == rules.end() ? number : it->second;
    }
};

// Records the waits instead of sleeping.
class CCountingSleeper : public Control::ISleeper {
public:
    std::vector<int32_t> waits;
    void Sleep(int32_t milliseconds) override { waits.push_back(milliseconds); }
};

// Answers the values the test queues (each clamped into the asked range);
// with none queued, the lower bound. Records every range asked for.
class CScriptedRandomSource : public Control::IRandomSource {
public:
    std::deque<int32_t> values;
    struct CRange {
        int32_t low, high;
    };
    std::vector<CRange> ranges;

    // The range is half open: high itself is not a possible answer. For the range 10 to 20, a
    // queued 25 or 20 gives 19, a queued 5 gives 10, and a queued 12 gives 12.
    int32_t Draw(int32_t low, int32_t high) override
    {
        ranges.push_back({low, high});
        // An empty or reversed range answers low without taking a queued value, so the queue stays
        // in step for the next real draw. The range has been recorded by then.
        if (values.empty() || high <= low)
            return low;
        const int32_t value = values.front();
        values.pop_front();
        return value < low ? low : (value >= high ? high - 1 : value);
    }
};

// --- the conference handling's block: the builders that take a call over ---
template <class Base>
inline int32_t CFakeConferenceSessionOf<Base>::JoinParticipant(Control::CCallSession* session, int32_t)
{
    // A null session is recorded as -1, so the attempt stays visible. The answer comes from
    // joinResult and not from result, and neither calls nor legs changes.
    joined.push_back(session ? session->GetSessionId() : -1);
    return joinResult;
}

inline Control::CBaseConferenceSession*
CFakeConferenceFactory::PromoteSessionToConference(Control::CCallSession* session, const Msg::CSignalSessionEvent&,
                                                   const Utils::CStringW& prefix, int32_t appearance, int32_t currentId)
{
    // Recorded ahead of the check on next, so a test can see what the manager asked for even when
    // no conference is prepared and null is returned.
    call = session;
    scheme = prefix;
    lineAppearanceId = appearance;
    currentConferenceId = currentId;
    // Ownership passes only for a current id of -1, a call without a conference: the conference
    // then deletes the call when it goes. For a current id of 5 the call stays with its present
    // owner. This has to come before release, which empties next.
    if (next && currentId == -1)
        next->focusCall.reset(session);
    return next.release();
}

inline Control::CBaseConferenceSession* CFakeConferenceFactory::CreateKWConferenceSession(
    Control::ICCMPAdaptor*, Control::CCallSession* session, const CConferenceResource& meetMe, const Utils::CStringW&,
    const Utils::CStringW& prefix, const Utils::CStringW& identity, const Utils::CArray<CUserIdentity>&)
{
    call = session;
    resource = meetMe;
    scheme = prefix;
    userIdentity = identity;
    // Takes the call over whenever a conference is prepared, with no condition on a current
    // conference as in the promotion. Without a prepared conference the call stays with the
    // caller, who gets null.
    if (next)
        next->focusCall.reset(session);
    return next.release();
}
