// history.xml: the exact bytes of both writers (golden files), reading back,
// and what becomes of a damaged file.
#include "manager/history/HistoryFile.h"

#include "core/base/TextConversion.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Golden(const char* name)
{
    const char* sources = std::getenv("QELTO_TEST_SOURCE_DIR");
    EXPECT_NE(nullptr, sources) << "QELTO_TEST_SOURCE_DIR is not set";
    return sources ? TestFiles::ReadFileText(std::string(sources) + "/golden/" + name) : std::string();
}

std::string Bytes(const Utils::CStringW& text)
{
    return Utils::WideToUtf8(text).GetString();
}

// The records of the golden files: one with every field the file carries,
// one with empty blocks.
CCallHistoryInformation GoldenHistory()
{
    CCallHistoryInformation history;
    CCallHistoryData full;
    full.callHistoryId = 41;
    CRemoteUser smith;
    smith.name = L"Smith & <Sons> '\"";
    smith.farEndAddress = L"sip:4711@other.example";
    smith.farEndExtension = L"4711";
    smith.contactId = 12;
    full.remoteUsers.Add(smith);
    full.startTime = 1700000000;
    full.duration = 95;
    full.type = L"voice";
    full.incoming = true;
    full.lineAppearanceOwner.Set(L"sip:boss@pbx.example");
    CSingleProperty queue;
    queue.name = L"queue";
    queue.value = L"sales";
    full.properties.Add(queue);
    CHistoryEventData transfer;
    transfer.timestamp = L"1700000010";
    transfer.context = L"call";
    transfer.action = L"transfer";
    transfer.parameters.Add(L"first");
    transfer.parameters.Add(L"second");
    transfer.parameters.Add(L"third");
    full.events.Add(transfer);
    full.isPrivacyEnabled = true;
    history.callHistoryData.Add(full);

    CCallHistoryData empty;
    empty.callHistoryId = 42;
    empty.startTime = 1700000100;
    empty.duration = 1;
    empty.type = L"IM";
    empty.missed = true;
    empty.lineAppearanceOwner.Set(L""); // as the manager's records hold it
    history.callHistoryData.Add(empty);
    history.nextSessionId = 43;
    return history;
}

TEST(HistoryFile, AnEmptyHistoryIsTheRootAndANextIdOfZero)
{
    CCallHistoryInformation history;
    history.nextSessionId = 9;
    EXPECT_EQ("<CallHistoryInformation xmlns=\"http://www.qelto.com/endpointAPI\">\r\n"
              "<nextSessionId>0</nextSessionId>\r\n</CallHistoryInformation>",
              Bytes(History::BuildHistoryText(history, History::eHistoryLayout::Manager)));
}

TEST(HistoryFile, BothWritersMatchTheirGoldenFiles)
{
    CCallHistoryInformation history = GoldenHistory();
    EXPECT_EQ(Golden("history-manager.xml"),
              Bytes(History::BuildHistoryText(history, History::eHistoryLayout::Manager)));
    EXPECT_EQ(Golden("history-adaptor.xml"),
              Bytes(History::BuildHistoryText(history, History::eHistoryLayout::Adaptor)));
}

// Written and read back, a record keeps every field the file carries; the
// file may also carry fields of the record's own form (entryEnded) and
// elements nobody knows.
TEST(HistoryFile, ARecordReadsBackUnchanged)
{
    TempDir home;
    const Utils::CStringW path = Utils::NarrowToWide((home.Path() + "/history.xml").c_str());
    CCallHistoryInformation written = GoldenHistory();
    ASSERT_TRUE(History::SaveHistoryFile(path, written, History::eHistoryLayout::Manager));
    CCallHistoryInformation read;
    ASSERT_EQ(History::eHistoryLoad::Loaded, History::LoadHistoryFile(path, read));
    EXPECT_TRUE(read == written);

    std::string text = Golden("history-manager.xml");
    text.replace(text.find("<properties/>"), 0, "<entryEnded>true</entryEnded>\r\n<future>x</future>\r\n");
    TestFiles::WriteFileText(home.Path() + "/history.xml", text);
    CCallHistoryInformation extended;
    ASSERT_EQ(History::eHistoryLoad::Loaded, History::LoadHistoryFile(path, extended));
    ASSERT_EQ(2u, extended.callHistoryData.GetCount());
    EXPECT_TRUE(extended.callHistoryData.GetAt(1)->entryEnded);
}

// A file cut short does not parse: it is moved aside under a name of its
// own, never overwritten, and the history comes back empty. A missing file
// and an empty one are no damage.
TEST(HistoryFile, ADamagedFileIsSetAsideAndReported)
{
    TempDir home;
    const std::string file = home.Path() + "/history.xml";
    const Utils::CStringW path = Utils::NarrowToWide(file.c_str());
    CCallHistoryInformation history;
    EXPECT_EQ(History::eHistoryLoad::Missing, History::LoadHistoryFile(path, history));
    ASSERT_TRUE(History::CreateEmptyHistoryFile(path));
    EXPECT_EQ(History::eHistoryLoad::Loaded, History::LoadHistoryFile(path, history));

    const std::string golden = Golden("history-manager.xml");
    const std::string cut = golden.substr(0, golden.size() / 2);
    TestFiles::WriteFileText(file, cut);
    LogCapture log;
    EXPECT_EQ(History::eHistoryLoad::Damaged, History::LoadHistoryFile(path, history));
    EXPECT_TRUE(log.Contains("History file '" + file + "' is damaged")) << log.Text();
    EXPECT_TRUE(log.Contains("Damaged file " + file + " set aside as " + file + ".damaged-")) << log.Text();
    EXPECT_EQ(0u, history.callHistoryData.GetCount());
    EXPECT_FALSE(std::filesystem::exists(file));
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
        aside = entry.path().string();
    EXPECT_NE(std::string::npos, aside.find("history.xml.damaged-")) << aside;
    EXPECT_EQ(cut, TestFiles::ReadFileText(aside));
}

} // namespace
