// The credential store over a vault in memory: the start-up load, reads that
// wait for it on any thread, writes and deletes on workers, the settings-store
// mode and the purge after a change of storage mode.
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/settings/tests/StartUpLog.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

constexpr int kBoundMs = 10000;

// The module's read results as they reach the test's thread: they are
// emitted on the reader's thread, and a spy there would race with the test.
class ReadResults {
public:
    explicit ReadResults(SecurityStorageModule* module)
    {
        QObject::connect(module, &SecurityStorageModule::readPasswordFinished, &m_context,
                         [this](int type, int error, const QString& password) {
                             results.append(QList<QVariant>{type, error, password});
                         });
    }
    QList<QList<QVariant>> results;

private:
    QObject m_context;
};

class SecurityStorageModuleTest : public ::testing::Test {
protected:
    // A module over the vault; `timing` shortens its waits.
    void Make(SecurityStorageModule::Timing timing = {})
    {
        module = std::make_unique<SecurityStorageModule>(
            &settings, [this] { return vault; }, timing);
    }
    // Starts the module and waits (bounded) until its start-up load ended.
    void StartAndLoad()
    {
        Make();
        ReadResults loaded(module.get());
        module->initialize();
        WaitFor(loaded, 6);
    }
    static void WaitFor(ReadResults& read, int count)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return read.results.size() >= count; }, kBoundMs))
            << read.results.size() << " results";
    }
    static void WaitFor(QSignalSpy& spy, int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (spy.count() < count && clock.elapsed() < kBoundMs)
            spy.wait(100);
        ASSERT_GE(spy.count(), count);
    }
    QString Read(int type)
    {
        QString password = "left over";
        EXPECT_EQ(module->readPassword(type, password), 0);
        return password;
    }
    void TearDown() override
    {
        vault->Release();
        // Lets the workers' threads end and delete themselves.
        QTest::qWait(50);
    }

    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    FakeSettings settings;
    std::unique_ptr<SecurityStorageModule> module;
};

TEST_F(SecurityStorageModuleTest, AReadOnAnotherThreadWaitsForTheLoadThenGetsItsValue)
{
    vault->Put("QeltoAgentAgent", "agent secret");
    vault->Hold("read", "tReadPasswordWorker");
    Make();
    module->initialize();
    auto read = std::async(std::launch::async, [this] { return Read(SecurityStorageModule::Agent); });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    vault->Release();
    ASSERT_EQ(read.wait_for(std::chrono::milliseconds(kBoundMs)), std::future_status::ready);
    EXPECT_EQ(read.get(), "agent secret");
    EXPECT_FALSE(module->hasLoadError());
}

TEST_F(SecurityStorageModuleTest, AReadOnTheGuiThreadReturnsWhenTheLoadEnds)
{
    vault->Put("QeltoAgentStation", "station secret");
    vault->Hold("read", "tReadPasswordWorker");
    Make({30000, 20000});
    module->initialize();
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        vault->Release();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Read(SecurityStorageModule::Station), "station secret");
    EXPECT_LT(clock.elapsed(), kBoundMs);
    release.join();
}

