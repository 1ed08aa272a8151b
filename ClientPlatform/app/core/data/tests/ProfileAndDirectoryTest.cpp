// The user's local files as records: directory servers (dirserver.xml) and
// user modes with their devices (userprofile.xml).
#include "core/data/DirectoryRecords.h"
#include "core/data/UserProfileRecords.h"
#include "core/data/tests/RecordTesting.h"

#include <gtest/gtest.h>

#include <string>

using RecordTesting::Document;
using RecordTesting::Strings;

namespace {

// Checks that directory settings and user profiles keep their contents when written as XML and
// read back, and pins the text their writers produce. The tests fill a record in code or parse a
// literal document, then compare the parsed fields or the serialized text. Where a whole record
// matters, it goes to ExpectRoundTrip, which writes it, reads it into a default record and
// compares the two. Expected documents come from Document, which adds the root with its namespace
// and a CR LF after each line, so element order and line ends count in the comparison.
TEST(DirectoryRecords, SettingsWithOptionalPartsAbsentRoundTrip)
{
    CSearchDirectorySettings settings;
    CSearchDirectory plain;
    plain.id = 1;
    plain.name = L"Corporate";
    plain.address = L"ldap.example";
    plain.searchRoot = L"ou=people,dc=example";
    settings.searchDirectories.Add(plain);
    // The copy takes over name, address and search root, so the second server differs from the
    // first just in its id, its port and the optional parts set below.
    CSearchDirectory full = plain;
    full.id = 2;
    full.port = 636;
    full.userName.Set(L"cn=reader");
    // The ampersand and the less-than sign make the writer escape the text. The document must hold
    // entities, and the read further down must turn them back into the same characters.
    full.userPassword.Set(L"s3cret&<");
    // Enumerations are held as numbers and written as words: bindOption 1 becomes GSSBind, type 0
    // becomes ActiveDirectory and imHandle 4 becomes xmpp. The version is a plain number and stays
    // 3.
    full.bindOption.Set(1);
    full.version.Set(3);
    full.type.Set(0);
    full.imHandle.Set(4);
    settings.searchDirectories.Add(full);
    settings.currentSearchServerIndex = 0;

    const std::wstring written = settings.Serialize().GetString();
    // The list has no wrapper element; searchDirectories simply repeats per server. The first
    // server shows 389, 100 and 50 although the test set none of them, and has no elements at all
    // for its unset optional parts.
    EXPECT_EQ(written,
              Document(L"SearchDirectorySettings",
                       {L"<searchDirectories>", L"<id>1</id>", L"<name>Corporate</name>",
                        L"<address>ldap.example</address>", L"<port>389</port>",
                        L"<searchRoot>ou=people,dc=example</searchRoot>", L"<searchTimeout>100</searchTimeout>",
                        L"<maxEntriesReturned>50</maxEntriesReturned>", L"</searchDirectories>",
                        L"<searchDirectories>", L"<id>2</id>", L"<name>Corporate</name>",
                        L"<address>ldap.example</address>", L"<port>636</port>",
                        L"<userName>cn=reader</userName>", L"<userPassword>s3cret&amp;&lt;</userPassword>",
                        L"<searchRoot>ou=people,dc=example</searchRoot>", L"<searchTimeout>100</searchTimeout>",
                        L"<maxEntriesReturned>50</maxEntriesReturned>", L"<bindOption>GSSBind</bindOption>",
                        L"<version>3</version>", L"<type>ActiveDirectory</type>", L"<imHandle>xmpp</imHandle>",
                        L"</searchDirectories>", L"<currentSearchServerIndex>0</currentSearchServerIndex>"}));
    RecordTesting::ExpectRoundTrip(settings);

    CSearchDirectorySettings back;
    ASSERT_TRUE(back.Deserialize(written.c_str()));
    // An absent optional element must come back as unset, not as set with an empty or zero value,
    // or the next write would add an element the file did not have.
    EXPECT_FALSE(back.searchDirectories.GetAt(0)->userPassword.IsSet());
    EXPECT_FALSE(back.searchDirectories.GetAt(0)->bindOption.IsSet());
    EXPECT_EQ(back.searchDirectories.GetAt(1)->userPassword.Get(), L"s3cret&<");
    // A second read appends the servers again.
    ASSERT_TRUE(back.Deserialize(written.c_str()));
    // Two servers from the first read plus two from the second give four. Code that reloads a file
    // needs a fresh record or an emptied list, or it ends up with duplicates.
    EXPECT_EQ(back.searchDirectories.GetCount(), 4u);

    // The password never reaches the log form.
    const std::wstring logged = settings.SerializeForLog().GetString();
    // The searched part stops before the ampersand, so it would match the password both in escaped
    // and in raw form.
    EXPECT_EQ(logged.find(L"s3cret"), std::wstring::npos);
}

TEST(DirectoryRecords, MinimalFileTakesDefaultsAndTheServerNeedsAnId)
{
    CSearchDirectorySettings settings;
    // The upper-case ID still fills id, because element names are matched without regard to case.
    // The missing name and search root do not make this read fail.
    ASSERT_TRUE(settings.Deserialize(L"<SearchDirectorySettings><searchDirectories><ID>7</ID>"
                                     L"<address>ldap.example</address></searchDirectories></SearchDirectorySettings>"));
    ASSERT_EQ(settings.searchDirectories.GetCount(), 1u);
    const CSearchDirectory& server = *settings.searchDirectories.GetAt(0);
    EXPECT_EQ(server.id, 7);
    EXPECT_EQ(server.port, 389);
    EXPECT_EQ(server.searchTimeout, 100);
    EXPECT_EQ(server.maxEntriesReturned, 50);
    // Without the element the index stays at -1, which keeps it apart from a stored 0 as in the
    // test above.
    EXPECT_EQ(settings.currentSearchServerIndex, -1);

    CSearchDirectory noId;
    Utils::CSerializationError error;
    // The overload with an error object says why a read failed: code gives the kind of failure and
    // text the name of the element that was missing.
    EXPECT_FALSE(noId.Deserialize(L"<SearchDirectory><name>x</name></SearchDirectory>", error));
    EXPECT_EQ(error.code, Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING);
    EXPECT_EQ(error.text, L"id");
}

TEST(UserProfileRecords, ModesKeepDevicesRingPhonesAndAddressesInOrder)
{
    // The ring phones are listed as d3, d1, against the order of the devices, so sorting or
    // matching them to the device list would show. Devices d2 and d3 leave out modeid and
    // addresses, which the read has to accept.
    const std::wstring file =
        L"<UserMode>\r\n<id>m1</id>\r\n<rowVersion>9</rowVersion>\r\n<modeType>office</modeType>\r\n"
        L"<builtin>true</builtin>\r\n<active>TRUE</active>\r\n<label>Office</label>\r\n<note/>\r\n"
        L"<primaryStationMode>DeskPhone</primaryStationMode>\r\n<primaryStationClient/>\r\n"
        L"<primaryStationAddress>4711</primaryStationAddress>\r\n"
        L"<devices>\r\n<id>d1</id>\r\n<modeid>m1</modeid>\r\n<label>Desk</label>\r\n"
        L"<addresses>\r\n<id>a1</id>\r\n<addressString>4711</addressString>\r\n</addresses>\r\n"
        L"<addresses>\r\n<id>a2</id>\r\n<addressString>4712</addressString>\r\n</addresses>\r\n</devices>\r\n"
        L"<devices>\r\n<id>d2</id>\r\n<label>Mobile</label>\r\n</devices>\r\n"
        L"<devices>\r\n<id>d3</id>\r\n<label>Home</label>\r\n</devices>\r\n"
        L"<ringPhones>d3</ringPhones>\r\n<ringPhones>d1</ringPhones>\r\n"
        L"<block>NonVip</block>\r\n</UserMode>";
    CUserMode mode;
    Utils::CSerializationError error;
    ASSERT_TRUE(mode.Deserialize(file.c_str(), error));
    EXPECT_TRUE(mode.builtin);
    EXPECT_FALSE(mode.active);  // only the exact "true" is true
    // DeskPhone reads as 1 and NonVip as 0. Since 0 is a real choice, an unset enumeration needs
    // another value, which the writer turns into an empty element at the end of this test.
    EXPECT_EQ(mode.primaryStationMode, 1);
    EXPECT_EQ(mode.block, 0);
    ASSERT_EQ(mode.devices.GetCount(), 3u);
    EXPECT_EQ(mode.devices.GetAt(0)->id, L"d1");
    EXPECT_EQ(mode.devices.GetAt(1)->id, L"d2");
    EXPECT_EQ(mode.devices.GetAt(2)->id, L"d3");
    ASSERT_EQ(mode.devices.GetAt(0)->addresses.GetCount(), 2u);
    EXPECT_EQ(mode.devices.GetAt(0)->addresses.GetAt(1)->addressString, L"4712");
    EXPECT_EQ(Strings(mode.ringPhones), (std::vector<std::wstring>{L"d3", L"d1"}));

    const std::wstring written = mode.Serialize().GetString();
    const auto d1 = written.find(L"<id>d1</id>");
    const auto d2 = written.find(L"<id>d2</id>");
    const auto d3 = written.find(L"<id>d3</id>");
    EXPECT_LT(d1, d2);
    EXPECT_LT(d2, d3);
    // One search text spans three elements with their line ends, so it proves that the ring phones
    // follow each other in list order and stand directly before block.
    EXPECT_NE(written.find(L"<ringPhones>d3</ringPhones>\r\n<ringPhones>d1</ringPhones>\r\n<block>NonVip</block>"),
              std::wstring::npos);
    RecordTesting::ExpectRoundTrip(mode);

    // Unset enumerations are written as empty elements.
    const std::wstring unset = CUserMode().Serialize().GetString();
    EXPECT_NE(unset.find(L"<primaryStationMode/>"), std::wstring::npos);
    EXPECT_NE(unset.find(L"<block/>"), std::wstring::npos);
}

TEST(UserProfileRecords, ProfileWritesOnlyThePartsPresent)
{
    CUserProfile profile;
    // With no part set the root closes itself in its start tag. Document builds a separate end
    // tag, so this form is spelled out.
    EXPECT_EQ(std::wstring(profile.Serialize().GetString()),
              L"<UserProfile xmlns=\"http://www.qelto.com/endpointAPI\"/>\r\n");
    profile.name.Set(L"Home office");
    CQOSParameters qos;
    qos.layer3Audio = 46;
    qos.vpn.Set(true);
    profile.qosParameters.Set(qos);
    const std::wstring written = profile.Serialize().GetString();
    EXPECT_EQ(written.find(L"<profileId>"), std::wstring::npos);
    // Once present, a nested record is written with its untouched defaults too: layer2Audio
    // appears as -1 although the test set just layer3Audio and vpn. The unset profileId and apply
    // leave no element.
    EXPECT_NE(written.find(L"<qosParameters>\r\n<layer2Audio>-1</layer2Audio>"), std::wstring::npos);
    EXPECT_EQ(written.find(L"<apply>"), std::wstring::npos);
    RecordTesting::ExpectRoundTrip(profile);
}

} // namespace
