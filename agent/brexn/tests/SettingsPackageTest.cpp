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

// A package of many small entries is bounded by their number and by what
// they take on disk (blocks per file and per folder), not only by the bytes
// they declare: each one here declares less than 64 MiB in all.
TEST_F(SettingsPackage, RefusesAPackageOfTooManyOrTooCostlyEntriesAndKeepsTheOldContent)
{
    // Entries "settings/<folders><i>.xml", each in folders of its own when
    // `folders` repeats.
    const auto many = [](int count, const QByteArray& content, const QString& folders = QString()) {
        std::vector<ZipEntry> entries;
        for (int i = 0; i < count; ++i) {
            const QString own = folders.isEmpty() ? QString() : QString::number(i) + '/' + folders;
            entries.push_back({"settings/" + own + QString::number(i) + ".xml", content});
        }
        return entries;
    };
    const std::vector<ZipEntry> refused[] = {
        many(4097, "x"),                                   // one entry more than a package may hold
        many(4000, QByteArray(3 * 4096 + 1, 'x')),         // 47 MiB declared, 78 MiB in blocks
        many(64, "x", QStringLiteral("d/").repeated(300)), // 19,265 folders
    };
    for (const auto& entries : refused) {
        SCOPED_TRACE(entries.size());
        EXPECT_EQ(Brexn::doUnzip(MakeZip(entries), Folder()), 101);
        EXPECT_EQ(TestFiles::FilesBelow(dir.Path()), std::vector<std::string>{"a/BrexnConfig/settings/Settings.xml"});
        EXPECT_EQ(Read("settings/Settings.xml"), "old");
    }
    // As many tiny entries as a package may hold unpack.
    ASSERT_EQ(Brexn::doUnzip(MakeZip(many(4096, "x")), Folder()), 0);
    EXPECT_EQ(Read("settings/4095.xml"), "x");
}

// Files that share their folders take a block for each folder once: 4,000
// tiny files in one folder three deep stay far within the bounds.
TEST_F(SettingsPackage, UnpacksManyFilesSharingTheirFolders)
{
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 4000; ++i)
        entries.push_back({"settings/a/b/c/" + QString::number(i) + ".xml", "x"});
    ASSERT_EQ(Brexn::doUnzip(MakeZip(entries), Folder()), 0);
    EXPECT_EQ(Read("settings/a/b/c/3999.xml"), "x");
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
