// The migration of passwords from old credential names, over a vault in
// memory: the old names, the stop when today's names are in use, the order
// of writes and deletes, and one `finished` on every path.
#include "agent/settings/MigratePasswordsWorker.h"
#include "agent/settings/tests/FakeVault.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The vault is shared with the worker, while the settings are lent by pointer and must outlive it.
class MigratePasswordsWorkerTest : public ::testing::Test {
protected:
    // Runs the worker on the test's thread; its calls to the vault.
    QStringList Migrate()
    {
        // The fake vault completes each call before returning, so doWork is over, and `finished`
        // emitted, when the count is checked. Do not hold a call here: nothing would release it.
        MigratePasswordsWorker worker(vault, &settings);
        QSignalSpy finished(&worker, &MigratePasswordsWorker::finished);
        worker.doWork();
        EXPECT_EQ(finished.count(), 1);
        return vault->Calls();
    }

    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    FakeSettings settings;
};

TEST_F(MigratePasswordsWorkerTest, OldNamesHoldServerAndUserAsTheSettingsGive)
{
    struct Case {
        const char* what;
        std::function<void(FakeSettings&)> set;
        int type;
        const char* name;
    };
    const auto serverLogin = [](FakeSettings& s) {
        s.integers[743] = 3;
        s.firstSipServer = "10.0.0.1";
        s.texts[740] = "1234";
        s.texts[731] = "agent7";
    };
    const std::vector<Case> cases = {
        {"station, login mode 3", serverLogin, 0, "QeltoAgent_Station_10.0.0.1_1234"},
        {"agent, login mode 3", serverLogin, 1, "QeltoAgent_Agent_10.0.0.1_agent7"},
        {"station, other login mode",
         [&](FakeSettings& s) {
             serverLogin(s);
             // Must follow serverLogin, which sets 3. Server and user stay filled in, so the bare
             // name is due to the mode alone.
             s.integers[743] = 1;
         },
         0, "QeltoAgent_Station"},
        {"station, login mode 3 without a server",
         [](FakeSettings& s) {
             s.integers[743] = 3;
             s.texts[740] = "1234";
         },
         0, "QeltoAgent_Station_1234"},
        {"control manager URL without a host",
         [](FakeSettings& s) {
             s.texts[754] = "just text";
             s.texts[783] = "sup";
         },
         2, "QeltoAgent_Brexn_sup"},
        {"directory URL",
         [](FakeSettings& s) {
             s.texts[757] = "ldap://dir.example.com:389/o=x";
             s.texts[760] = "cn=reader";
         },
         3, "QeltoAgent_Ldap_dir.example.com_cn=reader"},
        {"device services URL",
         [](FakeSettings& s) {
             s.texts[835] = "https://korp.example.com/api";
             s.texts[814] = "u";
         },
         4, "QeltoAgent_Korp_korp.example.com_u"},
        {"token", [](FakeSettings&) {}, 5, "QeltoAgent_Korp_OAuth"},
        {"unreadable settings",
         [&](FakeSettings& s) {
             serverLogin(s);
             s.throwOnRead = true;
         },
         0, "QeltoAgent_Station"},
        {"unknown type", [](FakeSettings&) {}, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hides the fixture's member, so that no case inherits values from the one before.
        FakeSettings settings;
        c.set(settings);
        EXPECT_EQ(MigratePasswordsWorker::getOldStyledName(c.type, &settings), c.name);
    }
}

TEST_F(MigratePasswordsWorkerTest, APasswordMovesToItsNewNameWrittenBeforeTheOldIsDeleted)
{
    settings.integers[743] = 3;
    settings.firstSipServer = "10.0.0.1";
    settings.texts[740] = "1234";
    vault->Put("QeltoAgent_Station_10.0.0.1_1234", "station secret");
    const QStringList calls = Migrate();
    EXPECT_EQ(vault->Stored(), (QMap<QString, QString>{{"QeltoAgentStation", "station secret"}}));
    // indexOf gives -1 for a missing entry, which would pass as "earlier". The check of the stored
    // passwords above rules that out, since the new name is there only if it was written.
    EXPECT_LT(calls.indexOf("write:QeltoAgentStation"), calls.indexOf("delete:QeltoAgent_Station_10.0.0.1_1234"));
    EXPECT_EQ(calls.filter("write:").size(), 1);
}

TEST_F(MigratePasswordsWorkerTest, AFailedWriteKeepsTheOldCredential)
{
    vault->Put("QeltoAgent_Ldap", "ldap secret");
    // Reads still work, so the worker finds the old password and fails only when it writes the new
    // name. The old entry is then the sole copy, and deleting it would lose the password.
    vault->FailAll("write", 7);
    const QStringList calls = Migrate();
    EXPECT_EQ(vault->Stored(), (QMap<QString, QString>{{"QeltoAgent_Ldap", "ldap secret"}}));
    EXPECT_TRUE(calls.filter("delete:").isEmpty()) << calls.join(", ").toStdString();
}

TEST_F(MigratePasswordsWorkerTest, ANewNameInUseStopsTheMigrationAtOnce)
{
    vault->Put("QeltoAgentKorp", "today's");
    vault->Put("QeltoAgent_Station", "old station");
    const QStringList calls = Migrate();
    // The new names are read first, and the fifth is in use. The sixth, QeltoAgentKorpOAuth, and
    // the old names are not read at all.
    EXPECT_EQ(calls, (QStringList{"read:QeltoAgentStation", "read:QeltoAgentAgent", "read:QeltoAgentBrexn",
                                  "read:QeltoAgentLdap", "read:QeltoAgentKorp"}));
    EXPECT_EQ(vault->Stored().value("QeltoAgent_Station"), "old station");
}

TEST_F(MigratePasswordsWorkerTest, NothingOldMeansNoWriteNorDelete)
{
    const QStringList calls = Migrate();
    // Six new names, none in use, and then six old ones, none found: 6 + 6 = 12 reads.
    EXPECT_EQ(calls.filter("read:").size(), 12);
    EXPECT_TRUE(calls.filter("write:").isEmpty());
    EXPECT_TRUE(calls.filter("delete:").isEmpty());
}

TEST_F(MigratePasswordsWorkerTest, AFailedDeleteStillLetsTheOthersMove)
{
    vault->Put("QeltoAgent_Agent", "agent secret");
    vault->Put("QeltoAgent_Korp_OAuth", "token");
    // Each delete fails after its password was written. The agent's failure must not keep the
    // token, which comes later, from moving.
    vault->FailAll("delete", 1);
    Migrate();
    EXPECT_EQ(vault->Stored().value("QeltoAgentAgent"), "agent secret");
    EXPECT_EQ(vault->Stored().value("QeltoAgentKorpOAuth"), "token");
}

} // namespace
