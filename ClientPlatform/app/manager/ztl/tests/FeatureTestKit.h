/*
 * Surrounds a feature manager with fakes that store what it asks of them, and with a bus listener
 * whose messages a test picks up by type. A test steers the fakes through their public fields,
 * calls the manager or plays the server through the fixture's response and NOTIFY helpers, then
 * reads the recorded vectors and the posted broadcasts. The signaling fake counts its lines from
 * 40 and the session fake from 70, so the lines of a short test do not overlap. Parameters live in
 * one shared configuration manager, so changes to them go through a scope object that puts them
 * back.
 */
#pragma once
// The feature manager's tests: a manager for signaling manager 0 with the
// master's registry, a signal interface that records the feature URIs and
// PUBLISH requests it is asked to send, fake presence and session managers,
// and the bus's broadcasts of the feature, settings and media-session
// categories.
#include "manager/ztl/FeatureManager.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/FeatureRegistry.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalSubscriptionEvents.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records InvokeZTLFeature, SendPublish and the SUBSCRIBEs and
// un-SUBSCRIBEs; each new dialog gets the next line.
class CFeatureSignalInterface : public CFakeSignalInterface {
public:
    struct CPublish {
        CStringW user, package, contentType, body;
        int32_t duration, flag;
    };
    struct CSubscribe {
        CStringW user, package;
        int32_t duration;
    };
    std::vector<CStringW> invokedUris;
    std::vector<CPublish> publishes;
    std::vector<CSubscribe> subscribes;
    std::vector<CStringW> unsubscribedPackages;
    // Returned unchanged by StartUnsubscription; the package is recorded whatever the value is.
    int32_t unsubscribeAnswer = 0;
    // Shared by invocations, PUBLISHes and new subscriptions, so their lines differ: an invocation
    // followed by a PUBLISH gets 40 and then 41.
    int32_t nextLine = 40;
    int32_t invokeAnswer = 0; // 0: the next line; else this value

    int32_t InvokeZTLFeature(const CStringW& uri, int32_t) override
    {
        invokedUris.push_back(uri);
        // A set answer leaves the counter alone, so after an invocation answered with -1 the next
        // dialog still gets 40.
        return invokeAnswer != 0 ? invokeAnswer : nextLine++;
    }
    int32_t SendPublish(const CStringW& user, const CStringW& package, int32_t duration, const CStringW& contentType,
                        const CStringW& body, int32_t& line, int32_t flag) override
    {
        publishes.push_back({user, package, contentType, body, duration, flag});
        // The incoming line is overwritten even when it is already valid, unlike in
        // StartSubscription, so two PUBLISHes in a row get two lines.
        line = nextLine++;
        return 0;
    }
    int32_t StartSubscription(const CStringW& user, const CStringW& package, int32_t duration, int32_t& line,
                              const CStringW&, const CStringW&, const CStringW&) override
    {
        subscribes.push_back({user, package, duration});
        if (line <= 0)
            line = nextLine++;
        return 0;
    }
    int32_t StartUnsubscription(const CStringW&, const CStringW& package, int32_t) override
    {
        // The user and the last argument are dropped, so a test can check which package ended but
        // not on which dialog.
        unsubscribedPackages.push_back(package);
        return unsubscribeAnswer;
    }
};

// The master signaling manager as the feature manager sees it.
class CFakeFeatureMaster : public Control::IFeatureMaster {
public:
    bool failover = false;
    bool ccInfoActive = false;
    bool IsFailoverInProgress() override { return failover; }
    bool IsCCInfoActive() override { return ccInfoActive; }
    void SetCCInfoActive(bool active) override { ccInfoActive = active; }
};

// The session side of the call features: records the calls started and
// ended; each call gets the next line.
class CFakeFeatureSessions : public Control::IFeatureSessions {
public:
    struct CCall {
        Utils::CStringW remote, requestUri, property, value;
        bool pickup;
    };
    std::vector<CCall> calls;
    std::vector<Utils::CStringW> endedByProperty;
    int callbackEnds = 0;
    // Holds just the properties that are on; a missing name means off.
    std::map<std::wstring, Utils::CStringW> activeProperties;
    int32_t freeAppearance = 1;
    // Any value but 0 makes StartFeatureCall fail with that value.
    int32_t startResult = 0;
    int32_t nextLine = 70;
    bool outboundInProgress = false;
    // Answers both IsBusy and IsSessionInProgress, so a test cannot make the two differ.
    bool busy = false;
    // One switch for the active session: while it is false there is no active dialog id,
    // FindFeatureSession fails and UpdateActiveSessionProperty changes nothing.
    bool hasSession = false;
    Utils::CStringW dialogId = L"dlg-1";
    Utils::CStringW assistTarget;
    bool assistCall = false;
    Utils::CStringW settingUpRemote;
    // Properties of the sessions found by call id, by call id.
    std::map<std::wstring, std::map<std::wstring, Utils::CStringW>> callProperties;
    std::vector<Utils::CStringW> propertiesOnSessions; // HasSessionWithProperty