TEST_F(SecurityStorageModuleTest, AVaultThatNeverAnswersEndsTheLoadWithError7)
{
    vault->Put("QeltoAgentStation", "never read");
    vault->Hold("read", "tReadPasswordWorker");
    Make({300, 20000});
    ReadResults read(module.get());
    module->initialize();
    WaitFor(read, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(read.results.at(i), (QList<QVariant>{i, 7, QString()}));
    EXPECT_TRUE(module->hasLoadError());
    EXPECT_EQ(Read(SecurityStorageModule::Station), "");
}

TEST_F(SecurityStorageModuleTest, AnEmptyVaultLoadsWithoutErrorAndReadsGiveEmptyPasswords)
{
    StartAndLoad();
    EXPECT_FALSE(module->hasLoadError());
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(Read(type), "");
    EXPECT_NE(StartUpLogText().find("No such password in map. Often it means there's an error while loading password "
                                    "on startup. Returning empty password."),
              std::string::npos);
}

TEST_F(SecurityStorageModuleTest, AWrittenPasswordIsReadBeforeTheVaultWriteEnds)
{
    StartAndLoad();
    vault->Hold("write");
    QSignalSpy written(module.get(), &SecurityStorageModule::writePasswordFinished);
    EXPECT_EQ(module->writePassword(SecurityStorageModule::Ldap, "Ld4p-Secret-Value"), 0);
    EXPECT_EQ(Read(SecurityStorageModule::Ldap), "Ld4p-Secret-Value");
    EXPECT_EQ(written.count(), 0);
    vault->Release();
    WaitFor(written, 1);
    EXPECT_EQ(written.at(0), (QList<QVariant>{SecurityStorageModule::Ldap, 0}));
    EXPECT_EQ(vault->Stored().value("QeltoAgentLdap"), "Ld4p-Secret-Value");
    EXPECT_NE(StartUpLogText().find("Password was successfully saved to Security Storage; type = 3"),
              std::string::npos);
    EXPECT_EQ(StartUpLogText().find("Ld4p-Secret-Value"), std::string::npos);
}

TEST_F(SecurityStorageModuleTest, AnAsynchronousDeleteLeavesAnEmptyPasswordAvailable)
{
    vault->Put("QeltoAgentKorp", "korp secret");
    StartAndLoad();
    ASSERT_EQ(Read(SecurityStorageModule::Korp), "korp secret");
    QSignalSpy deleted(module.get(), &SecurityStorageModule::deletePasswordFinished);
    module->deletePasswordAsync(SecurityStorageModule::Korp);
    WaitFor(deleted, 1);
    EXPECT_EQ(deleted.at(0), (QList<QVariant>{SecurityStorageModule::Korp, 0}));
    EXPECT_EQ(Read(SecurityStorageModule::Korp), "");
    EXPECT_NE(StartUpLogText().rfind("Password available. Type = 4"), std::string::npos);
    EXPECT_FALSE(vault->Stored().contains("QeltoAgentKorp"));
}

TEST_F(SecurityStorageModuleTest, TheSettingsStoreKeepsPasswordsSealedAndObeysSavePassword)
{
    struct Case {
        bool savePassword;
        const char* expected;
    };
    for (const Case c : {Case{false, "exclude:741"}, Case{true, "include:741"}}) {
        SCOPED_TRACE(c.expected);
        Make();
        module->setUseSettingsStore(true);
        settings.calls.clear();
        settings.bools[793] = c.savePassword;
        EXPECT_EQ(module->writePassword(SecurityStorageModule::Station, "st\xC3\xA4tion"), 0);
        EXPECT_EQ(settings.calls, (QStringList{c.expected, "set:741"}));
        EXPECT_FALSE(settings.texts.value(741).contains("tion"));
        EXPECT_EQ(Read(SecurityStorageModule::Station), QString::fromUtf8("st\xC3\xA4tion"));
    }
    QString untouched = "untouched";
    EXPECT_EQ(module->writePassword(SecurityStorageModule::KorpOAuth, "token"), -1);
    EXPECT_EQ(module->readPassword(SecurityStorageModule::KorpOAuth, untouched), -1);
    EXPECT_EQ(untouched, "untouched");
    EXPECT_TRUE(vault->Calls().isEmpty());
}

TEST_F(SecurityStorageModuleTest, AKeyChangeReloadsOnlyATypeNotLoadedUnderItsName)
{
    vault->Put("QeltoAgentStation", "station secret");
    StartAndLoad();
    const int callsAfterLoad = vault->Calls().size();
    module->onKeyChangedForType(SecurityStorageModule::Station);
    EXPECT_EQ(vault->Calls().size(), callsAfterLoad);
    EXPECT_EQ(Read(SecurityStorageModule::Station), "station secret");

    vault->Put("QeltoAgentKorp", "arrived later");
    ReadResults reloaded(module.get());
    module->onKeyChangedForType(SecurityStorageModule::Korp);
    EXPECT_EQ(Read(SecurityStorageModule::Korp), "arrived later");
    WaitFor(reloaded, 1);
    EXPECT_EQ(vault->Calls().mid(callsAfterLoad), QStringList{"read:QeltoAgentKorp"});
}

TEST_F(SecurityStorageModuleTest, AChangedStorageModePurgesAllSixTypesFromBothStores)
{
    for (const char* name : {"QeltoAgentStation", "QeltoAgentAgent", "QeltoAgentBrexn", "QeltoAgentLdap",
                             "QeltoAgentKorp", "QeltoAgentKorpOAuth"})
        vault->Put(name, "secret");
    for (int id : {741, 732, 785, 761, 815})
        settings.texts[id] = "sealed copy";
    StartAndLoad();
    settings.inEffect[SecurityStorageModule::kStorageModeSetting] = 0;

    module->setPendingStorageMode(0);
    module->purgeIfStorageModeChanged();
    EXPECT_EQ(vault->Stored().size(), 6);

    module->setPendingStorageMode(2);
    module->purgeIfStorageModeChanged();
    EXPECT_TRUE(vault->Stored().isEmpty());
    for (int id : {741, 732, 785, 761, 815})
        EXPECT_EQ(settings.texts.value(id), "") << id;
    for (int type = 0; type < 6; ++type)
        EXPECT_EQ(Read(type), "") << type;
}

TEST_F(SecurityStorageModuleTest, TheStoreFollowsTheModeAndAFallBackIsAnnounced)
{
    struct Case {
        int mode;
        bool loadError;
        bool settingsStore;
    };
    const Case cases[] = {{0, true, false}, {1, false, false}, {1, true, true}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " load error " << c.loadError);
        vault->FailAll("read", c.loadError ? 7 : 1);
        StartAndLoad();
        QSignalSpy announced(module.get(), &SecurityStorageModule::nonSecureStorageInUse);
        module->chooseStore(c.mode);
        QString password;
        EXPECT_EQ(module->readPassword(SecurityStorageModule::KorpOAuth, password), c.settingsStore ? -1 : 0);
        ASSERT_EQ(announced.count(), c.mode == 1 && c.settingsStore ? 1 : 0);
        if (announced.count() == 1) {
            EXPECT_EQ(announced.at(0),
                      (QList<QVariant>{"Qelto Agent is using non-secure storage to store passwords", 10000}));
        }
    }
}

