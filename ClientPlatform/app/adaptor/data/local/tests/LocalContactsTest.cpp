// The local contacts of contacts.xml: ids, the file's layout and escaping,
// reads into a caller's list, and what this source does not support.
#include "LocalDataTesting.h"

#include "adaptor/data/local/LocalListFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace LocalDataTesting;

namespace {

// The default id of -1 marks a contact that has no stored id yet. AddContact writes the id it
// chooses back into the caller's object, and that is how the tests learn it.
CContact Named(const wchar_t* last, int32_t id = -1)
{
    CContact contact;
    contact.id = id;
    contact.lastName = last;
    return contact;
}

// The ids keep the order of the list, so a comparison checks positions as well as membership.
std::vector<int32_t> Ids(const Utils::CArray<CContact>& contacts)
{
    std::vector<int32_t> ids;
    for (unsigned i = 0; i < contacts.GetCount(); ++i)
        ids.push_back(contacts.GetAt(static_cast<int>(i))->id);
    return ids;
}

// Writes contacts.xml with contacts of these ids.
void WriteIds(const DataRoot& root, std::initializer_list<int32_t> ids)
{
    Utils::CArray<CContact> contacts;
    for (int32_t id : ids)
        contacts.Add(Named(L"x", id));
    // The text comes from the same builder that lays out contact lists for the adaptor. The
    // unnamed stream closes at the end of this statement, so the file is complete before an
    // adaptor opens it.
    std::ofstream(root.File("contacts.xml")) << Utils::WideToUtf8(LocalData::BuildContactList(contacts)).GetString();
}

TEST(LocalContacts, IdsFollowTheFileAndRestartAfterDeleteAll)
{
    struct Case {
        std::initializer_list<int32_t> file;
        std::vector<int32_t> added; // ids of three contacts added after the read
    };
    // The first new id is the largest id in the file plus one, wherever that entry stands. With
    // {2, 9, 3} the last entry is 3, yet the next id is 10. With nothing stored the ids begin at
    // 1.
    const Case cases[] = {
        {{}, {1, 2, 3}},
        {{1, 5, 3}, {6, 7, 8}},
        {{4, 2}, {5, 6, 7}}, // the last id + 1 beats the largest
        {{2, 9, 3}, {10, 11, 12}},
    };
    for (const Case& c : cases) {
        DataRoot root;
        // An empty id list writes no file, so the first case covers a missing contacts.xml, which
        // GetContacts answers with 0 and not with a failure.
        if (c.file.size())
            WriteIds(root, c.file);
        CLocalDataAdaptor adaptor(root.Folder());
        Utils::CArray<CContact> read;
        // The read comes before the adds so that the ids of the file are held when the first new
        // one is chosen.
        ASSERT_EQ(0, adaptor.GetContacts(read, 0, 0));
        std::vector<int32_t> added;
        for (int i = 0; i < 3; ++i) {
            CContact contact = Named(L"new");
            ASSERT_EQ(0, adaptor.AddContact(contact));
            added.push_back(contact.id);
        }
        EXPECT_EQ(c.added, added) << "file of " << c.file.size();
    }

    // Ids 1, 5 and 3 would make the next one 6. Deleting all contacts drops that history, so the
    // contact added afterwards gets 1.
    DataRoot root;
    WriteIds(root, {1, 5, 3});
    CLocalDataAdaptor adaptor(root.Folder());
    Utils::CArray<CContact> read;
    ASSERT_EQ(0, adaptor.GetContacts(read, 0, 0));
    ASSERT_EQ(0, adaptor.DeleteAllContacts());
    CContact contact = Named(L"after");
    ASSERT_EQ(0, adaptor.AddContact(contact));
    EXPECT_EQ(1, contact.id);
    // A fresh list is used because a read keeps the caller's entries beyond those it overwrites.
    Utils::CArray<CContact> again;
    ASSERT_EQ(0, adaptor.GetContacts(again, 0, 0));
    EXPECT_EQ(std::vector<int32_t>{1}, Ids(again));
}

TEST(LocalContacts, ChangesPersistByIdWithTheirNumbersAndMarkup)
{
    DataRoot root;
    {
        // The adaptor lives in its own scope, so the checks below see only what reached the file.
        CLocalDataAdaptor adaptor(root.Folder());
        CContact first = Named(L"O'Neil & <Sons>");
        first.firstName = L"\"Al\"";
        first.isBuddy = true;
        first.URI = L"sip:al@example.org";
        CContactNumber number;
        number.data = L"+1 555 0100";
        number.type = 1;
        number.speedDial = true;
        number.fnKey = L"F3";
        number.favorite = L"true";
        first.numberList.Add(number);
        first.notes = L"a\r\nb";
        first.primary = L"0100";
        CContact second = Named(L"Gone");
        ASSERT_EQ(0, adaptor.AddContact(first));
        ASSERT_EQ(0, adaptor.AddContact(second));
        first.group = L"Team";
        // The URI passed here differs from the contact's own. The update still has to find the
        // entry, by the id that AddContact put into it.
        ASSERT_EQ(0, adaptor.UpdateContact(first, L"sip:someone-else@example.org")) << "matched by id";
        ASSERT_EQ(0, adaptor.DeleteContactById(second.id));
        ASSERT_EQ(0, adaptor.DeleteContactById(99)) << "no such id: the file is written all the same";
    }
    const std::string text = TestFiles::ReadFileText(root.File("contacts.xml"));
    // Position 0 means that nothing, not even an XML declaration, stands before the root element.
    EXPECT_EQ(0u, text.find("<Contactlist xmlns=\"")) << text;
    EXPECT_NE(std::string::npos, text.find("<lastName>O&apos;Neil &amp; &lt;Sons&gt;</lastName>\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("<isBuddy>true</isBuddy>\r\n"));
    EXPECT_EQ(std::string::npos, text.find("Gone"));
    // The closing tag has to be the very last text of the file. A missing tag fails too, since
    // rfind then gives npos.
    EXPECT_EQ(text.size() - std::string("</Contactlist>").size(), text.rfind("</Contactlist>")) << "no line end";

    CLocalDataAdaptor reader(root.Folder());
    Utils::CArray<CContact> read;
    // Starting at 5 in a list of one contact would give nothing if the window were honoured.
    ASSERT_EQ(0, reader.GetContacts(read, 5, 1)) << "first and count are not used";
    ASSERT_EQ(1u, read.GetCount());
    const CContact& back = *read.GetAt(0);
    EXPECT_EQ(Utils::CStringW(L"O'Neil & <Sons>"), back.lastName);
    EXPECT_EQ(Utils::CStringW(L"\"Al\""), back.firstName);
    EXPECT_EQ(Utils::CStringW(L"Team"), back.group);
    EXPECT_TRUE(back.isBuddy);
    EXPECT_EQ(Utils::CStringW(L"0100"), back.primary);
    ASSERT_EQ(1u, back.numberList.GetCount());
    const CContactNumber& number = *back.numberList.GetAt(0);
    EXPECT_EQ(Utils::CStringW(L"+1 555 0100"), number.data);
    EXPECT_EQ(1, number.type);
    EXPECT_TRUE(number.speedDial);
    EXPECT_EQ(Utils::CStringW(L"F3"), number.fnKey);
}

TEST(LocalContacts, ReadReplacesTheCallersEntriesInPlaceAndKeepsTheRest)
{
    DataRoot root;
    WriteIds(root, {7});
    CLocalDataAdaptor adaptor(root.Folder());
    Utils::CArray<CContact> list;
    list.Add(Named(L"old", 1));
    list.Add(Named(L"beyond", 2));
    ASSERT_EQ(0, adaptor.GetContacts(list, 0, 0));
    // The file holds one contact, so only position 0 is overwritten: id 1 becomes 7, and id 2
    // stays behind it.
    EXPECT_EQ((std::vector<int32_t>{7, 2}), Ids(list));
    // Both are held: the next id is past the larger.
    CContact contact = Named(L"new");
    ASSERT_EQ(0, adaptor.AddContact(contact));
    EXPECT_EQ(8, contact.id);
    Utils::CArray<CContact> fresh;
    ASSERT_EQ(0, adaptor.GetContacts(fresh, 0, 0));
    // Id 2 was never in the file. It shows up in a fresh list because the earlier read made the
    // caller's merged list the one the adaptor holds.
    EXPECT_EQ((std::vector<int32_t>{7, 2, 8}), Ids(fresh));

    // No file: the caller's list stays as it is.
    DataRoot empty;
    CLocalDataAdaptor none(empty.Folder());
    ASSERT_EQ(0, none.GetContacts(list, 0, 0));
    EXPECT_EQ(2u, list.GetCount());
}

TEST(LocalContacts, DamagedFileIsSetAsideNotWrittenOver)
{
    DataRoot root;
    TestFiles::WriteFileText(root.File("contacts.xml"), "not a contact list");
    CLocalDataAdaptor adaptor(root.Folder());
    Utils::CArray<CContact> read;
    // Unreadable text gives 1 and adds nothing to the list, in contrast to a missing or empty
    // file, which gives 0.
    EXPECT_EQ(1, adaptor.GetContacts(read, 0, 0));
    EXPECT_EQ(0u, read.GetCount());
    CContact contact = Named(L"new");
    ASSERT_EQ(0, adaptor.AddContact(contact));
    // The add succeeds after the failed read, and the unreadable text must still exist, unchanged,
    // under its set-aside name.
    EXPECT_EQ(std::vector<std::string>{"not a contact list"}, SetAsideTexts(root, "contacts.xml"));

    // An empty file is an empty list.
    DataRoot blank;
    TestFiles::WriteFileText(blank.File("contacts.xml"), "");
    CLocalDataAdaptor empty(blank.Folder());
    EXPECT_EQ(0, empty.GetContacts(read, 0, 0));
}

TEST(LocalContacts, UnsupportedOperationsAndRules)
{
    DataRoot root;
    CLocalDataAdaptor adaptor(root.Folder());
    EXPECT_EQ(1, adaptor.DeleteContact(L"sip:a@example.org"));
    Utils::CArray<CContact> results;
    CContactSearchCriteria criteria;
    // Searches answer 5, a different code from the 1 given for deleting by URI, so a caller can
    // tell the two results apart.
    EXPECT_EQ(5, adaptor.SearchContacts(results, criteria, 10, 0));
    EXPECT_EQ(5, adaptor.SearchUser(results, criteria, 10, 0));
    CContactDataRules rules;
    adaptor.GetContactDataRules(rules);
    EXPECT_EQ(250, rules.maxContacts);
    EXPECT_EQ(6, rules.maxContactNumbers);
    // None of the calls above may create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(root.File("contacts.xml")));
}

} // namespace
