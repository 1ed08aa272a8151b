/*
 * Reduces every observer callback to a name in a list, so a test can compare what was called, and
 * in which order, with a plain vector of strings. All overrides end in one private function that
 * appends the name, counts custom events and throws if it was told to. The tests read and reset
 * the list through the public methods at the top. One mutex guards all the state, so callbacks may
 * arrive on a different thread from the one that reads.
 */
#pragma once
// Test helpers of the core adaptor: an observer that records the name of
// every operation called on it (and can be told to throw in one), a core
// that the adaptor starts instead of the real one, and the adaptor's log.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/IClientPlatformObserver.h"

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// The mutex member makes the class impossible to copy, so tests hold it in place and loop over
// arrays of it by reference. An instance has to outlive its registration with the adaptor. A new
// operation in the interface needs an override here that passes its own name to Record; otherwise
// its calls leave no trace in the list.
class RecordingObserver : public IClientPlatformObserver {
public:
    // The operations called, in order; the message operations' names as
    // declared, the one taking a plain message marked "(base)".
    std::vector<std::string> Calls() const
    {
        // The returned copy is made before the lock is released, so the caller gets a consistent
        // snapshot that later callbacks do not change.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    void Clear()
    {
        // Empties the list only. An operation set with ThrowIn stays set, so a test that clears
        // between two messages still gets the exception on the second.
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }
    // Custom events seen since the observer was made (Clear keeps the count).
    int CustomEvents() const
    {
        // Because Clear leaves this number alone, code that waits for one more custom event can
        // compare it with an earlier value even if the list was emptied in between.
        std::lock_guard<std::mutex> lock(m_lock);
        return m_customEvents;
    }
    // The operation to throw a standard exception in, after recording it.
    void ThrowIn(const std::string& operation)
    {
        // Holds one name at a time, and a second call replaces the first. It stays in force for
        // every later call of that operation, not just the next one. The name must equal the
        // recorded text exactly: "OnSessionUpdated" never throws, while "OnSessionUpdated(base)"
        // does.
        std::lock_guard<std::mutex> lock(m_lock);
        m_throwIn = operation;
    }

    // As in all the overrides here, the message pointer is neither read nor kept. A recorded name
    // therefore proves that the operation was called, but says nothing about the content of the
    // message.
    void OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* /*message*/) override
    {
        Record("OnSignalingServiceStatusEvent");
    }
    void OnAgentStateChanged(Msg::CAgentStateEvent* /*message*/) override { Record("OnAgentStateChanged"); }
    void OnFACDownloaded(Msg::CFACDownloadedEvent* /*message*/) override { Record("OnFACDownloaded"); }
    void OnStartupStatusEvent(Msg::CStartupStatusEvent* /*message*/) override { Record("OnStartupStatusEvent"); }
    // This operation and the logout one below take no message, so the name is all there is to
    // record about them.
    void OnH323AgentLoginResponse() override { Record("OnH323AgentLoginResponse"); }
    void OnH323AgentLogoutResponse() override { Record("OnH323AgentLogoutResponse"); }
    void OnLoginResponse(Msg::CLoginResponse* /*message*/) override { Record("OnLoginResponse"); }
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* /*message*/) override { Record("OnLoginStatusEvent"); }
    // The one operation that is also counted: Record compares the name with this exact text, so
    // changing the string here without changing it there would stop the count.
    void OnCustomEvent(Msg::CCustomEvent* /*message*/) override { Record("OnCustomEvent"); }
    void OnLinkRecoveryProgressEvent(Msg::CLinkRecoveryProgressEvent* /*message*/) override
    {
        Record("OnLinkRecoveryProgressEvent");
    }
    void OnLoginStartedEvent(Msg::CLoginStartedEvent* /*message*/) override { Record("OnLoginStartedEvent"); }
    void OnValidationErrorEvent(Msg::CValidationErrorEvent* /*message*/) override { Record("OnValidationErrorEvent"); }
    void OnCertificateErrorEvent(Msg::CCertificateErrorEvent* /*message*/) override
    {
        Record("OnCertificateErrorEvent");
    }
    void OnShowExpiredCertsEvent(Msg::CCertsExpirationListEvent* /*message*/) override
    {
        Record("OnShowExpiredCertsEvent");
    }
    void OnNetworkStatusEvent(Msg::CNetworkStatusEvent* /*message*/) override { Record("OnNetworkStatusEvent"); }
    void OnCheckTCDeviceResponse(Msg::CCheckTCDeviceResponse* /*message*/) override
    {
        Record("OnCheckTCDeviceResponse");
    }
    void OnCancelCheckTCDeviceResponse(Msg::CCancelCheckTCDeviceResponse* /*message*/) override
    {
        Record("OnCancelCheckTCDeviceResponse");
    }
    void OnTCDeviceCheckedEvent(Msg::CTCDeviceCheckedEvent* /*message*/) override { Record("OnTCDeviceCheckedEvent"); }
    void OnLogoffResponse(Msg::CLogoffResponse* /*message*/) override { Record("OnLogoffResponse"); }
    void OnLogoffStartedEvent(Msg::CLogoffStartedEvent* /*message*/) override { Record("OnLogoffStartedEvent"); }
    void OnLogoffRequest(Msg::CLogoffRequest* /*message*/) override { Record("OnLogoffRequest"); }
    void OnIncomingCall(Msg::CIncomingSessionEvent* /*message*/) override { Record("OnIncomingCall"); }
    // Takes the plain base class, hence the mark in the text. A message delivered here cannot be
    // mistaken for one that reached OnCallUpdated with its own type.
    void OnSessionUpdated(Msg::CBaseMessage* /*message*/) override { Record("OnSessionUpdated(base)"); }
    void OnCallCreated(Msg::CSessionCreatedEvent* /*message*/) override { Record("OnCallCreated"); }
    void OnDelivered(Msg::CDeliveredEvent* /*message*/) override { Record("OnDelivered"); }
    void OnEstablished(Msg::CEstablishedEvent* /*message*/) override { Record("OnEstablished"); }
    void OnCallUpdated(Msg::CSessionUpdatedEvent* /*message*/) override { Record("OnCallUpdated"); }
    void OnCallEnded(Msg::CSessionEndedEvent* /*message*/) override { Record("OnCallEnded"); }
    void OnHeld(Msg::CHeldEvent* /*message*/) override { Record("OnHeld"); }
    void OnUnheld(Msg::CUnheldEvent* /*message*/) override { Record("OnUnheld"); }
    void OnSessionEndedResponse(Msg::CEndSessionResponse* /*message*/) override { Record("OnSessionEndedResponse"); }
    void OnJoinSessionResponse(Msg::CJoinSessionResponse* /*message*/) override { Record("OnJoinSessionResponse"); }
    void OnProcessCallSessionInfoListResponse(Msg::CCallSessionInfoListResponse* /*message*/) override
    {
        Record("OnProcessCallSessionInfoListResponse");
    }
    void OnCallAppearanceInfo(Msg::CCallAppearanceInfoEvent* /*message*/) override { Record("OnCallAppearanceInfo"); }
    void OnCapabilitiesUpdated(Msg::CCapabilitiesUpdatedEvent* /*message*/) override
    {
        Record("OnCapabilitiesUpdated");
    }
    void OnFeatureListEvent(Msg::CFeatureListEvent* /*message*/) override { Record("OnFeatureListEvent"); }
    // Overload for a plain message. Without the mark, both overloads would leave the same text,
    // and a test expecting the typed call, such as the row for type 137 in DispatchTest.cpp, would
    // pass when this one was called instead.
    void OnFeatureInvocationResponse(Msg::CBaseMessage* /*message*/) override
    {
        Record("OnFeatureInvocationResponse(base)");
    }
    // Overload for the converted message; it records the unmarked name.
    void OnFeatureInvocationResponse(Msg::CFeatureInvocationResponse* /*message*/) override
    {
        Record("OnFeatureInvocationResponse");
    }
    void OnGetFeatureListResponse(Msg::CGetFeatureListResponse* /*message*/) override
    {
        Record("OnGetFeatureListResponse");
    }
    void OnMuteStateChanged(Msg::CMuteStateEvent* /*message*/) override { Record("OnMuteStateChanged"); }
    void OnGetMuteStateResponse(Msg::CGetMuteStateResponse* /*message*/) override { Record("OnGetMuteStateResponse"); }
    void OnMuteMediaResponse(Msg::CMuteMediaResponse* /*message*/) override { Record("OnMuteMediaResponse"); }
    void OnUnMuteMediaResponse(Msg::CUnMuteMediaResponse* /*message*/) override { Record("OnUnMuteMediaResponse"); }
    void OnPhoneDisplayEvent(Msg::CPhoneDisplayEvent* /*message*/) override { Record("OnPhoneDisplayEvent"); }
    void OnAgentCCStatsEvent(Msg::CAgentCCStatsEvent* /*message*/) override { Record("OnAgentCCStatsEvent"); }
    void OnSOInfoUpdatedEvent(Msg::CSOInfoUpdatedEvent* /*message*/) override { Record("OnSOInfoUpdatedEvent"); }
    void OnFeatureInvocationRequest(Msg::CFeatureInvocationRequest* /*message*/) override
    {
        Record("OnFeatureInvocationRequest");
    }
    void OnAlerterUpdated(Msg::CAlerterUpdateEvent* /*message*/) override { Record("OnAlerterUpdated"); }
    // Heard when the adaptor passes on a request to set the volume; the answer has an operation of
    // its own below. The dispatch tests expect the request in login mode 1 and the answer in login
    // mode 2, never both in one mode.
    void OnSetVolumeRequest(Msg::CSetVolumeRequest* /*message*/) override { Record("OnSetVolumeRequest"); }
    void OnSetVolumeResponse(Msg::CSetVolumeResponse* /*message*/) override { Record("OnSetVolumeResponse"); }
    void OnPendingSessionOperationStatusEvent(Msg::CPendingSessionOperationStatusEvent* /*message*/) override
    {
        Record("OnPendingSessionOperationStatusEvent");
    }
    void OnPlayDTMFStringEvent(Msg::CPlayDTMFStringEvent* /*message*/) override { Record("OnPlayDTMFStringEvent"); }
    void OnSessionDeniedEvent(Msg::CSessionDeniedEvent* /*message*/) override { Record("OnSessionDeniedEvent"); }
    void OnConferenceCreated(Msg::CConferenceCreatedEvent* /*message*/) override { Record("OnConferenceCreated"); }
    // The names are close but the operations are not the same: this one receives the answer to a
    // create request, while OnConferenceCreated receives the event. Each records its own text, so
    // a mix-up shows in the list.
    void OnConferenceCreatedResponse(Msg::CCreateConferenceResponse* /*message*/) override
    {
        Record("OnConferenceCreatedResponse");
    }
    void OnConferenceUpdated(Msg::CConferenceUpdatedEvent* /*message*/) override { Record("OnConferenceUpdated"); }
    void OnConferenceEnded(Msg::CConferenceEndedEvent* /*message*/) override { Record("OnConferenceEnded"); }
    void OnConferenceHeld(Msg::CConferenceHeldEvent* /*message*/) override { Record("OnConferenceHeld"); }
    void OnConferenceResumed(Msg::CConferenceResumedEvent* /*message*/) override { Record("OnConferenceResumed"); }
    void OnMoveSessionToConferenceResponse(Msg::CMoveSessionToConferenceResponse* /*message*/) override
    {
        Record("OnMoveSessionToConferenceResponse");
    }
    void OnDropParticipantResponse(Msg::CDropParticipantResponse* /*message*/) override
    {
        Record("OnDropParticipantResponse");
    }
    void OnNoHoldConferenceEstablishedEvent(Msg::CNoHoldConferenceEstablishedEvent* /*message*/) override
    {
        Record("OnNoHoldConferenceEstablishedEvent");
    }
    void OnConferenceParticipantEntered(Msg::CConferenceParticipantEnteredEvent* /*message*/) override
    {
        Record("OnConferenceParticipantEntered");
    }
    void OnConferenceParticipantExited(Msg::CConferenceParticipantExitedEvent* /*message*/) override
    {
        Record("OnConferenceParticipantExited");
    }
    void OnConferenceParticipantUpdated(Msg::CConferenceParticipantUpdatedEvent* /*message*/) override
    {
        Record("OnConferenceParticipantUpdated");
    }
    void OnTransferSessionResponse(Msg::CTransferSessionResponse* /*message*/) override
    {
        Record("OnTransferSessionResponse");
    }
    void OnSearchContacts(Msg::CSearchContactsResponse* /*message*/) override { Record("OnSearchContacts"); }
    void OnMWIUpdate(Msg::CMessageWaitingIndicationEvent* /*message*/) override { Record("OnMWIUpdate"); }
    void OnCreateSessionResponse(Msg::CCreateSessionResponse* /*message*/) override
    {
        Record("OnCreateSessionResponse");
    }
    void OnHoldSessionResponse(Msg::CHoldSessionResponse* /*message*/) override { Record("OnHoldSessionResponse"); }
    void OnNetworkPingResponse(Msg::CNetworkPingResponse* /*message*/) override { Record("OnNetworkPingResponse"); }
    void OnNetworkPingEvent(Msg::CNetworkPingEvent* /*message*/) override { Record("OnNetworkPingEvent"); }
    void OnSCConnectionStateEvent(Msg::CSCConnectionStateEvent* /*message*/) override
    {
        Record("OnSCConnectionStateEvent");
    }
    void OnSCDeviceIPChangedEvent(Msg::CSCDeviceChangedIPEvent* /*message*/) override
    {
        Record("OnSCDeviceIPChangedEvent");
    }
    void OnSCH323EndpointLogoutRequested(Msg::CH323SCEndpointLogoffEvent* /*message*/) override
    {
        Record("OnSCH323EndpointLogoutRequested");
    }
    void OnPressButtonRequest(Msg::CPressButtonRequest* /*message*/) override { Record("OnPressButtonRequest"); }
    void OnPresenceConnectionStatusEvent(Msg::CPresenceConnectionStatusEvent* /*message*/) override
    {
        Record("OnPresenceConnectionStatusEvent");
    }
    void OnLocalUserPresenceEvent(Msg::CLocalUserPresenceEvent* /*message*/) override
    {
        Record("OnLocalUserPresenceEvent");
    }
    void OnPresenceEvent(Msg::CPresenceEvent* /*message*/) override { Record("OnPresenceEvent"); }
    void OnPresenceConnectionStatusUpdateEvent(Msg::CPresenceConnectionStatusUpdateEvent* /*message*/) override
    {
        Record("OnPresenceConnectionStatusUpdateEvent");
    }
    void OnPresenceDataExpiredEvent(Msg::CPresenceDataExpiredEvent* /*message*/) override
    {
        Record("OnPresenceDataExpiredEvent");
    }
    void OnPresenceSyncEvent(Msg::CPresenceSyncEvent* /*message*/) override { Record("OnPresenceSyncEvent"); }
    void OnFailedEvent(Msg::CFailedEvent* /*message*/) override { Record("OnFailedEvent"); }

