#include "agent/settings/DataFolder.h"
#include "agent/settings/FileSafety.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/byid/tests/AppLog.h"
#include "agent/settings/tests/SettingsTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace W = WEQConfigurationModule;
namespace fs = std::filesystem;

using SettingsTesting::Str;

namespace {

// The files of the folder whose names start with the prefix.
std::vector<std::string> Starting(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const std::string& name : TestFiles::NamesIn(folder))
        if (name.rfind(prefix, 0) == 0 && name.find(".lock") == std::string::npos)
            names.push_back(name);
    return names;
}

using Maker = std::function<void(const std::string& path, const std::string& marker)>;

void WriteIni(const std::string& path, const std::string& marker)
{
    TestFiles::WriteFileText(path, "FirstStart=false\nLanguage=" + marker + "\n");
}

const struct {
    const char* name;
    Maker make;
    bool valid;
} kIniStates[] = {
    {"valid", WriteIni, true},
    {"empty", [](const std::string& path, const std::string&) { TestFiles::WriteFileText(path, ""); }, false},
    {"corrupt",
     [](const std::string& path, const std::string&) { TestFiles::WriteFileText(path, "[General\n\x01\x02=\n=\n"); },
     false},
    {"missing", [](const std::string&, const std::string&) {}, false},
};

TEST(Recovery, StartupFileMatrix)
{
    for (const auto& original : kIniStates) {
        for (const auto& backup : kIniStates) {
            SCOPED_TRACE(std::string("start-up file ") + original.name + ", backup " + backup.name);
            DataRoot root;
            original.make(Str(W::StartupFile()), "fr_FR");
            backup.make(Str(W::StartupBackupFile()), "de_DE");
            const bool resetBefore = W::WereSettingsReset();
            W::RecoverIniFile();
            const std::string expected = original.valid ? "fr_FR" : backup.valid ? "de_DE" : "";
            EXPECT_EQ(Str(W::StartupSettings().value("Language").toString()), expected);
            if (original.valid || backup.valid) {
                EXPECT_EQ(TestFiles::ReadFileText(Str(W::StartupBackupFile())),
                          TestFiles::ReadFileText(Str(W::StartupFile())));
                EXPECT_EQ(W::WereSettingsReset(), resetBefore);
            } else {
                // A damaged, non-empty file is kept aside, never deleted.
                const size_t damaged =
                    (std::string(original.name) == "corrupt") + (std::string(backup.name) == "corrupt");
                EXPECT_EQ(Starting(root.Path(), "startupconfig.ini.damaged-").size() +
                              Starting(root.Path(), "startupconfig_bak.ini.damaged-").size(),
                          damaged);
                // Nothing there at all is a first start, not a reset.
                EXPECT_EQ(W::WereSettingsReset(), resetBefore || damaged > 0);
            }
        }
    }
}

const struct {
    const char* name;
    Maker make;
    bool valid;
} kDbStates[] = {
    {"valid", SettingsTesting::MakeDatabase, true},
    {"truncated",
     [](const std::string& path, const std::string& marker) {
         SettingsTesting::MakeDatabase(path, marker);
         fs::resize_file(path, fs::file_size(path) / 2);
     },
     false},
    {"random",
     [](const std::string& path, const std::string&) {
         TestFiles::WriteFileText(path, SettingsTesting::RandomBytes(8192));
     },
     false},
    {"empty", [](const std::string& path, const std::string&) { TestFiles::WriteFileText(path, ""); }, false},
    {"missing", [](const std::string&, const std::string&) {}, false},
};

