// The favorites rebuilt from the stored text and written back: the resolve
// table, the save guards, and the list read back after a restart of the
// configuration and the managers, with a stored text that does not parse
// kept aside.
#include "FavoriteTestKit.h"

#include "testing/LogCapture.h"
#include "testing/StoredConfiguration.h"
#include "testing/TestFiles.h"

#include <sys/stat.h>

namespace {

using namespace FavoriteTest;

// Checks both directions between the favorites list and its stored text: items resolved into
// favorites, and the list written back as items. An item has the form kind_index=data, where the
// index is a number's place for a contact and a location for features and system numbers. Store
// only sets the text; the end of a contacts download makes the manager rebuild the list, so the
// tests call the two in that order. The later tests cover when a save is held back, a restart over
// the same home directory, and a text that cannot be parsed. In this first test each rebuild must
// post exactly one event, even when nothing resolves.
TEST_F(FavoriteFixture, StoredItemsResolveAgainstContactsFeaturesAndButtons)
{
    m.GoOnline();
    struct Case {
        const char* what;
        const wchar_t* stored;
        std::string list;
    };
    // The contact id is not stored: contact_2=4711 leads to Ann by number and index. The station
    // has team at 3 and 7, so feature_8=team finds nothing, while xyz, held at 2, resolves from
    // the stored 9 as well.
    const Case cases[] = {
        {"contact number", L"contact_2=4711", "c1:4711#2 Ann Lee"},
        {"no such contact", L"contact_0=9999", ""},
        {"handle", L"contact_-1=sip:bob@h", "c2:sip:bob@h#-1 Bob Ray"},
        {"multi-location feature at its location", L"feature_7=team", "f7:team [3001] 'Team 7'"},
        {"multi-location feature elsewhere", L"feature_8=team", ""},
        {"single-location feature anywhere", L"feature_9=xyz", "f9:xyz"},
        {"intercom takes the attributes", L"feature_6=auto-intercom",
         "f6:auto-intercom {qelto-zq-group=g1} {qelto-zq-dial-code=12} 'AI'"},
        {"pub takes its type", L"feature_9=pub", "f9:pub {pubtype=presence} 'P'"},
        {"autodial by location", L"systemnumber_5=autodial", "a5:1"},
        {"no button there", L"systemnumber_6=autodial", ""},
        {"busy indicator", L"systemnumber_4=busy-indicator", "b4:2002/on 'BI'"},
        {"busy indicator without destination", L"systemnumber_8=busy-indicator", ""},
        {"unknown kind and names", L"speed_1=x,feature_=team,systemnumber_5=other", ""},
        {"several, in order", L"feature_9=xyz , contact_0=100", "f9:xyz; c1:100#0 Ann Lee"},
    };
    for (const Case& c : cases) {
        m.Store(c.stored);
        const size_t before = m.Events();
        m.ContactsDownloaded();
        EXPECT_EQ(c.list, m.List()) << c.what;
        EXPECT_EQ(before + 1, m.Events()) << c.what;
    }
}

TEST_F(FavoriteFixture, BusyIndicatorsWaitForTheFeatureSet)
{
    m.Login(true);
    // The indicator's feature is already loaded, so the empty list below comes from the missing
    // feature set and not from missing features.
    m.LoadFeatures();
    m.Store(L"systemnumber_4=busy-indicator");
    m.ContactsDownloaded();
    EXPECT_EQ("", m.List()) << "before any feature-set event";
    m.FeatureSet(true);
    // A second rebuild from the same text, now with the feature set known.
    m.ContactsDownloaded();
    EXPECT_EQ("b4:2002/on 'BI'", m.List());
    // Losing the feature set rebuilds at once, without the indicator.
    m.FeatureSet(false);
    EXPECT_EQ("", m.List());
}

TEST_F(FavoriteFixture, SaveWritesTheListInItsStoredForm)
{
    m.GoOnline();
    m.Store(L"feature_7=team,systemnumber_5=autodial,systemnumber_4=busy-indicator,contact_-1=sip:bob@h");
    m.ContactsDownloaded();
    Msg::CAddFavoriteRequest add;
    // Contact 1 with number index 1, which becomes contact_1=200; position 10 lies past the four
    // entries, so it is appended.
    add.data = ContactFavorite(40, L"200", 1, 1);
    add.position = 10;
    m.Handle(add);
    // The items keep the list's order. The indicator is written as location and kind, without its
    // extension or state, which the feature list supplies again on a rebuild.
    EXPECT_EQ("feature_7=team,systemnumber_5=autodial,systemnumber_4=busy-indicator,contact_-1=sip:bob@h,"
              "contact_1=200",
              m.Stored());
}

// A save needs a login that is not anonymous; while the feature set is unknown, a stored feature
// or system number also blocks it, so that favorites which could not be resolved are not
// overwritten.
TEST(FavoriteSave, Guards)
{
    struct Case {
        const char* what;
        const wchar_t* user; // the registered login's user; none when null
        bool featureSet;
        const wchar_t* stored;
        bool written;
    };
    const Case cases[] = {
        {"logged in, feature set known", L"sip:1001@h", true, L"feature_3=team", true},
        {"not logged in", nullptr, true, L"contact_0=100", false},
        {"anonymous login", L"sip:anonymous@h", true, L"contact_0=100", false},
        {"feature set unknown, feature items stored", L"sip:1001@h", false, L"contact_0=100,feature_3=team", false},
        {"feature set unknown, system numbers stored", L"sip:1001@h", false, L"systemnumber_5=autodial", false},
        {"feature set unknown, contacts only", L"sip:1001@h", false, L"contact_0=100", true},
    };
    // Each row gets its own home, configuration and managers, so no login or feature set carries
    // over from the row before.
    for (const Case& c : cases) {
        TempDir home;
        ScopedEnv root{"QELTO_AGENT_HOME", home.Path().c_str()};
        Config::CConfigurationManager config;
        ASSERT_TRUE(TestConfig::LoadParameterTable(config));
        FavoriteTest::Managers managers(config);
        // A null user sends no login event at all, which differs from a login with registered
        // false.
        if (c.user)
            managers.Login(true, c.user);
        managers.FeatureSet(c.featureSet);
        managers.Store(c.stored);
        const size_t before = managers.Events();
        // No rebuild follows Store, so the list does not hold the stored items; a save that goes
        // through replaces the whole text with this one favorite.
        Msg::CAddFavoriteRequest add;
        add.data = ContactFavorite(1, L"777");
        add.position = 1;
        managers.Handle(add);
        EXPECT_EQ(before + 1, managers.Events()) << c.what << ": the event goes out either way";
        // Either the new text or the row's text untouched; a mix such as
        // contact_0=777,feature_3=team would fail.
        EXPECT_EQ(c.written ? std::string("contact_0=777") : TestText::Utf8(c.stored), managers.Stored()) << c.what;
    }
}

TEST(FavoriteStored, FavoritesAreReadBackAfterARestart)
{
    TempDir home;
    // Set before the first configuration is built; the three configurations below share this home,
    // which is what makes them restarts of one another.
    ScopedEnv root{"QELTO_AGENT_HOME", home.Path().c_str()};
    {
        // The inner block ends the configuration and its managers before the next pair starts, so
        // the second has to read what the first left in storage.
        TestConfig::StoredConfiguration start;
        ASSERT_TRUE(start.Started());
        FavoriteTest::Managers first(start.Manager());
        first.GoOnline();
        for (int position = 1; position <= 2; ++position) {
            Msg::CAddFavoriteRequest add;
            add.data = position == 1 ? ContactFavorite(1, L"4711", 1, 2) : ContactFavorite(2, L"300", 2, 0);
            add.position = position;
            first.Handle(add);
        }
        // Item numbers are places in the contact's number list, not in the favorites: 4711 is
        // Ann's entry 2 and 300 is Bob's entry 0.
        EXPECT_EQ("contact_2=4711,contact_0=300", first.Stored());
    }
    {
        TestConfig::StoredConfiguration again;
        ASSERT_TRUE(again.Started());
        FavoriteTest::Managers second(again.Manager());
        // The contacts must be loaded before the rebuild, as names and contact ids are not in the
        // stored text.
        second.GoOnline();
        second.ContactsDownloaded();
        EXPECT_EQ("c1:4711#2 Ann Lee; c2:300#0 Bob Ray", second.List());
        // Damaged while stored (a hand edit, a settings script).
        second.Store(L"contact_2=4711,contact_0");
    }
    // Capturing starts before the third configuration, so a message from its start or from the
    // rebuild is caught.
    LogCapture log;
    TestConfig::StoredConfiguration third;
    ASSERT_TRUE(third.Started());
    FavoriteTest::Managers managers(third.Manager());
    managers.GoOnline();
    managers.ContactsDownloaded();
    EXPECT_EQ("", managers.List());
    EXPECT_TRUE(log.Contains("The stored Favorites does not parse: kept aside as")) << log.Text();
    std::string aside;
    // The name's ending is not fixed, so the copy is found by its prefix; rfind with position 0
    // matches at the start of the name only.
    for (const std::string& name : TestFiles::NamesIn(home.Path()))
        if (name.rfind("Favorites.damaged-", 0) == 0)
            aside = TestFiles::ReadFileText(home.Path() + "/" + name);
    // The copy holds the text as stored, including the good first item that was not taken into the
    // list.
    EXPECT_EQ("contact_2=4711,contact_0", aside);
}

TEST_F(FavoriteFixture, StoredTextThatDoesNotParseIsKeptAsideAndTheListStartsEmpty)
{
    LogCapture log;
    m.GoOnline();
    // The first item alone would resolve to Ann's 100; the list still has to come out empty.
    m.Store(L"contact_0=100,contact_1");
    m.ContactsDownloaded();
    EXPECT_EQ("", m.List());
    EXPECT_EQ("", m.Stored()) << "emptied once the copy is kept";
    std::string aside;
    for (const std::string& name : TestFiles::NamesIn(m_home.Path()))
        if (name.rfind("Favorites.damaged-", 0) == 0)
            aside = m_home.Path() + "/" + name;
    // Fatal, because the checks below need the path of an existing file.
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ("contact_0=100,contact_1", TestFiles::ReadFileText(aside));
    struct stat info {};
    ASSERT_EQ(0, stat(aside.c_str(), &info));
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_TRUE(log.Contains("The stored Favorites does not parse: kept aside as")) << log.Text();
}

} // namespace
