// The certificates list over a temporary agent.db.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "core/base/Errors.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class CertificatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
        ControlLayerDatabase::openDB();
        control = std::make_unique<WEQAControlLayer>();
        Exec("CREATE TABLE CERTIFICATES (name TEXT, cert TEXT)");
        Exec("INSERT INTO CERTIFICATES VALUES ('a', 'A'), ('b', 'B')");
    }
    void TearDown() override { control.reset(); }

    static void Exec(const QString& statement)
    {
        QSqlQuery query(ControlLayerDatabase::getDBConnection());
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    static std::string Table()
    {
        QSqlQuery query(ControlLayerDatabase::getDBConnection());
        EXPECT_TRUE(query.exec("SELECT name, cert FROM CERTIFICATES"));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + "/" + query.value(1).toString();
        return rows.join(';').toStdString();
    }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::unique_ptr<WEQAControlLayer> control;
};

TEST_F(CertificatesTest, SaveReportsAChangeOnlyAfterAnEdit)
{
    control->loadCertificates();
    EXPECT_FALSE(control->saveCertificatesIfChanged());
    control->addCertificate({{"name", "c"}, {"cert", "C"}});
    Exec("DELETE FROM CERTIFICATES WHERE name = 'b'"); // the save writes the model, not the table
    EXPECT_TRUE(control->saveCertificatesIfChanged());
    EXPECT_EQ(Table(), "c/C;b/B;a/A");
    EXPECT_FALSE(control->saveCertificatesIfChanged());

    control->clearThirdPartyCertificates();
    EXPECT_TRUE(control->saveCertificatesIfChanged());
    EXPECT_EQ(Table(), "");
}

TEST_F(CertificatesTest, RemovingOutsideTheListThrows)
{
    control->loadCertificates();
    for (int row : {2, -1}) {
        try {
            control->removeCertificate(row);
            ADD_FAILURE() << row;
        } catch (const control_error& error) {
            EXPECT_STREQ(error.what(), "Invalid index");
        }
    }
    control->removeCertificate(1);
    EXPECT_TRUE(control->saveCertificatesIfChanged());
    EXPECT_EQ(Table(), "a/A");
}

TEST_F(CertificatesTest, FailedSaveKeepsTableAndModel)
{
    control->loadCertificates();
    Exec("CREATE TRIGGER refuse BEFORE INSERT ON CERTIFICATES WHEN NEW.name = 'a' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    control->addCertificate({{"name", "c"}, {"cert", "C"}});
    EXPECT_THROW(control->saveCertificates(), control_error);
    EXPECT_EQ(Table(), "a/A;b/B");
    EXPECT_EQ(control->getCertificatesListModel()->rowCount(), 3);
    EXPECT_TRUE(control->getCertificatesListModel()->isModified());
}

} // namespace