private:
    // Append first, throw last: a call that fails on purpose is still in the list and, for a
    // custom event, in the count. With ThrowIn("OnLoginResponse") set, one login response leaves
    // "OnLoginResponse" in the list and then raises the exception in the caller.
    void Record(const char* operation)
    {
        // Held to the end of the function, and released by stack unwinding when the exception is
        // thrown, so Calls can be used afterwards. The mutex is not recursive: calling Calls,
        // Clear or ThrowIn from in here would lock it twice.
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.emplace_back(operation);
        // Built into a std::string to compare the characters; comparing the pointer with the
        // literal would compare addresses.
        if (std::string(operation) == "OnCustomEvent")
            ++m_customEvents;
        // Until ThrowIn is called this member is empty and matches none of the names passed in, so
        // nothing is thrown.
        if (m_throwIn == operation)
            throw std::runtime_error("observer failed");
    }

    // Mutable, since the const readers have to lock it too.
    mutable std::mutex m_lock;
    // Grows with each callback until Clear; repeated operations are kept as repeated entries,
    // which lets a test notice a double delivery.
    std::vector<std::string> m_calls;
    std::string m_throwIn;
    // Counts from construction on and is never reset, so it can exceed the number of
    // "OnCustomEvent" entries in the list after a Clear.
    int m_customEvents = 0;
};
