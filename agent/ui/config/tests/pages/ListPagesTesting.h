#pragma once
// The reason-code and screen-pop pages over the program's layers and the
// real core, started once for the program (the core starts once per
// process) in a home folder of its own (its agent.db): each test starts
// from empty lists, the bridge's question boxes answered Yes, its error
// messages kept, the stored rows read on a connection of the test's own.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpLists.h"
#include "testing/AppLayers.h"
#include "testing/LogCapture.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class ListPagesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        home = std::make_unique<AppTestKit::AppHome>(TestTree::SourcePath("config"));
        screenPops = std::make_unique<TestConfig::ScopedParameter>(697, 1);
        layers = std::make_unique<AppTestKit::AppLayers>();
        ASSERT_TRUE(layers->Start()) << coreLog.Text();
    }
    void TearDown() override
    {
        layers.reset();
        screenPops.reset();
        home.reset();
    }
    // The data folder's agent.db.
    QString DbFile() const { return QString::fromStdString(home->Path()) + "/db/agent.db"; }

    std::unique_ptr<AppTestKit::AppHome> home;
    std::unique_ptr<TestConfig::ScopedParameter> screenPops;
    LogCapture coreLog;
    std::unique_ptr<AppTestKit::AppLayers> layers;
};

ListPagesEnvironment& Pages();

// Where the device-services configuration's lists would go: only its
// flag matters here.
struct NoLists : WEQConfigurationModule::IKorpLists {
    bool ReasonCodesHasCachedData() override { return true; }
    void CacheReasonCodesData() override {}
    void ClearReasonCodes(int) override {}
    void AddReasonCode(const WEQConfigurationModule::SReasonCode&) override {}
    void SetDefaultReasonCode(int32_t, int) override {}
    void SaveReasonCodes() override {}
    bool GreetingsHasCachedData() override { return true; }
    void CacheGreetingsData() override {}
    void ClearGreetingsModel() override {}
    void AddGreeting(const WEQConfigurationModule::SGreeting&) override {}
    void SaveGreetings() override {}
    int GetFileDuration(const std::string&) override { return -1; }
    bool ScreenPopsHasCachedData() override { return true; }
    void CacheScreenPopsData() override {}
    void ClearScreenPops() override {}
    void AddScreenPop(const WEQConfigurationModule::SScreenPop&) override {}
    void SaveScreenPopList() override {}
    void DownloadGreetingFiles(const std::vector<Utils::CStringW>&) override {}
    Utils::CStringW ConfigurationAddress() override { return Utils::CStringW(); }
};

// The mark that the screen pops came from the device-services
// configuration, as its applying pass leaves it.
inline void ScreenPopsFromDeviceServices()
{
    NoLists lists;
    WEQConfigurationModule::SetKorpLists(&lists);
    WEQConfigurationModule::SetScreenPopsFromString(L"name=Crm,url=http://crm/?q=1,trigger=incoming-answered");
    WEQConfigurationModule::SetKorpLists(nullptr);
}

class ListPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WEQConfigurationModule::ClearScreenPopsFromKORP();
        ASSERT_NE(layers.bridge->GetScreenPopListModel(), nullptr) << "screen pops are on";
        // Empty lists in agent.db and in the models (with the default code
        // "0" of each type the load makes).
        ExecuteStored("DELETE FROM ReasonCodes;");
        ExecuteStored("DELETE FROM ScreenPops;");
        layers.control->loadReasonCodes();
        layers.bridge->ReloadScreenPops();
        using Hub = WEQAUserInterfaceController;
        QObject::connect(layers.hub,
                         QOverload<const QString&, MessageType, const QObject*, const char*, bool, QWidget*, bool>::of(
                             &Hub::showQuestionMessage),
                         &receiver, [this](const QString& text, MessageType, const QObject* target, const char* slot) {
                             questions << text;
                             Answer(target, slot, 1);
                         });
        QObject::connect(layers.hub, &Hub::showErrorMessage, &receiver,
                         [this](const QString& text) { errors << text; });
    }

    // The box's finished(1) delivered to the slot named as SLOT() names it.
    static void Answer(const QObject* target, const char* slot, int result)
    {
        QByteArray name(slot ? slot + 1 : "");
        name.truncate(name.indexOf('('));
        QMetaObject::invokeMethod(const_cast<QObject*>(target), name.constData(), Q_ARG(int, result));
    }

    void ExecuteStored(const QString& statement) const
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ListPagesTestWriter");
            db.setDatabaseName(DbFile());
            if (db.open()) {
                QSqlQuery(db).exec(statement);
                db.close();
            }
        }
        QSqlDatabase::removeDatabase("ListPagesTestWriter");
    }
    // Rows of the table in agent.db, each as its columns joined by "|".
    QStringList StoredRows(const QString& select) const
    {
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ListPagesTestReader");
            db.setDatabaseName(DbFile());
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(select))
                    while (query.next()) {
                        QStringList columns;
                        for (int column = 0; column < query.record().count(); ++column)
                            columns << query.value(column).toString();
                        rows << columns.join('|');
                    }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase("ListPagesTestReader");
        return rows;
    }
    QByteArray DatabaseBytes() const
    {
        QFile file(DbFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString DbFile() const { return Pages().DbFile(); }

    AppTestKit::AppLayers& layers = *Pages().layers;
    QObject receiver;
    QStringList questions;
    QStringList errors;
};
