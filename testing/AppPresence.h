#pragma once
// Test helper: the program's layers (AppLayers.h) publishing the user's own
// presence to a kamailio of the test's own that serves presence.
//   SetUpAppPresence   the presence settings: the mode (1 the agent's
//                      state, 2 also the station's), the SIP domain (the
//                      account is published as alice at the domain) and
//                      kamailio as the presence server;
//   PresenceCapabilities
//                      the capability data of a presence environment, as
//                      the profile adaptor reports it (post it once the
//                      station is signed in);
//   Published, PublishedText
//                      whether a PIDF body kamailio took holds a text, and
//                      all of them for a failure's message.
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/SettingsMessages.h"
#include "testing/KamailioPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace AppTestKit {

inline ::testing::AssertionResult SetUpAppPresence(const TestPeers::CKamailioPeer& kamailio, int mode)
{
    namespace P = Config::Param;
    Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
    const Utils::CStringW server = Utils::MultiByteToWideString(kamailio.Address().c_str());
    const struct {
        int32_t number;
        Utils::CStringW value;
    } settings[] = {
        {P::EnablePresence, Utils::CStringW(mode)},
        {P::PrimaryProxyEnvironment, Utils::CStringW(L"2")},
        {P::InstantMsgEnabled, Utils::CStringW(L"1")},
        {P::SipDomain, server},
        {P::PresenceServerList, server},
        {P::PresenceServerInUse, server},
    };
    for (const auto& setting : settings)
        if (config.SetParameter(setting.number, setting.value, false, true) != 0)
            return ::testing::AssertionFailure() << "setting " << setting.number << " was refused";
    return ::testing::AssertionSuccess();
}

inline Msg::CCapabilitiesUpdatedEvent PresenceCapabilities(const std::string& address)
{
    Msg::CCapabilitiesUpdatedEvent capabilities;
    capabilities.targetId = Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER;
    capabilities.InstantMsgUserID.Set(Utils::MultiByteToWideString(("alice@" + address).c_str()));
    capabilities.shortFormUserID.Set(L"alice");
    CProxyServer presence;
    presence.serviceURI = Utils::MultiByteToWideString(("sip:" + address).c_str());
    capabilities.presenceServices.Add(presence);
    CProxyServer proxy;
    proxy.serviceVersion = L"qelto-vzr-7";
    capabilities.proxyServices.Add(proxy);
    return capabilities;
}

// From the publication `from` on (PublishCount() before the step).
inline bool Published(const TestPeers::CKamailioPeer& kamailio, const std::string& text, size_t from = 0)
{
    const auto bodies = kamailio.PublishedBodies();
    return std::any_of(bodies.begin() + static_cast<long>(std::min(from, bodies.size())), bodies.end(),
                       [&](const std::string& body) { return body.find(text) != std::string::npos; });
}

inline std::string PublishedText(const TestPeers::CKamailioPeer& kamailio)
{
    std::string text;
    for (const std::string& body : kamailio.PublishedBodies())
        text += body + "\n";
    return text;
}

} // namespace AppTestKit
