#include "manager/config/AdminMenuFile.h"

#include "ScriptFileTesting.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "manager/message/IMessageManager.h"
#include "message/AudioMessages.h"

#include <gtest/gtest.h>

#include <random>

using namespace Config;
using Utils::CStringW;

namespace {


// The four lists as texts, entries joined by "|".
struct MenuTexts {
    std::string types, labels, data, icons;
    bool operator==(const MenuTexts& other) const
    {
        return types == other.types && labels == other.labels && data == other.data && icons == other.icons;
    }
};

std::string Join(const Utils::CArray<CStringW>& list)
{
    std::string text;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        text += (i ? "|" : "") + Utf8(*list.GetAt(static_cast<int>(i)));
    return text;
}

MenuTexts Texts(const CQeltoAdminMenuFile& menu)
{
    return {Join(menu.menuEntryTypes), Join(menu.menuLabels), Join(menu.menuData), Join(menu.menuIcons)};
}

MenuTexts Read(const std::string& text)
{
    CQeltoAdminMenuFile menu;
    ReadAdminMenuFile(Wide(text), menu);
    return Texts(menu);
}

// Twenty "0" entries with the given ones replaced.
std::string Entries(std::map<int, std::string> set = {})
{
    std::string text;
    for (int i = 0; i < kAdminMenuEntries; ++i)
        text += (i ? "|" : "") + (set.count(i) ? set[i] : std::string("0"));
    return text;
}

const MenuTexts kEmpty{Entries(), Entries(), Entries(), Entries()};

std::ostream& operator<<(std::ostream& out, const MenuTexts& m)
{
    return out << "types " << m.types << "\nlabels " << m.labels << "\ndata " << m.data << "\nicons " << m.icons;
}

class MenuBus : public IMessageManager {
public:
    bool PutMessage(const Msg::MessagePtr&, int) override { return true; }
    bool SendMessage(const Msg::CBaseMessage* message, int destination) override
    {
        if (auto* event = dynamic_cast<const Msg::CTXTQeltoAdminFileParsedEvent*>(message)) {
            EXPECT_LE(destination, 0);
            menus.push_back(Texts(event->qeltAdminmenuFile));
        }
        return true;
    }
    bool SendToSender(const Msg::CBaseMessage*) override { return true; }
    std::vector<MenuTexts> menus;
};

TEST(AdminMenuFileTest, Lines)
{
    MenuTexts type5 = kEmpty;
    type5.types = Entries({{5, "2"}});
    MenuTexts label3 = kEmpty;
    label3.labels = Entries({{3, "  Phone book \t"}});
    MenuTexts data19 = kEmpty;
    data19.data = Entries({{19, "a=b c"}});
    MenuTexts icon0 = kEmpty;
    icon0.icons = Entries({{0, "pb.png"}});
    MenuTexts type7 = kEmpty;
    type7.types = Entries({{7, "x"}});

    const struct {
        const char* line;
        const MenuTexts& menu;
    } cases[] = {
        {"AMTYPE05 = 2", type5},
        {"AMTYPE05=2", type5},
        {"AMTYPE5 =2", kEmpty},   // name "AMTYP", number "E5"
        {"AMTYPE05=22", kEmpty},  // more than one character counts as "0"
        {"AMTYPE05=", kEmpty},
        {"AMTYPE07= \tx \r trailing", type7},
        {"AMLBL03=  Phone book \t", label3},
        {"AMDATA19=\t a=b c \t", data19},
        {"AMICON00=pb.png", icon0},
        {"AMICON0=pb.png", kEmpty},
        {"AMTYPE21=1", kEmpty},
        {"AMTYPE20=1", kEmpty},
        {"AMTYPE-1=1", kEmpty},
        {"AMTYPExy=1", kEmpty},
        {"AMTYPE0x=1", kEmpty},
        {"AMOTHER01=1", kEmpty},
        {" AMTYPE05=2", kEmpty},
        {"\tAMTYPE05=2", kEmpty},
        {"=2", kEmpty},
        {"AMTYPE05", kEmpty},
        {"05=2", kEmpty},
        {"5=2", kEmpty},
    };
    for (const auto& c : cases) {
        // As the second line, after a comment line, and with a comment line after it.
        EXPECT_EQ(Read(std::string("# menu\n") + c.line), c.menu) << c.line;
        EXPECT_EQ(Read(std::string("# menu\n") + c.line + "\n#AMTYPE06=1\n"), c.menu) << c.line;
    }
}

TEST(AdminMenuFileTest, Files)
{
    const std::string lines = "AMTYPE01=1\nAMLBL01=One\nAMDATA01=http://x/1\nAMICON01=1.png\n"
                              "AMTYPE02=2\nAMLBL02=Two\nAMTYPE02=3\n";
    const MenuTexts expected{Entries({{1, "1"}, {2, "3"}}), Entries({{1, "One"}, {2, "Two"}}),
                             Entries({{1, "http://x/1"}}), Entries({{1, "1.png"}})};
    std::string crlf = lines;
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");

    EXPECT_EQ(Read(lines), expected);
    EXPECT_EQ(Read(crlf), expected);
    EXPECT_EQ(Read("# comment\r\n" + crlf), expected);
    EXPECT_EQ(Read(lines.substr(0, lines.size() - 1)), expected); // no final line feed
    EXPECT_EQ(Read(""), kEmpty);

    LogCapture log;
    EXPECT_EQ(Read("#AMTYPE01=1"), kEmpty);
    EXPECT_TRUE(log.Contains("QeltoAdminMenu File prematurely truncated."));
    // Lines that cannot be used are logged with their number; comments are not.
    Read("# c\n\tcomment\n#AMTYPE01=1\n\nAMTYPE01=1\nAMTYPE33=1\r\nAMTYPE01\n");
    for (int line = 1; line <= 8; ++line)
        EXPECT_EQ(log.Contains("QeltoAdminMenu line " + std::to_string(line) + " ignored"), line == 6 || line == 7)
            << line;

    // A record that held entries before is reset first.
    CQeltoAdminMenuFile menu;
    ReadAdminMenuFile(Wide(lines), menu);
    ReadAdminMenuFile(L"AMICON04=4.png", menu);
    EXPECT_EQ(Texts(menu), (MenuTexts{Entries(), Entries(), Entries(), Entries({{4, "4.png"}})}));
}

// Random texts built from the file's own pieces always give four lists of
// twenty entries, types of one character, data and icons trimmed, and
// labels without line ends.
TEST(AdminMenuFileTest, RandomTextsKeepTheRecordWellFormed)
{
    const char* const pieces[] = {"AMTYPE", "AMLBL", "AMDATA", "AMICON", "0", "1", "9", "19", "20", "0x",
                                  "=", " ", "\t", "\r", "\n", "#", "x", "\xC3\xA9", "\x01", "=="};
    std::mt19937 random(20261217);
    std::uniform_int_distribution<size_t> piece(0, sizeof pieces / sizeof pieces[0] - 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        CQeltoAdminMenuFile menu;
        ReadAdminMenuFile(Wide(text), menu);
        const Utils::CArray<CStringW>* lists[] = {&menu.menuEntryTypes, &menu.menuLabels, &menu.menuData,
                                                  &menu.menuIcons};
        for (const Utils::CArray<CStringW>* list : lists) {
            ASSERT_EQ(list->GetCount(), static_cast<unsigned>(kAdminMenuEntries)) << text;
            for (int i = 0; i < kAdminMenuEntries; ++i) {
                const CStringW& value = *list->GetAt(i);
                ASSERT_LT(value.Find(L'\n'), 0) << text;
                ASSERT_LT(value.Find(L'\r'), 0) << text;
                if (list == lists[0]) {
                    ASSERT_EQ(value.GetLength(), 1) << text;
                }
                if (list != lists[1] && !value.IsEmpty()) {
                    ASSERT_GT(value.GetAt(0), L' ') << text;
                    ASSERT_GT(value.GetAt(value.GetLength() - 1), L' ') << text;
                }
            }
        }
    }
}

TEST(AdminMenuFileTest, Download)
{
    const struct {
        const char* address;
        bool served;
        std::vector<std::string> asked; // "server secure directory file"
        int events;
        bool emptied;
    } cases[] = {
        {"", true, {}, 0, false},
        {"HTTP://Menu.Example/Admin", true, {"menu.example/admin 0 /http/ QeltoMenuAdmin.txt"}, 1, false},
        {"https://menu.example", true, {"menu.example 1 /http/ QeltoMenuAdmin.txt"}, 1, false},
        {"https://menu.example", false, {"menu.example 1 /http/ QeltoMenuAdmin.txt"}, 1, true},
        {"ftp://menu.example", true, {}, 1, false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> asked;
        const CachedFileFetch fetch = [&](const CFileServer& from, const CStringW& file, const CStringW& cacheFile,
                                          CStringW& text) {
            EXPECT_TRUE(cacheFile.IsEmpty());
            asked.push_back(Utf8(from.server) + (from.secure ? " 1 " : " 0 ") + Utf8(from.directory) + " " +
                            Utf8(file));
            text = L"partial";
            if (!c.served)
                return false;
            text = L"AMTYPE03=5";
            return true;
        };
        FakeScriptFileSettings settings;
        settings.stored[Param::QeltoMenuAdministrationUri] = "kept";
        MenuBus bus;
        LogCapture log;
        DownloadAdminMenuFile(Wide(c.address), L"/http/", settings, fetch, bus);

        EXPECT_EQ(asked, c.asked) << c.address;
        ASSERT_EQ(static_cast<int>(bus.menus.size()), c.events) << c.address;
        const bool parsed = c.served && !c.asked.empty();
        if (c.events) {
            EXPECT_EQ(bus.menus[0].types, parsed ? Entries({{3, "5"}}) : Entries()) << c.address;
        }
        EXPECT_EQ(settings.stored[Param::QeltoMenuAdministrationUri], c.emptied ? "" : "kept") << c.address;
        EXPECT_EQ(log.Contains("Unable to get the qeltomenuadmin file"), c.emptied) << c.address;
    }
}

} // namespace