TEST(Recovery, DatabaseMatrix)
{
    for (const auto& original : kDbStates) {
        for (const auto& backup : kDbStates) {
            SCOPED_TRACE(std::string("agent.db ") + original.name + ", backup " + backup.name);
            DataRoot root;
            const std::string db = Str(W::DbFile());
            const std::string folder = fs::path(db).parent_path();
            fs::create_directories(folder);
            WriteIni(Str(W::StartupFile()), "fr_FR");
            original.make(db, "original");
            backup.make(Str(W::DbBackupFile()), "backup");
            const std::string originalBytes = fs::exists(db) ? TestFiles::ReadFileText(db) : "";
            const std::string backupPath = Str(W::DbBackupFile());
            const std::string backupBytes = fs::exists(backupPath) ? TestFiles::ReadFileText(backupPath) : "";
            const bool lostBefore = W::IsSettingsDatabaseLost();
            W::RecoverDbFile();

            EXPECT_EQ(W::CheckDbFile(W::DbFile()), original.valid || backup.valid);
            if (original.valid) {
                EXPECT_EQ(SettingsTesting::MarkerOf(db), "original");
                // The backup is replaced only once the database loaded.
                if (backup.valid)
                    EXPECT_EQ(TestFiles::ReadFileText(backupPath), backupBytes);
            } else if (backup.valid) {
                EXPECT_EQ(SettingsTesting::MarkerOf(db), "backup");
                EXPECT_EQ(SettingsTesting::MarkerOf(backupPath), "backup");
            } else {
                // A new, empty database of the user's alone.
                EXPECT_EQ(fs::file_size(db), 0u);
                EXPECT_EQ(W::IsSettingsDatabaseLost(), lostBefore || !originalBytes.empty());
            }
            // The damaged original is kept aside byte for byte.
            const std::vector<std::string> kept = Starting(folder, "agent.db.damaged-");
            if (!original.valid && !originalBytes.empty()) {
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(TestFiles::ReadFileText(folder + "/" + kept[0]), originalBytes);
            } else {
                EXPECT_TRUE(kept.empty());
            }
        }
    }
    EXPECT_NE(AppLog::Text().find("The settings database is damaged and has no sound backup: kept as"),
              std::string::npos);
}

// The bytes of the file ("" when it is missing).
std::string Bytes(const std::string& path)
{
    return fs::exists(path) ? TestFiles::ReadFileText(path) : std::string();
}

int ModeOf(const std::string& path)
{
    return static_cast<int>(fs::status(path).permissions() & fs::perms::mask);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A database at `path` with the marker committed and a write cut short
// after it: the file and its hot rollback journal as a crash (kill -9,
// power loss) leaves them in the middle of a large transaction, whose pages
// have already been spilled into the database file.
void MakeDatabaseWithHotJournal(const std::string& path, const std::string& marker)
{
    const std::string scratch = path + ".writer";
    SettingsTesting::MakeDatabase(scratch, marker);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        db.setDatabaseName(QString::fromStdString(scratch));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // A small cache spills the transaction's pages into the file early.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA cache_size = 8;")));
        ASSERT_TRUE(query.exec(QStringLiteral("BEGIN;")));
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE Filler SET x = hex(randomblob(500));")));
        ASSERT_TRUE(query.exec(QStringLiteral(
            "INSERT INTO Filler SELECT hex(randomblob(500)) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
            "SELECT i + 1 FROM n WHERE i < 2000) SELECT i FROM n);")));
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE Cache SET Value = 'uncommitted' WHERE Name = 'marker';")));
        // The state on disk at this moment, as the crash leaves it.
        TestFiles::WriteFileText(path, Bytes(scratch));
        TestFiles::WriteFileText(path + "-journal", Bytes(scratch + "-journal"));
        query.exec(QStringLiteral("ROLLBACK;"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
    fs::remove(scratch);
    // A hot journal: it starts with SQLite's journal magic, written once
    // its pages are synced, before the first page of the database changed.
    const std::string journal = Bytes(path + "-journal");
    ASSERT_GE(journal.size(), 8u);
    ASSERT_EQ(journal.substr(0, 8), std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8));
}

// Fault 1 of issue 162: the check opened the database read-only, which
// cannot roll a hot journal back ("attempt to write a readonly database"),
// so a sound database was set aside and replaced by an older backup.
TEST(Recovery, AWriteCutShortIsRolledBackAndTheDatabaseKept)
{
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with an older backup" : "without a backup");
        DataRoot root;
        const std::string db = Str(W::DbFile());
        const std::string folder = fs::path(db).parent_path();
        fs::create_directories(folder);
        WriteIni(Str(W::StartupFile()), "fr_FR");
        MakeDatabaseWithHotJournal(db, "committed");
        if (withBackup)
            SettingsTesting::MakeDatabase(Str(W::DbBackupFile()), "older");
        const std::string backupBytes = Bytes(Str(W::DbBackupFile()));
        const bool lostBefore = W::IsSettingsDatabaseLost();
        const size_t corruptedBefore = Count(AppLog::Text(), "corrupted");

        W::RecoverDbFile();

        EXPECT_TRUE(Starting(folder, "agent.db.damaged-").empty());
        EXPECT_EQ(SettingsTesting::MarkerOf(db), "committed") << "the write cut short is rolled back";
        EXPECT_FALSE(fs::exists(db + "-journal"));
        EXPECT_TRUE(W::CheckDbFile(W::DbFile()));
        EXPECT_EQ(Bytes(Str(W::DbBackupFile())), backupBytes);
        EXPECT_EQ(W::IsSettingsDatabaseLost(), lostBefore);
        EXPECT_EQ(Count(AppLog::Text(), "corrupted"), corruptedBefore) << AppLog::Text();
    }
}

// A damaged database goes aside with its journal: the kept copy stays as
// it was, and the database restored from the backup takes up no journal
// that is not its own.
TEST(Recovery, ADamagedDatabaseGoesAsideWithItsJournal)
{
    DataRoot root;
    const std::string db = Str(W::DbFile());
    const std::string folder = fs::path(db).parent_path();
    fs::create_directories(folder);
    WriteIni(Str(W::StartupFile()), "fr_FR");
    TestFiles::WriteFileText(db, SettingsTesting::RandomBytes(8192));
    TestFiles::WriteFileText(db + "-journal", SettingsTesting::RandomBytes(4096));
    SettingsTesting::MakeDatabase(Str(W::DbBackupFile()), "backup");
    W::RecoverDbFile();
    EXPECT_EQ(SettingsTesting::MarkerOf(db), "backup");
    EXPECT_FALSE(fs::exists(db + "-journal"));
    // (SQLite's check drops a journal that is not one; one that is goes
    // along with its database.)
    const std::vector<std::string> kept = Starting(folder, "agent.db.damaged-");
    ASSERT_GE(kept.size(), 1u);
    EXPECT_EQ(Bytes(folder + "/" + kept[0]), SettingsTesting::RandomBytes(8192));
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], kept[0] + "-journal");
}

