/*
 * Brings a feature manager to the point where its contact-centre subscription exists and lets
 * tests hand it NOTIFY bodies by direct call. SetUp walks the manager through configuration, the
 * feature-status subscription and the agent association, and keeps the line of both subscriptions.
 * The static helpers only build XML text; Notify wraps such a text in an event for the kept
 * contact-centre line, and States returns the agent states posted as a result.
 */
#pragma once
// The feature manager's contact-centre information tests: a station whose
// call server associated it with an agent, so that its CC-info
// subscription was sent, and the bodies that server sends.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"

class CCInfoFixture : public FeatureManagerFixture {
protected:
    // A servernotify agent body.
    static Utils::CStringW Notified(int32_t version, const wchar_t* state, const Utils::CStringW& agentInfo)
    {
        // agentInfo is pasted in as it stands, so it has to be well-formed XML, such as the result
        // of Mode.
        return L"<ccinfo version=\"" + Utils::CStringW(version) + L"\" state=\"" + state +
               L"\"><servernotify><agentinfo><agententity>5001@cc.test</agententity>" + agentInfo +
               L"</agentinfo></servernotify></ccinfo>";
    }
    static Utils::CStringW Published(const Utils::CStringW& agentInfo)
    {
        return L"<ccinfo version=\"1\" "
               L"state=\"full\"><serverpublish><agentinfo><agententity>5001@cc.test</agententity>" +
               agentInfo + L"</agentinfo></serverpublish></ccinfo>";
    }
    static Utils::CStringW Mode(const wchar_t* mode)
    {
        return Utils::CStringW(L"<currentmodeinfo><mode>") + mode + L"</mode></currentmodeinfo>";
    }
    // A servernotify statistics or service-observing body.
    static Utils::CStringW ServerNotify(int32_t version, const Utils::CStringW& inner)
    {
        return L"<ccinfo version=\"" + Utils::CStringW(version) + L"\" state=\"partial\"><servernotify>" + inner +
               L"</servernotify></ccinfo>";
    }
    static Utils::CStringW QueueButton(int32_t location, int32_t calls, const wchar_t* thresholdQC = L"false")
    {
        return L"<buttoninfo><objectskill>7</objectskill><buttonnumber>" + Utils::CStringW(location) +
               L"</buttonnumber><queuedcalls>" + Utils::CStringW(calls) + L"</queuedcalls><thresholdqc>" + thresholdQC +
               L"</thresholdqc></buttoninfo>";
    }

    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        PrepareStation(parameters);
        ASSERT_EQ(0, parameters.Set(Config::Param::PersonalRingTonePattern, 3));
        manager.SetMaster(&master);
        CompleteConfiguration();
        manager.StartSubscription();
        featureLine = manager.GetOutboundSubscriptionInfo(0)->line;
        Respond(featureLine, 200);
        // The call server associates the station with an agent.
        NotifyFeatureStatus(featureLine, L"active", {AgentAssociation(L"on")});
        // Stops here unless the association added a second subscription, as the next line reads
        // entry 1.
        ASSERT_EQ(2, manager.GetOutboundSubscriptionCount());
        ccInfoLine = manager.GetOutboundSubscriptionInfo(1)->line;
        // Drops the state event that the association itself posts, so that States() in a test
        // starts with the test's own events.
        Posted<Msg::CAgentStateEvent>();
    }
    void CompleteConfiguration()
    {
        Msg::CGetAllEndpointConfigurationStatusEvent complete;
        complete.isComplete = true;
        manager.OnMessageReceived(complete);
    }
    // A CC-info NOTIFY as the signaling manager hands it on.
    void Notify(const Utils::CStringW& body, const wchar_t* state = L"active", int32_t retryAfter = -1)
    {
        Msg::CSignalCCInfoEventNotificationEvent notification;
        notification.lineNumber = ccInfoLine;
        // This is the state of the subscription, independent of the state attribute inside the
        // body.
        notification.state = state;
        notification.package = Control::CFeatureManager::kCCInfoPackage;
        notification.retryAfter = retryAfter;
        // An empty text gives a NOTIFY without a body, not one that carries an empty body.
        if (!body.IsEmpty())
            notification.bodies.Add(body);
        manager.OnAgentStatusNotification(notification);
    }
    // A publication button of the type at the location, lamp off.
    Control::CBaseFeature& Publication(const wchar_t* type, int32_t location)
    {
        Control::CBaseFeature feature = Feature(L"pub");
        feature.pubType.Set(type);
        feature.location.Set(location);
        feature.state = L"off";
        // The reference is to the entry in the manager's list, not to the local feature, so a test
        // can read there what the manager changed.
        return *manager.GetFeatureList().Add(feature);
    }
    std::vector<std::shared_ptr<Msg::CAgentStateEvent>> States() { return Posted<Msg::CAgentStateEvent>(); }

    CParameterScope parameters;
    CFakeFeatureMaster master;
    int32_t featureLine = -1;
    int32_t ccInfoLine = -1;
};