    int32_t GetNextAvailableLocalCallAppearanceID() override { return freeAppearance; }
    bool IsOutboundCallInProgress() override { return outboundInProgress; }
    int32_t StartFeatureCall(const Utils::CStringW& remote, const Utils::CStringW& requestUri,
                             const Utils::CStringW& property, const Utils::CStringW& value, bool pickup,
                             int32_t& line) override
    {
        // Recorded before the result is decided, so a failed start appears in calls as well.
        calls.push_back({remote, requestUri, property, value, pickup});
        line = startResult == 0 ? nextLine++ : -1;
        return startResult;
    }
    bool EndSessionWithProperty(const Utils::CStringW& property) override
    {
        // Reports success without looking for a session, so a test checks the recorded name and
        // not the result.
        endedByProperty.push_back(property);
        return true;
    }
    bool EndCallbackSession() override
    {
        ++callbackEnds;
        return true;
    }
    bool FindSupervisorAssistCall(Utils::CStringW& target) override
    {
        // The target is written even when assistCall is false; the result alone tells whether
        // there is such a call.
        target = assistTarget;
        return assistCall;
    }
    Utils::CStringW GetActiveDialogId() override { return hasSession ? dialogId : Utils::CStringW(); }
    bool FindFeatureSession(int32_t& line, Utils::CStringW& dialog) override
    {
        line = 90;
        dialog = dialogId;
        return hasSession;
    }
    bool UpdateActiveSessionProperty(const Utils::CStringW& name, const Utils::CStringW& state) override
    {
        if (!hasSession)
            return false;
        // Every state other than "on" counts as off. Turning off a property that was not on is
        // harmless, as erasing a missing key does nothing.
        if (state == L"on")
            activeProperties[name.GetString()] = state;
        else
            activeProperties.erase(name.GetString());
        return true;
    }
    bool UpdateSessionPropertyByCallId(const Utils::CStringW& callId, const Utils::CStringW& name,
                                       const Utils::CStringW& state) override
    {
        // The test must add the call id to callProperties first. An unknown id gives false and, as
        // find does not insert, leaves no empty entry behind.
        const auto found = callProperties.find(callId.GetString());
        if (found == callProperties.end())
            return false;
        if (state == L"on")
            found->second[name.GetString()] = state;
        else
            found->second.erase(name.GetString());
        return true;
    }
    bool HasSessionWithProperty(const Utils::CStringW& name) override
    {
        // Looks in its own list, not in activeProperties or callProperties: turning a property on
        // through an update does not make this return true, the test has to fill
        // propertiesOnSessions.
        for (const Utils::CStringW& carried : propertiesOnSessions)
            if (carried == name)
                return true;
        return false;
    }
    Utils::CStringW GetSettingUpCallRemote() override { return settingUpRemote; }
    // The no-hold conferences handed over: dialog id and the parties' URLs.
    std::vector<std::pair<Utils::CStringW, std::vector<Utils::CStringW>>> noHoldConferences;
    void NoHoldConferenceEstablished(const Utils::CStringW& dialog, const Utils::CArray<Msg::CURLData>& parties) override
    {
        // The URLs are taken out of the parties as strings, so the record does not depend on the
        // caller's array after the call. An empty array still records the conference, with no
        // URLs.
        std::vector<Utils::CStringW> urls;
        for (unsigned i = 0; i < parties.GetCount(); ++i)
            urls.push_back(parties.GetAt(static_cast<int>(i))->url);
        noHoldConferences.emplace_back(dialog, urls);
    }
    bool IsBusy() override { return busy; }
    bool IsSessionInProgress() override { return busy; }
};