TEST(SecurityStorageModuleTables, TypesSettingsAndNames)
{
    struct Row {
        int type;
        int setting;
        const char* name;
    };
    const Row rows[] = {{0, 741, "QeltoAgentStation"},
                        {1, 732, "QeltoAgentAgent"},
                        {2, 785, "QeltoAgentBrexn"},
                        {3, 761, "QeltoAgentLdap"},
                        {4, 815, "QeltoAgentKorp"},
                        {5, -1, "QeltoAgentKorpOAuth"},
                        {6, -1, ""},
                        {-1, -1, ""}};
    for (const Row& row : rows) {
        EXPECT_EQ(SecurityStorageModule::passwordTypeToSettingId(row.type), row.setting) << row.type;
        EXPECT_EQ(SecurityStorageModule::getNewStyledName(row.type), row.name) << row.type;
        if (row.setting != -1) {
            EXPECT_EQ(SecurityStorageModule::settingIdToPasswordType(row.setting), row.type);
        }
    }
    EXPECT_EQ(SecurityStorageModule::settingIdToPasswordType(-1), -1);
    EXPECT_EQ(SecurityStorageModule::settingIdToPasswordType(793), -1);
}

} // namespace

TEST_F(SecurityStorageModuleTest, ASecondStartKeepsTheLoadedPasswordsAndReadsTheVaultNoMore)
{
    vault->Put("QeltoAgentAgent", "agent secret");
    Make({300, 20000});
    module->initialize();
    ASSERT_EQ(Read(SecurityStorageModule::Agent), "agent secret");
    // A reload now would find the vault silent and end with empty passwords.
    vault->Hold("read", "tReadPasswordWorker");
    ReadResults reload(module.get());
    module->initialize();
    // The reload's results would come within the vault's 300 ms bound.
    EXPECT_FALSE(QTest::qWaitFor([&] { return !reload.results.isEmpty(); }, 1500));
    EXPECT_EQ(Read(SecurityStorageModule::Agent), "agent secret");
    EXPECT_FALSE(module->hasLoadError());
    vault->Release();
}
