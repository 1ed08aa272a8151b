#pragma once
// The fixture of the contact controller's tests: the application's settings
// and log in a data folder of the program's own, an empty settings
// database, the core adaptor over a core of the test's own (what the
// controller sends is read off the bus), the UI signal hub, and Qt's model
// tester on both models.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ContactController.h"
#include "agent/control/tests/features/FeatureTesting.h"
#include "agent/settings/DataFolder.h"
#include "message/ContactCalendarMessages.h"
#include "message/SettingsMessages.h"
#include "message/UserProfileMessages.h"
#include "testing/BusCapture.h"
#include "testing/CoreDouble.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace ContactTest {

class ContactControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString db = WEQConfigurationModule::DbFile();
        QFile::remove(db);
        QDir().mkpath(QFileInfo(db).absolutePath());
        CClientPlatformAdaptor::Options options;
        options.core = std::make_unique<CoreDouble::TestCore>(std::make_shared<CoreDouble::CoreState>());
        ASSERT_NE(CClientPlatformAdaptor::CreateInstance(std::move(options)), nullptr);
        hub = WEQAUserInterfaceController::Instance();
        m_logStart = AppLogFolder::Text().size();
    }
    void TearDown() override
    {
        testers.clear();
        controller.reset();
        CClientPlatformAdaptor::Shutdown();
        WEQAUserInterfaceController::Destroy();
    }

    // A controller with its models watched; Init unless told not to.
    ContactController& Make(bool init = true, ContactController::PasswordSource password = {})
    {
        controller = std::make_unique<ContactController>(std::move(password));
        for (int mode : {0, 1})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                controller->GetModel(mode), QAbstractItemModelTester::FailureReportingMode::Fatal));
        controller->SetModelDataMapping({{0, 0}, {1, 1}, {2, 2}, {3, 5}}, 0);
        controller->SetModelDataMapping({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}}, 1);
        if (init)
            controller->Init();
        return *controller;
    }

    // Runs statements on the settings database beside the controller.
    static QStringList Query(const QString& statement)
    {
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ContactTestConnection");
            db.setDatabaseName(WEQConfigurationModule::DbFile());
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
            while (query.next()) {
                QStringList columns;
                for (int column = 0; column < query.record().count(); ++column)
                    columns << query.value(column).toString();
                rows << columns.join('|');
            }
        }
        QSqlDatabase::removeDatabase("ContactTestConnection");
        return rows;
    }

    std::string Log() const { return AppLogFolder::Text().substr(m_logStart); }

    TestBus::BusCapture bus;
    WEQAUserInterfaceController* hub = nullptr;
    std::unique_ptr<ContactController> controller;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;

private:
    size_t m_logStart = 0;
};

} // namespace ContactTest
