/*
 * Lets a test write a package, read it and check what the reading left behind. SetUp puts a
 * complete minimal package in place, so a test replaces or removes just the documents it is about,
 * then calls Read and checks its code. The effects are seen through Rows for the tables, Setting
 * for the settings map and controls for the locked names. Sql and Rows share one named database
 * connection, opened at first use and dropped in TearDown.
 */
#pragma once
// The settings reader's tests: a package's documents in a folder of the
// test's own, the configuration manager with its settings database (the
// ReasonCodes table of the application's schema and one contact of the
// user's own), the credential store double, and the rows read back.
#include "agent/brexn/VyrnConfiguration.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace BrexnTest {

inline bool Logged(const std::string& text)
{
    return AppConfiguration::AppLogText().find(text) != std::string::npos;
}

// Failures show Qt's texts as text.
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << "{ \"" << texts.join("\", \"").toStdString() << "\" }";
}

// The minimal documents of a package that reads with 0.
const char* const kSettingsXml =
    "<Settings WelcomeMessage=\"Hi\"><Telephony><CallServerAddress1 Value=\"10.0.0.1\" Port=\"5060\"/>"
    "</Telephony></Settings>";
// A list without codes is valid, even when its DefaultGuid matches nothing.
const char* const kReasonCodesXml = "<ReasonCodes DefaultGuid=\"g1\"/>";
const char* const kPreferencesXml = "<Preferences><GeneralUI MainWindowOnTop=\"true\"/></Preferences>";
const char* const kScreenPopsXml = "<ScreenPops/>";
const char* const kContactsXml = "<Contacts/>";

class ReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.Started());
        WEQConfigurationModule::SetKorpPasswords(&passwords);
        // SQLite creates a missing database file but not its folder, so the folder has to come
        // before the first statement.
        QDir().mkpath(QFileInfo(WEQConfigurationModule::DbFile()).absolutePath());
        Sql("CREATE TABLE ReasonCodes (id INTEGER PRIMARY KEY, type INTEGER, value TEXT, description TEXT, "
            "readOnly INTEGER)");
        Sql("CREATE TABLE CONTACTLIST (oid INTEGER PRIMARY KEY, lastName TEXT, firstName TEXT, PRVId INTEGER, "
            "speedDial_w BOOLEAN, speedDial_m BOOLEAN, favorite_w BOOLEAN, favorite_m BOOLEAN, work TEXT, "
            "mobile TEXT)");
        // PRVId 0 marks the user's own contact, which the readings must leave alone.
        Sql("INSERT INTO CONTACTLIST (lastName, PRVId, work) VALUES ('Own', 0, '100')");
        PutMinimalPackage();
    }
    void TearDown() override
    {
        // Qt keeps connections by name for the whole process. Left in place, "fixture" would be
        // found by the next test and lead it to this test's file.
        QSqlDatabase::removeDatabase("fixture");
        WEQConfigurationModule::SetKorpPasswords(nullptr);
    }

    void PutMinimalPackage() const
    {
        Put("Settings.xml", kSettingsXml);
        for (const char* list : {"AuxReasonCodes.xml", "LogOutReasonCodes.xml", "WorkReasonCodes.xml"})
            Put(list, kReasonCodesXml);
        Put("Preferences.xml", kPreferencesXml);
        Put("ScreenPops.xml", kScreenPopsXml);
        Put("Contacts.xml", kContactsXml);
    }

    void Put(const std::string& document, const std::string& text) const
    {
        TestFiles::WriteFileText(documents.Path() + "/" + document, text);
    }
    void Remove(const std::string& document) const { std::remove((documents.Path() + "/" + document).c_str()); }
    // Reads the documents; the controls they locked are kept.
    int Read(bool ignoreSharedControl = false)
    {
        // A new reader for each call, so a second reading in a test takes nothing over from the
        // first but what is stored. The signal is connected before readData because it is emitted
        // during it; a reading that emits none leaves the previous names in controls.
        Brexn::VyrnConfiguration reader(QString::fromStdString(documents.Path()), ignoreSharedControl);
        QObject::connect(&reader, &Brexn::PRVConfiguration::disableControl,
                         [this](const QStringList& names) { controls = names; });
        return reader.readData();
    }
    static QString Setting(int id)
    {
        Utils::CStringW value;
        WEQConfigurationModule::GetSetting(id, value);
        return ToQString(value);
    }
    // Each row of the query as its columns joined by "|".
    static QStringList Rows(const QString& select)
    {
        QSqlQuery query(Database());
        QStringList rows;
        // The error comes back as a row, so a test can expect a failing query as it expects any
        // other result.
        if (!query.exec(select))
            return {"error: " + select};
        while (query.next()) {
            QStringList columns;
            // A NULL becomes an empty text: "Own|0||||" is a name, a 0 and four NULL columns.
            for (int i = 0; i < query.record().count(); ++i)
                columns << query.value(i).toString();
            rows << columns.join('|');
        }
        return rows;
    }
    static void Sql(const QString& statement) { QSqlQuery(Database()).exec(statement); }
    static QSqlDatabase Database()
    {
        // Opened at first use, when the configuration has started and DbFile gives the test's own
        // path. The local handle ends with this block; later calls fetch the connection by its
        // name.
        if (!QSqlDatabase::contains("fixture")) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(WEQConfigurationModule::DbFile());
            db.open();
        }
        return QSqlDatabase::database("fixture");
    }

    AppConfiguration config;
    TestDoubles::CKorpPasswords passwords;
    TempDir documents;
    QStringList controls;
};

} // namespace BrexnTest