// Sets configuration parameters for a test and puts them back after it.
class CParameterScope {
public:
    CParameterScope() = default;
    // A copy would restore the same parameters a second time, possibly over a value set in
    // between, so copying is ruled out.
    CParameterScope(const CParameterScope&) = delete;
    CParameterScope& operator=(const CParameterScope&) = delete;
    ~CParameterScope()
    {
        // Restored in ascending order of parameter number, not in the order of the Set calls,
        // because the map sorts by key.
        for (const auto& saved : m_saved)
            Config().SetParameter(saved.first, saved.second, true, true);
    }
    int Set(int32_t number, const Utils::CStringW& value)
    {
        // Only the first Set of a number saves the old value. If 5 is stored, Set to 1 and then to
        // 2 still puts back 5; saving again would put back 1.
        if (m_saved.count(number) == 0)
            m_saved[number] = Config().GetStringValue(number, Utils::CStringW());
        // The result is handed on so that tests can assert it is 0; the old value stays saved even
        // if setting fails.
        return Config().SetParameter(number, value, true, true);
    }
    // Goes through the string overload, so both kinds of value share one saved entry per number.
    int Set(int32_t number, int32_t value) { return Set(number, Utils::CStringW(value)); }

private:
    static Config::CConfigurationManager& Config() { return *Config::CConfigurationManager::GetInstance(); }
    std::map<int32_t, Utils::CStringW> m_saved;
};

// Appends the attribute to the feature.
inline void Attribute(Control::CBaseFeature& feature, const wchar_t* name, const wchar_t* value)
{
    CFeatureAttribute attribute;
    attribute.name = name;
    attribute.value.Value() = value;
    feature.attributeList.Add(attribute);
}

using CAttributePairs = std::vector<std::pair<const wchar_t*, const wchar_t*>>;

// An invocation request of the feature with the attributes, in order.
inline Msg::CFeatureInvocationRequest InvocationRequest(unsigned requestId, const wchar_t* fnu,
                                                        const CAttributePairs& attributes)
{
    Msg::CFeatureInvocationRequest request;
    request.requestId = requestId;
    request.feature.fnu = fnu;
    // Builds the request without sending it. Attributes are added as listed, so a test can pass a
    // repeated name or an unusual order on purpose.
    for (const auto& attribute : attributes) {
        CFeatureAttribute added;
        added.name = attribute.first;
        added.value.Value() = attribute.second;
        request.feature.attributeList.Add(added);
    }
    return request;
}

