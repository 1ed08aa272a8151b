// The settings package: unpacking replaces "settings" and "WEQ" whole,
// refuses entries that would leave the folder, and packing gives the folder
// back as an archive.
#include "agent/brexn/SettingsPackage.h"
#include "agent/brexn/tests/ZipFixture.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using BrexnTest::MakeZip;
using BrexnTest::ZipEntry;

class SettingsPackage : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder + "/settings");
        TestFiles::WriteFileText(folder + "/settings/Settings.xml", "old");
    }
    std::string Read(const std::string& path) const { return TestFiles::ReadFileText(folder + "/" + path); }
    QString Folder() const { return QString::fromStdString(folder); }

    TempDir dir;
    // Two levels below the temporary folder, so "../../x" stays inside it.
    std::string folder = dir.Path() + "/a/BrexnConfig";
};

TEST_F(SettingsPackage, UnpacksBothSeparatorsAndReplacesTheOldFolders)
{
    std::filesystem::create_directories(folder + "/WEQ");
    TestFiles::WriteFileText(folder + "/WEQ/stale.txt", "stale");
    const QByteArray package =
        MakeZip({{"settings\\Settings.xml", "new"}, {"settings/sub/deep.xml", "deep"}, {"settings\\x.xml", "x"}});
    ASSERT_EQ(Brexn::doUnzip(package, Folder()), 0);
    EXPECT_EQ(Read("settings/Settings.xml"), "new");
    EXPECT_EQ(Read("settings/x.xml"), "x");
    EXPECT_EQ(Read("settings/sub/deep.xml"), "deep");
    EXPECT_FALSE(std::filesystem::exists(folder + "/WEQ")) << "a package without WEQ removes the old one";
    EXPECT_FALSE(std::filesystem::exists(folder + "/.incoming"));
    const auto owner = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    EXPECT_EQ(std::filesystem::status(folder + "/settings/Settings.xml").permissions(), owner);
    EXPECT_NE(std::filesystem::status(folder + "/settings/sub/deep.xml").permissions(), owner);
}

TEST_F(SettingsPackage, RefusesEntriesOutsideTheFolderAndKeepsTheOldContent)
{
    const std::vector<ZipEntry> unsafe[] = {
        {{"../evil", "x"}},
        {{"../../evil", "x"}},
        {{"settings/../../evil", "x"}},
        {{"settings\\..\\..\\evil", "x"}},
        {{QString::fromStdString(dir.Path() + "/evil"), "x"}},
        {{"\\evil", "x"}},
        {{"C:/evil", "x"}},
        {{"c:evil", "x"}},
        {{"settings/link", QByteArray::fromStdString(dir.Path()), true}},
        {{"settings/link", QByteArray::fromStdString(dir.Path()), true}, {"settings/link/evil", "x"}},
        {{"settings/Settings.xml", "new"}, {"settings/../../../evil", "x"}},
    };
    for (const auto& entries : unsafe) {
        ASSERT_EQ(Brexn::doUnzip(MakeZip(entries), Folder()), 101) << entries.back().name.toStdString();
        EXPECT_EQ(TestFiles::FilesBelow(dir.Path()), std::vector<std::string>{"a/BrexnConfig/settings/Settings.xml"})
            << entries.back().name.toStdString();
        EXPECT_EQ(Read("settings/Settings.xml"), "old");
    }
}

// A package of little more than a hundred KiB that would unpack beyond the
// bounds, in one entry or in all, is refused before anything is unpacked.
TEST_F(SettingsPackage, RefusesAPackageThatUnpacksFarBeyondItsSizeAndKeepsTheOldContent)
{
    const QByteArray mebibyte(1024 * 1024, '\0');
    const std::vector<ZipEntry> bombs[] = {
        {{"settings/Settings.xml", mebibyte, false, 33}},
        {{"settings/a.xml", mebibyte, false, 22},
         {"settings/b.xml", mebibyte, false, 22},
         {"WEQ/c.xml", mebibyte, false, 22}},
    };
    for (const auto& entries : bombs) {
        const QByteArray package = MakeZip(entries);
        EXPECT_LT(package.size(), 256 * 1024);
        EXPECT_EQ(Brexn::doUnzip(package, Folder()), 101) << entries.front().name.toStdString();
        EXPECT_EQ(TestFiles::FilesBelow(dir.Path()), std::vector<std::string>{"a/BrexnConfig/settings/Settings.xml"});
        EXPECT_EQ(Read("settings/Settings.xml"), "old");
    }
    // Within the bounds, the same package unpacks.
    EXPECT_EQ(Brexn::doUnzip(MakeZip({{"settings/Settings.xml", mebibyte, false, 32}}), Folder()), 0);
}

TEST_F(SettingsPackage, AnEmptyOrDamagedPackageKeepsTheOldContent)
{
    for (const QByteArray& package : {QByteArray(), QByteArray("PK\x03\x04 not a zip"), MakeZip({}).left(10)}) {
        EXPECT_EQ(Brexn::doUnzip(package, Folder()), 101);
        EXPECT_EQ(Read("settings/Settings.xml"), "old");
    }
    EXPECT_EQ(Brexn::doUnzip(MakeZip({{"settings/a", "a"}}), QString()), 7);
}

TEST_F(SettingsPackage, PacksTheFolderAndEmptiesIt)
{
    std::filesystem::create_directories(folder + "/WEQ/deep");
    TestFiles::WriteFileText(folder + "/WEQ/deep/w.txt", "w");
    QBuffer buffer;
    ASSERT_EQ(Brexn::doZip(&buffer, Folder()), 0);
    EXPECT_FALSE(std::filesystem::exists(folder + "/settings"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/WEQ"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/settings.zip"));
    ASSERT_EQ(Brexn::doUnzip(buffer.data(), Folder()), 0) << "the archive unpacks again";
    EXPECT_EQ(Read("settings/Settings.xml"), "old");
    EXPECT_EQ(Read("WEQ/deep/w.txt"), "w");
    EXPECT_EQ(Brexn::doZip(nullptr, Folder()), 1);
    EXPECT_EQ(Brexn::doZip(&buffer, QString()), 7);
}

} // namespace
