#pragma once
// The favorites manager's tests: a manager of the test's own over a
// configuration of the program's parameter table, a contact manager with a
// scripted source and a one-touch dial manager; messages are handed to the
// manager as its listener would, and what it posts is read from the bus.
#include "manager/favorites/FavoriteManager.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "testing/BusCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "manager/contact/tests/ContactTestKit.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "manager/onetouchdial/tests/OneTouchTestKit.h"
#include "message/ApplicationMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/LoginMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace FavoriteTest {

namespace Param = Config::Param;

inline CFeatureAttribute Attribute(const wchar_t* name, const wchar_t* value)
{
    CFeatureAttribute attribute;
    attribute.name = name;
    attribute.value.Set(value);
    return attribute;
}

inline CFeature Feature(const wchar_t* fnu, int32_t location, const wchar_t* label = L"", const wchar_t* address = L"",
                        std::initializer_list<CFeatureAttribute> attributes = {})
{
    CFeature feature;
    feature.fnu = fnu;
    feature.location.Set(location);
    feature.label = label;
    feature.address = address;
    for (const CFeatureAttribute& a : attributes)
        feature.attributeList.Add(a);
    return feature;
}

// One favorite in short: c<contact id>:<data>#<number index> ann lee,
// f<location>:<name> [<address>] {attributes}, a<location>:<local id>,
// b<location>:<extension>/<state>; then the label in quotes when set.
inline std::string Describe(const CFavorite& favorite)
{
    using TestText::Utf8;
    std::ostringstream out;
    if (favorite.contact.IsSet()) {
        const CFavoriteContact& c = favorite.contact.Get();
        out << "c" << c.contactId << ":" << Utf8(c.contactdata) << "#" << c.contactNumberIndex << " "
            << Utf8(c.firstName) << " " << Utf8(c.lastName);
    } else if (favorite.feature.IsSet()) {
        const CFavoriteFeature& f = favorite.feature.Get();
        out << "f" << f.location << ":" << Utf8(f.fnu);
        if (!f.address.IsEmpty())
            out << " [" << Utf8(f.address) << "]";
        for (unsigned i = 0; i < f.attributeList.GetCount(); ++i) {
            const CFavoriteAttribute& a = *f.attributeList.GetAt(static_cast<int>(i));
            out << " {" << Utf8(a.name) << "=" << Utf8(a.value.Get()) << "}";
        }
    } else if (favorite.systemNumber.IsSet() && favorite.systemNumber.Get().oneTouchButton.IsSet()) {
        const COneTouchButton& b = favorite.systemNumber.Get().oneTouchButton.Get();
        out << "a" << b.buttonLocation << ":" << b.buttonId;
    } else if (favorite.systemNumber.IsSet() && favorite.systemNumber.Get().busyIndicator.IsSet()) {
        const CBusyIndicator& b = favorite.systemNumber.Get().busyIndicator.Get();
        out << "b" << b.buttonLocation << ":" << Utf8(b.extension) << "/" << Utf8(b.state);
    } else {
        out << "?";
    }
    if (!favorite.label.IsEmpty())
        out << " '" << Utf8(favorite.label) << "'";
    return out.str();
}

inline CFavorite ContactFavorite(int32_t id, const wchar_t* data, int32_t contactId = -1, int32_t index = 0)
{
    CFavorite favorite;
    favorite.id = id;
    CFavoriteContact contact;
    contact.contactId = contactId;
    contact.contactdata = data;
    contact.contactNumberIndex = index;
    favorite.contact.Set(contact);
    return favorite;
}

// The managers of one test; `config` may be a configuration of the test's
// own (loaded with the parameter table here) or a stored one.
class Managers {
public:
    explicit Managers(Config::CConfigurationManager& config)
        : m_config(config), m_contacts(ContactPorts(config)), m_favorites(FavoritePorts())
    {
        m_contacts.SetContactDataSource(&contacts, L"qpr");
        oneTouch.SetDataSource(&buttons);
        auto signaling = std::make_shared<Msg::CSignalingServiceStatusEvent>();
        signaling->status = 4;
        m_contacts.OnMessageReceived(signaling);
    }

