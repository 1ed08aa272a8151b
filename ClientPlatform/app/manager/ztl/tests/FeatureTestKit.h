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

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records InvokeZTLFeature and SendPublish; each gets the next line.
class CFeatureSignalInterface : public CFakeSignalInterface {
public:
    struct CPublish {
        CStringW user, package, contentType, body;
        int32_t duration, flag;
    };
    std::vector<CStringW> invokedUris;
    std::vector<CPublish> publishes;
    int32_t nextLine = 40;
    int32_t invokeAnswer = 0; // 0: the next line; else this value

    int32_t InvokeZTLFeature(const CStringW& uri, int32_t) override
    {
        invokedUris.push_back(uri);
        return invokeAnswer != 0 ? invokeAnswer : nextLine++;
    }
    int32_t SendPublish(const CStringW& user, const CStringW& package, int32_t duration, const CStringW& contentType,
                        const CStringW& body, int32_t& line, int32_t flag) override
    {
        publishes.push_back({user, package, contentType, body, duration, flag});
        line = nextLine++;
        return 0;
    }
};

// The session side of the call features: records the calls started and
// ended; each call gets the next line.
class CFakeFeatureSessions : public Control::IFeatureSessions {
public:
    struct CCall {
        Utils::CStringW remote, requestUri, property, value;
    };
    std::vector<CCall> calls;
    std::vector<Utils::CStringW> endedByProperty;
    std::map<std::wstring, Utils::CStringW> activeProperties;
    int32_t freeAppearance = 1;
    int32_t startResult = 0;
    int32_t nextLine = 70;
    bool outboundInProgress = false;
    bool busy = false;
    bool hasSession = false;
    Utils::CStringW dialogId = L"dlg-1";
    Utils::CStringW assistTarget;
    bool assistCall = false;
    Utils::CStringW connectedTo;

    int32_t GetNextAvailableLocalCallAppearanceID() override { return freeAppearance; }
    bool IsOutboundCallInProgress() override { return outboundInProgress; }
    int32_t StartFeatureCall(const Utils::CStringW& remote, const Utils::CStringW& requestUri,
                             const Utils::CStringW& property, const Utils::CStringW& value, int32_t& line) override
    {
        calls.push_back({remote, requestUri, property, value});
        line = startResult == 0 ? nextLine++ : -1;
        return startResult;
    }
    bool EndSessionWithProperty(const Utils::CStringW& property) override
    {
        endedByProperty.push_back(property);
        return true;
    }
    bool FindSupervisorAssistCall(Utils::CStringW& target) override
    {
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
        if (state == L"on")
            activeProperties[name.GetString()] = state;
        else
            activeProperties.erase(name.GetString());
        return true;
    }
    bool IsConnectedTo(const Utils::CStringW& remote) override
    {
        return !connectedTo.IsEmpty() && remote == connectedTo;
    }
    bool IsBusy() override { return busy; }
    bool IsSessionInProgress() override { return busy; }
};

// Sets configuration parameters for a test and puts them back after it.
class CParameterScope {
public:
    CParameterScope() = default;
    CParameterScope(const CParameterScope&) = delete;
    CParameterScope& operator=(const CParameterScope&) = delete;
    ~CParameterScope()
    {
        for (const auto& saved : m_saved)
            Config().SetParameter(saved.first, saved.second, true, true);
    }
    int Set(int32_t number, const Utils::CStringW& value)
    {
        if (m_saved.count(number) == 0)
            m_saved[number] = Config().GetStringValue(number, Utils::CStringW());
        return Config().SetParameter(number, value, true, true);
    }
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
    for (const auto& attribute : attributes) {
        CFeatureAttribute added;
        added.name = attribute.first;
        added.value.Value() = attribute.second;
        request.feature.attributeList.Add(added);
    }
    return request;
}

class FeatureManagerFixture : public ::testing::Test {
protected:
    static constexpr int kOwner = 0;

    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(manager.Initialize(&presence, &sessions, &signal, nullptr, timers.ListenerId()));
        manager.SetUserName(L"sip:2001@pbx.test");
        manager.SetFeatureSessions(&calls);
        timers.TakePosted();
    }

    // The broadcasts of the type posted since the last call of any Posted.
    template <class Message>
    std::vector<std::shared_ptr<Message>> Posted()
    {
        for (Msg::MessagePtr& message : timers.TakePosted())
            m_posted.push_back(std::move(message));
        std::vector<std::shared_ptr<Message>> found;
        for (auto it = m_posted.begin(); it != m_posted.end();) {
            if (auto typed = std::dynamic_pointer_cast<Message>(*it)) {
                found.push_back(typed);
                it = m_posted.erase(it);
            } else {
                ++it;
            }
        }
        return found;
    }

    static CFeatureButton Button(int32_t type, const wchar_t* fnu, int32_t location = -1,
                                 std::vector<const wchar_t*> data = {})
    {
        CFeatureButton button;
        button.type = type;
        button.FNUType = fnu;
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

    CSteppedTimers timers{Msg::MSG_CATEGORY_FEATURE, Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_MEDIA_SESSION,
                          Msg::MSG_CATEGORY_DEVICE_UI};
    Control::CFeatureRegistry registry;
    CFeatureSignalInterface signal;
    std::shared_ptr<CCallJournal> journal = std::make_shared<CCallJournal>();
    CFakePresenceManager presence{journal, "presence"};
    CFakeSessionManager sessions{journal};
    CFakeFeatureSessions calls;
    Control::CFeatureManager manager{kOwner, &registry};

private:
    std::vector<Msg::MessagePtr> m_posted;
};
