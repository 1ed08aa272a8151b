// The reason-code, screen-pop and contact documents into the settings
// database, and a failed reading that keeps the previous lists.
#include "agent/brexn/tests/ReaderTesting.h"

namespace {

using namespace BrexnTest;

class ListDocuments : public ReaderTest {};

TEST_F(ListDocuments, ReasonCodesCarryTheirFlags)
{
    // The readOnly column is a sum: 3 when nothing locks the code, 4 when its Guid equals
    // DefaultGuid. Lunch has both, 7; Break's "g1" differs in case, 3; Fixed is locked but the
    // default, 4. The ReasonCodeGroup entry gives no row, while the one typed ReasonCode is stored
    // as usual.
    Put("AuxReasonCodes.xml", "<ReasonCodes xmlns:d2p1=\"urn:t\" DefaultGuid=\"G1\">"
                              "<ReasonCodes Id=\"1\" Label=\"Lunch\" Guid=\"G1\"/>"
                              "<ReasonCodes Id=\"2\" Label=\"Break\" Guid=\"g1\"/>"
                              "<ReasonCodes Id=\"3\" Label=\"Fixed\" ReadOnly=\"true\" Guid=\"G1\"/>"
                              "<ReasonCodes Id=\"4\" Label=\"Group\" d2p1:type=\"ReasonCodeGroup\"/>"
                              "<ReasonCodes Id=\"5\" Label=\"Typed\" d2p1:type=\"ReasonCode\"/>"
                              "</ReasonCodes>");
    // ReadOnly on the list's root locks its codes without an attribute of their own: Out keeps the
    // 4 of the default, Other is left with 0. The type column, 0 above and 1 here, tells the two
    // documents' codes apart.
    Put("LogOutReasonCodes.xml",
        "<ReasonCodes DefaultGuid=\"X\" ReadOnly=\"true\">"
        "<ReasonCodes Id=\"9\" Label=\"Out\" Guid=\"X\"/><ReasonCodes Id=\"8\" Label=\"Other\"/>"
        "</ReasonCodes>");
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(Rows("SELECT type, value, description, readOnly FROM ReasonCodes ORDER BY id"),
              (QStringList{"0|1|Lunch|7", "0|2|Break|3", "0|3|Fixed|4", "0|5|Typed|3", "1|9|Out|4", "1|8|Other|0"}));
}

TEST_F(ListDocuments, ScreenPopsAreConvertedAndTyped)
{
    // With setting 784 off a web address gets type 2, the desktop's browser, so A and C expect 2.
    WEQConfigurationModule::SetSetting(784, false);
    Put("ScreenPops.xml",
        "<ScreenPops>"
        "<ScreenPop Name=\"A\" Url=\"http://crm/?c=%xkld&amp;t=%kxztime\" Params=\"%n %q\" "
        "Trigger=\"InboundVoice_Answered\" TriggerOnlyForKxz=\"TRUE\" Kxz=\"77\" "
        "IsApplicationSelectedToCompleteOperation=\"true\"/>"
        "<ScreenPop Name=\"B\" Url=\"HTTP://upper\" Trigger=\"Nope\"/>"
        "<ScreenPop Name=\"C\" Url=\"www.x.test\" Trigger=\"OutboundVoice_Conference\" ReadOnly=\"true\"/>"
        "<ScreenPop Url=\"nameless\"/>"
        "</ScreenPops>");
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(Rows("SELECT name, url, params, trigger, triggerOnlyForKXZ, kxz, readOnly, type, thirdpartyComplete "
                   "FROM ScreenPops ORDER BY id"),
              (QStringList{"A|http://crm/?c=<xkld>&t=<kxztime>|<n> %q|2|1|77|0|2|1", "B|HTTP://upper||1|0||0|1|0",
                           "C|www.x.test||8|0||1|2|0"}));
    EXPECT_TRUE(Logged("Unknown Screen Pop trigger type."));
    // A percent sign with no token after it is kept as it is.
    EXPECT_EQ(Brexn::VyrnConfiguration::convertScreenPopParameters("100%"), "100%");

    // The second reading checks two things: D gets id 1, so nothing of the first list remains, and
    // ReadOnly on the root locks both D itself and the list's add and remove buttons.
    Put("ScreenPops.xml", "<ScreenPops ReadOnly=\"true\"><ScreenPop Name=\"D\" Url=\"app.exe\"/></ScreenPops>");
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(Rows("SELECT id, name, readOnly FROM ScreenPops"), QStringList{"1|D|1"}) << "the table starts anew";
    EXPECT_TRUE(controls.contains("m_pScreenPopAddBtn") && controls.contains("m_pScreenPopRemoveBtn"));
}

TEST_F(ListDocuments, ContactsAreStoredPerClickToDial)
{
    // PRVId tells the owner: this row with 5 came from an earlier package and must go, while the
    // fixture's "Own" with 0 must stay.
    Sql("INSERT INTO CONTACTLIST (lastName, PRVId, work) VALUES ('Earlier', 5, '900')");
    // A contact gives one row per ClickToDial child, so Two appears twice, with each child's flags
    // as its speed dials. Lee's child has both flags false, and 1 is stored for both. NoNumber has
    // neither Work nor Mobile and NoClick has no child; neither gives a row.
    Put("Contacts.xml",
        "<Contacts>"
        "<Contact Id=\"11\" LastName=\"Lee\" Work=\"200\" SpeedDial=\"true\" Favorite=\"true\" "
        "FavoriteMobile=\"false\">"
        "<ClickToDial Work=\"false\" Mobile=\"false\"/></Contact>"
        "<Contact Id=\"12\" LastName=\"Two\" Mobile=\"300\" SpeedDial=\"true\">"
        "<ClickToDial Work=\"true\" Mobile=\"false\"/><ClickToDial Work=\"false\" Mobile=\"true\"/></Contact>"
        "<Contact Id=\"13\" LastName=\"NoNumber\" SpeedDial=\"true\"><ClickToDial Work=\"false\" Mobile=\"false\"/>"
        "</Contact>"
        "<Contact Id=\"14\" LastName=\"NoClick\" Work=\"400\"/>"
        "</Contacts>");
    ASSERT_EQ(Read(), 0);
    EXPECT_EQ(Rows("SELECT lastName, PRVId, speedDial_w, speedDial_m, favorite_w, favorite_m FROM CONTACTLIST "
                   "ORDER BY oid"),
              (QStringList{"Own|0||||", "Lee|11|1|1|true|false", "Two|12|true|false||", "Two|12|false|true||"}));
}

TEST_F(ListDocuments, AFailedReadingKeepsThePreviousLists)
{
    Put("AuxReasonCodes.xml", "<ReasonCodes><ReasonCodes Id=\"1\" Label=\"Old\"/></ReasonCodes>");
    Put("ScreenPops.xml", "<ScreenPops><ScreenPop Name=\"OldPop\" Url=\"app\"/></ScreenPops>");
    Put("Contacts.xml", "<Contacts><Contact Id=\"3\" LastName=\"OldContact\" Work=\"1\"><ClickToDial/></Contact>"
                        "</Contacts>");
    ASSERT_EQ(Read(), 0);
    // The three lists are joined into one, so a single comparison covers them all. "Own" precedes
    // "OldContact" because it was in the table before the reading.
    const QStringList before = Rows("SELECT description FROM ReasonCodes") + Rows("SELECT name FROM ScreenPops") +
                               Rows("SELECT lastName FROM CONTACTLIST ORDER BY oid");
    ASSERT_EQ(before, (QStringList{"Old", "OldPop", "Own", "OldContact"}));

    Put("AuxReasonCodes.xml", "<ReasonCodes><ReasonCodes Id=\"1\" Label=\"New\"/></ReasonCodes>");
    Put("ScreenPops.xml", "<ScreenPops><ScreenPop Name=\"NewPop\" Url=\"app\"/></ScreenPops>");
    // Three ways to fail: a document that cannot be opened, one that breaks off after a complete
    // contact, and a well-formed one whose extension length of 99 is refused. The second matters
    // most for the transaction, since a valid contact comes before the error.
    const std::function<void()> faults[] = {
        [this] { Remove("Preferences.xml"); },
        [this] { Put("Contacts.xml", "<Contacts><Contact Id=\"4\" Work=\"1\"><ClickToDial/></Contact><Contact"); },
        [this] {
            Put("Settings.xml", "<Settings><Telephony><CallServerAddress1 Value=\"a\" Port=\"1\"/>"
                                "<DialingRules InternalExtensionLength=\"99\"/></Telephony></Settings>");
        },
    };
    for (const auto& fault : faults) {
        // Undoes the previous round's fault, so that each round fails for its own reason. The
        // minimal package's lists of pops and contacts are empty; a reading that took effect in
        // spite of its error would therefore lose OldPop and OldContact.
        PutMinimalPackage();
        Put("AuxReasonCodes.xml", "<ReasonCodes><ReasonCodes Id=\"1\" Label=\"New\"/></ReasonCodes>");
        fault();
        EXPECT_NE(Read(), 0);
        EXPECT_EQ(Rows("SELECT description FROM ReasonCodes") + Rows("SELECT name FROM ScreenPops") +
                      Rows("SELECT lastName FROM CONTACTLIST ORDER BY oid"),
                  before);
    }
}

TEST_F(ListDocuments, DeskPhoneWithSharedControlIgnoredLeavesNoScreenPops)
{
    // The first reading, with shared control not ignored, shows that the table exists and holds P,
    // so its absence below comes from the second one.
    Put("ScreenPops.xml", "<ScreenPops><ScreenPop Name=\"P\" Url=\"app\"/></ScreenPops>");
    ASSERT_EQ(Read(), 0);
    ASSERT_EQ(Rows("SELECT name FROM ScreenPops"), QStringList{"P"});
    Put("Settings.xml", "<Settings><Telephony><CallServerAddress1 Value=\"a\" Port=\"1\"/><Type Mode=\"DeskPhone\"/>"
                        "</Telephony></Settings>");
    // ScreenPops.xml still holds P here; what changed is the DeskPhone mode and the flag. Rows
    // turns the failed query into an "error: " row, which is how a missing table differs from an
    // empty one.
    ASSERT_EQ(Read(true), 0);
    EXPECT_EQ(Rows("SELECT name FROM ScreenPops"), QStringList{"error: SELECT name FROM ScreenPops"})
        << "the table is gone";
}

} // namespace