TEST(FileSafety, ADatabaseGoesAsideWithItsJournal)
{
    DataRoot root;
    const std::string db = root.Path() + "/x.db";
    TestFiles::WriteFileText(db, "database");
    TestFiles::WriteFileText(db + "-journal", "journal");
    const std::string kept = Str(W::SetAsideDatabase(QString::fromStdString(db)));
    ASSERT_FALSE(kept.empty());
    EXPECT_FALSE(fs::exists(db));
    EXPECT_FALSE(fs::exists(db + "-journal"));
    EXPECT_EQ(Bytes(kept), "database");
    EXPECT_EQ(Bytes(kept + "-journal"), "journal");
    // Beside a missing or empty database a journal is not kept.
    TestFiles::WriteFileText(db, "");
    TestFiles::WriteFileText(db + "-journal", "stale");
    EXPECT_EQ(Str(W::SetAsideDatabase(QString::fromStdString(db))), "");
    EXPECT_FALSE(fs::exists(db));
    EXPECT_FALSE(fs::exists(db + "-journal"));
}

// Fault 2 of issue 162, the backup's part: the start copied the database
// over its backup before the program had loaded it.
TEST(Recovery, TheBackupIsReplacedOnlyAfterTheDatabaseLoaded)
{
    DataRoot root;
    const std::string db = Str(W::DbFile());
    fs::create_directories(fs::path(db).parent_path());
    WriteIni(Str(W::StartupFile()), "fr_FR");
    SettingsTesting::MakeDatabase(db, "current");
    SettingsTesting::MakeDatabase(Str(W::DbBackupFile()), "loaded before");
    W::RecoverDbFile();
    EXPECT_EQ(SettingsTesting::MarkerOf(Str(W::DbBackupFile())), "loaded before");
    ASSERT_TRUE(W::BackUpDbFile());
    EXPECT_EQ(SettingsTesting::MarkerOf(Str(W::DbBackupFile())), "current");
    EXPECT_EQ(ModeOf(Str(W::DbBackupFile())), 0600);

    // A write under way (its journal beside it) is not copied.
    SettingsTesting::MakeDatabase(db + ".next", "next");
    fs::rename(db + ".next", db);
    TestFiles::WriteFileText(db + "-journal", "");
    EXPECT_FALSE(W::BackUpDbFile());
    EXPECT_EQ(SettingsTesting::MarkerOf(Str(W::DbBackupFile())), "current");
    fs::remove(db + "-journal");
    // A damaged database never replaces its backup.
    TestFiles::WriteFileText(db, SettingsTesting::RandomBytes(8192));
    EXPECT_FALSE(W::BackUpDbFile());
    EXPECT_EQ(SettingsTesting::MarkerOf(Str(W::DbBackupFile())), "current");
}

