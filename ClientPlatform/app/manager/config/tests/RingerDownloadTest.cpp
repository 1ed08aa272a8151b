#include "manager/config/RingerDownload.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TestText.h"
#include "manager/config/ScriptList.h"
#include "manager/config/ServerFileName.h"
#include "manager/message/IMessageManager.h"
#include "message/AudioMessages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Config;
using TestFiles::FilesBelow;
using TestFiles::ReadFileText;
using TestText::Utf8;
using Utils::CStringW;

namespace {

class CountingBus : public IMessageManager {
public:
    bool PutMessage(const Msg::MessagePtr&, int) override { return true; }
    bool SendMessage(const Msg::CBaseMessage* message, int destination) override
    {
        if (auto* event = dynamic_cast<const Msg::CXmlRingToneParsedEvent*>(message))
            names.push_back(Utf8(event->ringTone.name) + (destination <= 0 ? "" : " (direct)"));
        return true;
    }
    bool SendToSender(const Msg::CBaseMessage*) override { return true; }
    std::vector<std::string> names;
};

// A file server of named texts that counts what it is asked for.
struct FakeServer {
    std::map<std::string, std::string> files;
    std::vector<std::string> asked;

    ServerFileFetch Fetch()
    {
        return [this](const CStringW& file, CStringW& text) {
            asked.push_back(Utf8(file));
            auto found = files.find(Utf8(file));
            if (found == files.end())
                return false;
            text = Utils::MultiByteToWideString(found->second.c_str());
            return true;
        };
    }
};

std::string RingerText(const std::string& name)
{
    return "<R><RingerRec><ringer_name>" + name + "</ringer_name></RingerRec></R>";
}

class RingerDownloadTest : public ::testing::Test {
protected:
    TempDir m_dir;
    ScopedEnv m_home{"QELTO_AGENT_HOME", m_dir.Path().c_str()};
    FakeServer m_server;
    CountingBus m_bus;
};

TEST_F(RingerDownloadTest, EachNamedFileIsStoredOnceAndAnnounced)
{
    m_server.files["a.xml"] = RingerText("A \xC3\xA9");
    m_server.files["sub\\b.xml"] = RingerText("B");
    m_server.files["bad.xml"] = "<R><RingerRec/></R>";
    LogCapture log;
    DownloadRingerFiles(L"a.xml;sub\\b.xml,missing.xml,,a.xml;bad.xml", m_server.Fetch(), m_bus);

    EXPECT_EQ(m_server.asked, (std::vector<std::string>{"a.xml", "sub\\b.xml", "missing.xml", "bad.xml"}));
    EXPECT_EQ(m_bus.names, (std::vector<std::string>{"A \xC3\xA9", "B"}));
    EXPECT_TRUE(log.Contains("Unable to get the ringer file"));
    EXPECT_EQ(FilesBelow(m_dir.Path()), (std::vector<std::string>{"ringer/a.xml", "ringer/b.xml", "ringer/bad.xml"}));
    EXPECT_EQ(ReadFileText(m_dir.Path() + "/ringer/a.xml"), RingerText("A \xC3\xA9"));
    struct stat info {};
    ASSERT_EQ(stat((m_dir.Path() + "/ringer/a.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A later download of the same name replaces the file.
    m_server.files["a.xml"] = RingerText("A2");
    DownloadRingerFiles(L"a.xml", m_server.Fetch(), m_bus);
    EXPECT_EQ(ReadFileText(m_dir.Path() + "/ringer/a.xml"), RingerText("A2"));
}

TEST_F(RingerDownloadTest, NothingIsWrittenOutsideTheRingerFolder)
{
    const std::string longName = std::string(252, 'n') + ".xml";
    for (const char* entry : {"../up.xml", "/etc/abs.xml", "..\\..\\win.xml", "a/../dots.xml"})
        m_server.files[entry] = RingerText(entry);
    for (const std::string& entry : {std::string(".."), std::string("dir/.."), std::string("dir/"), std::string("."),
                                     std::string("x\x01y.xml"), std::string("tab\t.xml"), longName})
        m_server.files[entry] = RingerText("refused");

    LogCapture log;
    DownloadRingerFiles(Utils::MultiByteToWideString(
                            ("../up.xml;/etc/abs.xml;..\\..\\win.xml;a/../dots.xml;..;dir/..;dir/;.;x\x01y.xml;"
                             "tab\t.xml;" + longName).c_str()),
                        m_server.Fetch(), m_bus);

    EXPECT_EQ(FilesBelow(m_dir.Path()),
              (std::vector<std::string>{"ringer/abs.xml", "ringer/dots.xml", "ringer/up.xml", "ringer/win.xml"}));
    EXPECT_EQ(m_server.asked.size(), 4u); // refused names are not even downloaded
    EXPECT_EQ(m_bus.names.size(), 4u);
    EXPECT_TRUE(log.Contains("Refused the file name of 'x?y.xml'"));
    EXPECT_TRUE(log.Contains("Refused the file name of 'dir/..'"));
}

TEST_F(RingerDownloadTest, NameLengthLimitIsInBytes)
{
    CStringW name;
    EXPECT_TRUE(LocalNameOfServerFile(CStringW(std::wstring(255, L'n').c_str()), name));
    EXPECT_FALSE(LocalNameOfServerFile(CStringW(std::wstring(256, L'n').c_str()), name));
    // 127 two-byte characters are 254 bytes, 128 are 256.
    EXPECT_TRUE(LocalNameOfServerFile(CStringW(std::wstring(127, L'\u00e9').c_str()), name));
    EXPECT_FALSE(LocalNameOfServerFile(CStringW(std::wstring(128, L'\u00e9').c_str()), name));
    EXPECT_FALSE(LocalNameOfServerFile(L"a\u0085b", name)); // a C1 control character
    EXPECT_TRUE(LocalNameOfServerFile(L"x/ring..tone.xml", name));
    EXPECT_EQ(name, L"ring..tone.xml");
}

TEST_F(RingerDownloadTest, FailedWriteKeepsGoingAndAnnouncesNothing)
{
    // A file stands where the ringer folder belongs.
    std::ofstream(m_dir.Path() + "/ringer") << "in the way";
    m_server.files["a.xml"] = RingerText("A");
    LogCapture log;
    DownloadRingerFiles(L"a.xml;b.xml", m_server.Fetch(), m_bus);
    EXPECT_TRUE(log.Contains("Failed to create the Ringer folder"));
    EXPECT_TRUE(log.Contains("Save: Unable to write ringer file '" + m_dir.Path() + "/ringer/a.xml'."));
    EXPECT_TRUE(m_bus.names.empty());
    EXPECT_EQ(m_server.asked.size(), 2u);
}

TEST(ScriptListTest, Items)
{
    struct Case {
        const wchar_t* text;
        bool removeDuplicates;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {L"a;b,a", false, {"a", "b", "a"}},
        {L"a;b,a;A", true, {"a", "b", "A"}},
        {L",, ;x ,", false, {" ", "x "}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        Utils::CArray<CStringW> items;
        items.Add(L"old");
        SplitScriptList(c.text, items, c.removeDuplicates);
        std::vector<std::string> got;
        for (unsigned i = 0; i < items.GetCount(); ++i)
            got.push_back(Utf8(*items.GetAt(static_cast<int>(i))));
        EXPECT_EQ(got, c.items) << Utf8(c.text);
    }
}

} // namespace