// Holds an initialised manager among fakes. Respond and NotifyFeatureStatus call the manager's
// filters directly, without a SIP message or the bus, while the manager's own broadcasts do cross
// the bus and are collected by Posted. A derived fixture that overrides SetUp has to call this one
// first, or the manager is not initialised.
class FeatureManagerFixture : public ::testing::Test {
protected:
    static constexpr int kOwner = 0;

    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        // The test's own listener is the sender here, so play-alert requests do not come back to
        // Posted; a test that wants to see them calls ListenAsStation.
        ASSERT_TRUE(manager.Initialize(&presence, &sessions, &signal, nullptr, timers.ListenerId()));
        manager.SetUserName(L"sip:2001@pbx.test");
        manager.SetFeatureSessions(&calls);
        // Discards what the setup itself posted, so that the first Posted of a test sees the
        // test's own broadcasts.
        timers.TakePosted();
    }

    // The station's listener sends the play-alert requests, so that the
    // media manager's answers return to it; the bus does not hand a
    // broadcast back to its sender, so here it is not the test's listener.
    void ListenAsStation()
    {
        // Initialises the manager of SetUp a second time with the same fakes; just the listener id
        // differs, and it has to be one that is not the test's.
        static constexpr int kStationListener = 9999;
        ASSERT_TRUE(manager.Initialize(&presence, &sessions, &signal, nullptr, kStationListener));
        timers.TakePosted();
    }

    // The broadcasts of the type posted since the last call of any Posted.
    template <class Message>
    std::vector<std::shared_ptr<Message>> Posted()
    {
        // New messages join those left by earlier calls, and only the wanted type is taken out. If
        // A and B were posted, Posted for A returns A and a later Posted for B still finds B. A
        // base class as the type also takes messages of its derived classes.
        for (Msg::MessagePtr& message : timers.TakePosted())
            m_posted.push_back(std::move(message));
        std::vector<std::shared_ptr<Message>> found;
        for (auto it = m_posted.begin(); it != m_posted.end();) {
            if (auto typed = std::dynamic_pointer_cast<Message>(*it)) {
                found.push_back(typed);
                // erase returns the element after the removed one, so the iterator must not be
                // advanced here too, or a message would be skipped.
                it = m_posted.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    // A SUBSCRIBE response on the line, as the signaling manager offers it.
    void Respond(int32_t line, int32_t code, int32_t expires = 3600, int32_t minExpires = -1)
    {
        // With code 423 and minExpires 7200 this is a registrar's "interval too brief", asking for
        // at least two hours. The default of -1 stands for a response without a minimum.
        Msg::CSignalSubscribeResponseEvent response;
        response.lineNumber = line;
        response.responseCode = code;
        response.expires = expires;
        response.minExpires = minExpires;
        manager.OnSubscriptionResponseFilter(response);
    }
    // A feature-status NOTIFY on the line.
    void NotifyFeatureStatus(int32_t line, const wchar_t* state, const std::vector<Utils::CStringW>& bodies = {})
    {
        Msg::CSignalFeatureStatusNotificationEvent notification;
        notification.lineNumber = line;
        notification.state = state;
        // Uses the manager's own package constant, so the notification keeps matching if that name
        // changes. Without bodies it carries just the state.
        notification.package = Control::CFeatureManager::kFeatureStatusPackage;
        for (const Utils::CStringW& body : bodies)
            notification.bodies.Add(body);
        manager.OnNotificationFilter(notification);
    }
    // The station's own report of its agent association.
    static Utils::CStringW AgentAssociation(const wchar_t* status)
    {
        // The entity is the address SetUp gives the manager as its user name, which makes this a
        // report about the station itself and not about another user.
        return Utils::CStringW(L"<feature-status entity=\"sip:2001@pbx.test\"><feature name=\"associated-oqt-agent\" "
                               L"status=\"") +
               status + L"\"/></feature-status>";
    }
    // The station 2001 of the call server, with discovery on.
    static void PrepareStation(CParameterScope& parameters)
    {
        // The settings last as long as the caller's scope object, not just for this call. A failed
        // ASSERT leaves only this helper; the calling test goes on unless it checks for fatal
        // failures.
        ASSERT_EQ(0, parameters.Set(Config::Param::SipUserAccount, L"sip:2001@pbx.test"));
        ASSERT_EQ(0, parameters.Set(Config::Param::DiscoverQeltoEnvironment, 1));
        ASSERT_EQ(0, parameters.Set(Config::Param::ShortFormUserId, L""));
    }

    static CFeatureButton Button(int32_t type, const wchar_t* fnu, int32_t location = -1,
                                 std::vector<const wchar_t*> data = {})
    {
        CFeatureButton button;
        button.type = type;
        button.FNUType = fnu;
        // Location 0 is a real position and is set; a negative one leaves the field unset, which
        // is not the same as setting it to -1.
        if (location >= 0)
            button.location.Set(location);
        for (const wchar_t* text : data)
            button.FNUData.Add(text);
        return button;
    }
    static Control::CBaseFeature Feature(const wchar_t* fnu, const wchar_t* address = L"")
    {
        Control::CBaseFeature feature;
        feature.SetFnu(fnu);
        feature.address = address;
        return feature;
    }

    // Broadcasts of other categories do not reach Posted, so a test for a message of a new
    // category needs that category added here.
    CSteppedTimers timers{Msg::MSG_CATEGORY_FEATURE,   Msg::MSG_CATEGORY_USER_SETTINGS,
                          Msg::MSG_CATEGORY_LOGIN,     Msg::MSG_CATEGORY_SIGNALING_EVENT,
                          Msg::MSG_CATEGORY_AGENT,     Msg::MSG_CATEGORY_MEDIA_SESSION,
                          Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_PRESENCE};
    Control::CFeatureRegistry registry;
    CFeatureSignalInterface signal;
    // Declared before the two fakes that share it, because their initialisers use it.
    std::shared_ptr<CCallJournal> journal = std::make_shared<CCallJournal>();
    CFakePresenceManager presence{journal, "presence"};
    CFakeSessionManager sessions{journal};
    CFakeFeatureSessions calls;
    // Declared after the objects whose pointers it is given, so it is destroyed before them and
    // does not outlive a fake it may still call.
    Control::CFeatureManager manager{kOwner, &registry};

private:
    // Messages taken off the bus listener but not yet asked for by type.
    std::vector<Msg::MessagePtr> m_posted;
};