// Fault 16 of issue 162 (its recovery part): a first start logged both
// start-up files and both databases "corrupted".
TEST(Recovery, AFirstStartLogsNoDamage)
{
    DataRoot root;
    const bool resetBefore = W::WereSettingsReset();
    const bool lostBefore = W::IsSettingsDatabaseLost();
    const std::string before = AppLog::Text();
    W::RecoverDbFile();
    const std::string logged = AppLog::Text().substr(before.size());
    EXPECT_EQ(logged.find("corrupted"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("damaged"), std::string::npos) << logged;
    EXPECT_NE(logged.find("No start-up file yet."), std::string::npos) << logged;
    EXPECT_NE(logged.find("No settings database yet"), std::string::npos) << logged;
    EXPECT_EQ(W::WereSettingsReset(), resetBefore);
    EXPECT_EQ(W::IsSettingsDatabaseLost(), lostBefore);

    // Nor does the second start, when the first one wrote nothing.
    const std::string second = AppLog::Text();
    W::RecoverDbFile();
    const std::string again = AppLog::Text().substr(second.size());
    EXPECT_EQ(again.find("corrupted"), std::string::npos) << again;

    // A missing file whose backup is sound is said so, and restored.
    WriteIni(Str(W::StartupBackupFile()), "de_DE");
    const std::string third = AppLog::Text();
    W::RecoverIniFile();
    const std::string restored = AppLog::Text().substr(third.size());
    EXPECT_NE(restored.find("The start-up file is missing or empty. Recovered from backup file."), std::string::npos)
        << restored;
    EXPECT_EQ(restored.find("corrupted"), std::string::npos) << restored;
    EXPECT_EQ(Str(W::StartupSettings().value("Language").toString()), "de_DE");
}

// Fault 6 of issue 162: under umask 022 the start-up files and databases
// were 0644 and the folders 0755. Everything made is the user's alone, and
// what an earlier version left open is closed.
TEST(Recovery, FilesAndFoldersAreTheUsersAloneWhateverTheUmask)
{
    const mode_t umaskBefore = umask(022);
    {
        DataRoot root;
        SettingsTesting::Installation installation;
        fs::permissions(root.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        W::SetFirstStart(false);
        W::RecoverDbFile();
        SettingsTesting::MakeDatabase(Str(W::DbFile()), "made");
        ASSERT_TRUE(W::BackUpDbFile());
        W::RecoverDbFile();
        W::Init(installation.Folder());
        // An earlier version's open files.
        fs::permissions(Str(W::StartupBackupFile()), fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::others_read);
        fs::permissions(Str(W::DbFile()), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::others_read);
        W::RecoverDbFile();
        W::Init(installation.Folder());

        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root.Path())) {
            const std::string path = entry.path().string();
            files.push_back(path.substr(root.Path().size()));
            EXPECT_EQ(ModeOf(path), entry.is_directory() ? 0700 : 0600) << path;
        }
        EXPECT_EQ(ModeOf(root.Path()), 0700);
        for (const char* expected : {"/startupconfig.ini", "/startupconfig_bak.ini", "/db", "/db/agent.db",
                                     "/db/agent_bak.db", "/cache", "/Greetings", "/certs", "/favicons",
                                     "/Workspaces", "/Global", "/config-spec.xml"})
            EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
    }
    umask(umaskBefore);
}

TEST(StartupKeys, FirstLaunchEulaAndVersion)
{
    DataRoot root;
    EXPECT_TRUE(W::IsFirstLaunch());
    W::SetFirstStart(false);
    EXPECT_FALSE(W::IsFirstLaunch());

    EXPECT_FALSE(W::IsEulaAccepted());
    W::StartupSettings().setValue("EulaAcceptance", "2019-01");
    EXPECT_FALSE(W::IsEulaAccepted());
    W::SetEulaAccepted();
    EXPECT_TRUE(W::IsEulaAccepted());

    EXPECT_TRUE(W::IsNewAppVersion());
    EXPECT_FALSE(W::IsNewAppVersion());
    W::StartupSettings().setValue("Version", "2.0.5.1.1");
    EXPECT_TRUE(W::IsNewAppVersion());
    EXPECT_FALSE(W::IsNewAppVersion());
    EXPECT_NE(TestFiles::ReadFileText(Str(W::StartupFile())).find("Version=2.0.6.26.3004"), std::string::npos);
}

} // namespace