    // The contact cache: Ann Lee (id 1, numbers 100, 200, 4711) and Bob Ray
    // (id 2, a buddy, number 300).
    void LoadContacts()
    {
        contacts.list.DeleteAll();
        contacts.list.Add(ContactTest::Contact(L"Ann", L"Lee", L"ann@h", {L"100", L"200", L"4711"}));
        CContact bob = ContactTest::Contact(L"Bob", L"Ray", L"bob@h", {L"300"});
        bob.isBuddy = true;
        contacts.list.Add(bob);
        m_contacts.UpdateContacts();
    }
    // One-touch button 70 at location 5 (local id 1), dialling the address.
    void LoadButtons(const wchar_t* address = L"5550")
    {
        Msg::CSetOneTouchButtonListRequest buttons;
        COneTouchButton button;
        button.buttonId = 70;
        button.buttonLocation = 5;
        button.address = address;
        buttons.list.Add(button);
        oneTouch.ProcessSetOneTouchButtonListRequest(buttons);
    }
    // The feature list of the station, given in full.
    void LoadFeatures()
    {
        Msg::CFeatureListEvent list;
        list.list.state = L"full";
        for (const CFeature& f :
             {Feature(L"team", 3, L"T3", L"3003"), Feature(L"team", 7, L"Team 7", L"3001"), Feature(L"xyz", 2, L"X"),
              Feature(L"auto-intercom", 6, L"AI", L"",
                      {Attribute(L"qelto-zq-group", L"g1"), Attribute(L"qelto-zq-dial-code", L"12")}),
              Feature(L"busy-indicator", 4, L"BI", L"", {Attribute(L"qelto-zq-destination", L"2002")}),
              Feature(L"busy-indicator", 8, L"B8")}) {
            CFeature copy = f;
            copy.state = L"on";
            list.list.feature.Add(copy);
        }
        CFeature pub = Feature(L"pub", 9, L"P");
        pub.pubType.Set(L"presence");
        list.list.feature.Add(pub);
        Handle(list);
    }

    void Handle(Msg::CBaseMessage& message) { m_favorites.OnMessageReceived(&message); }
    void Login(bool registered, const wchar_t* user = L"sip:1001@h")
    {
        Msg::CLoginStatusEvent login;
        login.registered = registered;
        login.userName = user;
        Handle(login);
    }
    void FeatureSet(bool present)
    {
        Msg::CFeatureSetDiscovered discovered;
        discovered.qeltoEnvironment = present;
        Handle(discovered);
    }
    void SignalingStatus(int32_t status)
    {
        Msg::CSignalingServiceStatusEvent event;
        event.status = status;
        Handle(event);
    }
    // The stored text emptied and the list rebuilt from it: no favorite.
    void Reset()
    {
        Store(L"");
        ContactsDownloaded();
    }
    // Logged in, signaling in service, the feature set present, with the
    // contacts, buttons and features above.
    void GoOnline()
    {
        Login(true);
        SignalingStatus(4);
        FeatureSet(true);
        LoadContacts();
        LoadButtons();
        LoadFeatures();
    }
    // The end of a contacts download: the list is rebuilt from the stored text.
    void ContactsDownloaded()
    {
        Msg::CRemoteDataDownloadEndedEvent ended;
        ended.type = L"ContactsList";
        ended.statusCode = 0;
        Handle(ended);
    }
    void Store(const wchar_t* text)
    {
        ASSERT_EQ(0, m_config.SetParameter(Param::Favorites, Utils::CStringW(text), false, true));
    }
    std::string Stored() { return TestText::Utf8(m_config.GetStringValue(Param::Favorites, L"?")); }
    // The list, each favorite described, "; " between.
    std::string List()
    {
        std::string text;
        const Utils::CArray<CFavorite> list = m_favorites.GetFavorites();
        for (unsigned i = 0; i < list.GetCount(); ++i)
            text += (i ? "; " : "") + Describe(*list.GetAt(static_cast<int>(i)));
        return text;
    }
    std::vector<int32_t> Ids()
    {
        std::vector<int32_t> ids;
        const Utils::CArray<CFavorite> list = m_favorites.GetFavorites();
        for (unsigned i = 0; i < list.GetCount(); ++i)
            ids.push_back(list.GetAt(static_cast<int>(i))->id);
        return ids;
    }
    size_t Events() const { return bus.Of<Msg::CFavoritesUpdatedEvent>().size(); }

    Favorite::CFavoriteManager& Manager() { return m_favorites; }
    Contacts::CContactManager& ContactManager() { return m_contacts; }

    TestBus::BusCapture bus;
    ContactTest::CScriptedSource contacts;
    OneTouchTest::CScriptedSource buttons;
    OneTouchDial::COneTouchDialManager oneTouch;

private:
    static Contacts::CContactManagerPorts ContactPorts(Config::CConfigurationManager& config)
    {
        Contacts::CContactManagerPorts ports;
        ports.config = &config;
        return ports;
    }
    Favorite::CFavoriteManagerPorts FavoritePorts()
    {
        Favorite::CFavoriteManagerPorts ports;
        ports.config = &m_config;
        ports.contacts = &m_contacts;
        ports.oneTouch = &oneTouch;
        return ports;
    }

    Config::CConfigurationManager& m_config;
    Contacts::CContactManager m_contacts;
    Favorite::CFavoriteManager m_favorites;
};

class FavoriteFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TestConfig::LoadParameterTable(m_config)); }

    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    Managers m{m_config};
};

} // namespace FavoriteTest
