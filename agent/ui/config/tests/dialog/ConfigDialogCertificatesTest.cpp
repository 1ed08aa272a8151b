// The Security page's certificates over the real settings: certificates
// imported from PEM files through the Add button and removed through the
// Remove button, the files and settings a save writes for the core, the
// remote host, and when the stored identity certificate is thrown away.
#include "ConfigDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/ui/callviews/models/CertificatesListModel.h"
#include "agent/ui/config/ConfigChoosers.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Path of a file in the certificates folder, which SetUp creates before a test places files there
// or looks for what a save wrote.
QString CertFile(const char* name)
{
    return WEQConfigurationModule::CertsFolder() + "/" + name;
}

// Places a four-byte marker whose later presence or absence shows whether a save deleted it. Gives
// false if the file does not open or the write falls short.
bool Touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("kept") == 4;
}

class ConfigDialogCertificatesTest : public ConfigDialogTest {
protected:
    // The order matters: the settings are stored before the restart that puts them in force, and
    // the model and the chooser are ready before the dialog opens.
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        ASSERT_TRUE(certs.Ca("ca", "TestCA"));
        ASSERT_TRUE(certs.Leaf("one", TestCa::Subject("one.test"), "ca"));
        ASSERT_TRUE(certs.Leaf("two", TestCa::Subject("two.test"), "ca"));
        ASSERT_TRUE(certs.Ok()) << certs.Error();
        ASSERT_TRUE(QDir().mkpath(WEQConfigurationModule::CertsFolder()));
        StoreSipServer();
        for (int id : {243, 245})
            Store(id, "0.0.0.0");
        // 704 holds the identity certificate's mode, 708 that of the third-party certificates: 1
        // uses the local list, 2 fetches it from the remote host.
        Store(704, "0");
        Store(708, "1");
        // The certification settings are in force from the next start.
        ASSERT_TRUE(Settings().Restart());
        model.setDataMapping({{0, "name"}, {1, "cert"}});
        model.setModelMapping({{0, 0}, {1, 1}});
        // The chooser reads the chosen list at each call, so a test can fill it after the dialog
        // is open and change it between clicks.
        ConfigChoosers::SetFilesChooser(
            [this](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        OpenWithCertificates();
    }
    // The chooser is static and its lambda captures this fixture, so it is cleared before the
    // fixture goes; a later test would otherwise call into a destroyed object.
    void TearDown() override
    {
        ConfigChoosers::SetFilesChooser({});
        ConfigDialogTest::TearDown();
    }
    // Opens a dialog on the fixture's own model, so the records outlive a reopening. The new
    // window is built before the assignment destroys an old one, hence the reset in tests that
    // reopen.
    void OpenWithCertificates()
    {
        ConfigDialogServices services;
        services.state = [this] { return state; };
        services.showError = [this](const QString& message, QWidget*) { errors << message; };
        services.ask = [this](const QString&, QObject* receiver, const char* slot, QWidget*) {
            ++questions;
            // SLOT() text: a digit, then the name and its arguments.
            const QByteArray signature = QByteArray(slot + 1);
            // The slot is called by its bare name: "1onAnswer(int)" becomes "onAnswer". In the
            // same thread the call is direct, so the answer has been handled by the time a test's
            // click returns.
            QMetaObject::invokeMethod(receiver, signature.left(signature.indexOf('(')).constData(), Q_ARG(int, answer));
        };
        services.certificates.model = [this] { return &model; };
        services.certificates.add = [this](const MappedRecord& record) { model.addRecord(record); };
        // Notes the row before removing it, so the list shows the order in which the dialog asked
        // for removals.
        services.certificates.remove = [this](int row) {
            removed << row;
            model.removeRecord(row);
            return true;
        };
        // Counts the calls and reports success at each.
        services.certificates.saveIfChanged = [this] { return ++savedModels > 0; };
        dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    }
    QString Pem(const std::string& name) const { return QString::fromStdString(certs.Path(name + ".pem")); }
    // A file that cannot be opened gives an empty array, so a missing file and an empty one
    // compare equal here.
    QByteArray Content(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Written(const QString& name, const QByteArray& content)
    {
        const QString path = QString::fromStdString(dir.Path()) + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) << name.toStdString();
        return path;
    }
    QStringList Names() const
    {
        QStringList names;
        for (const MappedRecord& record : model.records())
            names << record.value("name").toString();
        return names;
    }
    // Goes straight to the model, past the import's check for known certificates: the records
    // differ by name only and share one certificate.
    void AddRecords(int count)
    {
        for (int i = 0; i < count; ++i)
            model.addRecord({{"name", QString("c%1.pem").arg(i)}, {"cert", Content(Pem("one"))}});
    }
    void Click(const char* suffix, int id)
    {
        Item(suffix)->findChild<QRadioButton*>(QString("RadioButton_%1").arg(id))->click();
    }

    // Must stay above certs, whose initialiser uses its path; members are built in the order they
    // are declared.
    TempDir dir;
    TestCa::CFolder certs{dir.Path()};
    CertificatesListModel model;
    QStringList chosen;
    QList<int> removed;
    // What the question's slot receives: 1 for yes, 0 for no.
    int answer = 1;
    int questions = 0;
    int savedModels = 0;
};

} // namespace

TEST_F(ConfigDialogCertificatesTest, ImportAddsFilesWithANewCertificateAndNamesThoseWithout)
{
    const QString garbage = Written("garbage.pem", "not a certificate\n");
    const QString bundle = Written("bundle.pem", Content(Pem("one")) + Content(Pem("two")));
    // The order decides the result: with the bundle first, both of its certificates would be new
    // and one.pem would then add nothing.
    chosen = QStringList{Pem("one"), Pem("one"), garbage, bundle, QString::fromStdString(dir.Path()) + "/missing.pem"};
    auto* add = Item("ThirdPartyCert_CertList")->findChild<QToolButton*>("m_pAddToolButton");
    ASSERT_NE(add, nullptr);
    add->click();
    // The second copy of one.pem is known; the bundle holds one new
    // certificate and is added whole; the missing file is skipped quietly.
    EXPECT_EQ(Names(), (QStringList{"one.pem", "bundle.pem"}));
    EXPECT_EQ(model.records().value(1).value("cert").toByteArray(), Content(bundle));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Loaded file does not contain a certificate content.\n" + garbage);

    // A file whose certificates are all present adds nothing and says
    // nothing.
    errors.clear();
    // This certificate came in only as part of bundle.pem, so the import must compare the
    // certificates inside the records, not file names or whole contents.
    chosen = QStringList{Pem("two")};
    add->click();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ConfigDialogCertificatesTest, RemoveDeletesTheSelectedRowsFromTheLastAfterAYes)
{
    AddRecords(5);
    auto* view = Item("ThirdPartyCert_CertList")->findChild<QListView*>("m_pCertListView");
    ASSERT_NE(view, nullptr);
    // Select adds to the selection instead of replacing it, so both rows stay selected.
    for (int row : {1, 3})
        view->selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto* remove = Item("ThirdPartyCert_CertList")->findChild<QToolButton*>("m_pDeleteToolButton");
    ASSERT_TRUE(remove->isEnabled());
    answer = 0;
    remove->click();
    EXPECT_EQ(model.rowCount(), 5) << "No keeps them";
    answer = 1;
    remove->click();
    // One question for each click, not one for each selected row.
    EXPECT_EQ(questions, 2);
    // Removing row 1 first would move c3.pem from row 3 to row 2, and the second removal would
    // then take c4.pem.
    EXPECT_EQ(removed, (QList<int>{3, 1}));
    EXPECT_EQ(Names(), (QStringList{"c0.pem", "c2.pem", "c4.pem"}));
}

TEST_F(ConfigDialogCertificatesTest, UseLocalWritesTheNamesAndCertificatesForTheCore)
{
    model.addRecord({{"name", "a.pem"}, {"cert", Content(Pem("one"))}});
    model.addRecord({{"name", "b.pem"}, {"cert", Content(Pem("two"))}});
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    // The setting has the line break only between names, while the file below ends each name with
    // one.
    EXPECT_EQ(StoredText(396), "a.pem\r\nb.pem");
    EXPECT_EQ(StoredText(408), "0");
    EXPECT_EQ(Content(CertFile("tcfname.txt")), QByteArray("a.pem\r\nb.pem\r\n"));
    EXPECT_EQ(Content(CertFile("trustcerts.txt")), Content(Pem("one")) + "\r\n" + Content(Pem("two")) + "\r\n");
    EXPECT_EQ(savedModels, 1);
}

// The model is empty while SetUp's 708 asks for the local list, so the check fails and Save gives
// -1.
TEST_F(ConfigDialogCertificatesTest, UseLocalWithoutACertificateIsRefused)
{
    EXPECT_EQ(Save(), -1);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(" - Third-party certificate is not specified\n")) << errors[0].toStdString();
}

TEST_F(ConfigDialogCertificatesTest, RemoteModeFetchesTheListAnewOnlyWhenTheHostChanged)
{
    Store(708, "2");
    Store(245, "10.1.1.1");
    Store(250, "8443");
    dialog.reset();
    ASSERT_TRUE(Settings().Restart());
    OpenWithCertificates();
    EXPECT_EQ(Value("CertRemoteHost_RemoteAddress").toString(), "10.1.1.1");
    // The protocol follows from which setting holds a host: 245 does, while 243 is still 0.0.0.0.
    EXPECT_EQ(Value("CertRemoteHost_RemoteProtocol").toInt(), 1);
    // Both files must exist before the save, or their absence after the second save would prove
    // nothing.
    ASSERT_TRUE(Touch(CertFile("tcfname.txt")) && Touch(CertFile("trustcerts.txt")));
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_TRUE(QFile::exists(CertFile("tcfname.txt"))) << "an unchanged host keeps the list";

    dialog.reset();
    OpenWithCertificates();
    Set("CertRemoteHost_RemoteAddress", "10.1.1.2");
    Set("CertRemoteHost_RemoteProtocol", 0);
    Set("CertRemoteHost_RemotePort", "8080");
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    // The stored list belonged to the old host, so the save deletes both files.
    EXPECT_FALSE(QFile::exists(CertFile("tcfname.txt")));
    EXPECT_FALSE(QFile::exists(CertFile("trustcerts.txt")));
    EXPECT_EQ(StoredText(243), "10.1.1.2");
    EXPECT_EQ(StoredText(249), "8080");
    // Changing the protocol moves the host to the other pair of settings; the pair left behind
    // returns to no host and port 443, so just one host remains set.
    EXPECT_EQ(StoredText(245), "0.0.0.0");
    EXPECT_EQ(StoredText(250), "443");
}

TEST_F(ConfigDialogCertificatesTest, TheIdentityCertificateGoesWhenWhatItWasMadeForChanged)
{
    // Each row differs from the stored values in at most one thing, so a failure points to its
    // cause. The same port change from 8443 to 9443 deletes the certificate in mode 2 but not in
    // mode 1.
    const struct {
        int stored;
        int mode;
        const char* password;
        const char* port;
        const char* commonName;
        bool deleted;
    } cases[] = {
        {1, 1, "pw", "8443", "agent", false}, // nothing changed
        {1, 2, "pw", "8443", "agent", true},  // mode
        {1, 1, "new", "8443", "agent", true}, // password
        {2, 2, "pw", "9443", "agent", true},  // remote host, fetched remotely
        {1, 1, "pw", "9443", "agent", false}, // remote host, local file
        {3, 3, "pw", "8443", "other", true},  // certificate request
        {3, 3, "pw", "8443", "agent", false},
    };
    dialog.reset();
    // Without this the empty certificate list would make each save fail its check, as local mode
    // does.
    Store(708, "0");
    for (const auto& check : cases) {
        // Stored anew in each round, because the save of the round before wrote its own values.
        Store(704, QString::number(check.stored));
        Store(245, "10.1.1.1");
        Store(250, "8443");
        ASSERT_TRUE(Settings().Restart());
        // (The manager keeps the passwords out of its file: stored after.)
        Store(707, "pw");
        Store(407, "scep");
        Store(399, "http://ca.test/scep");
        Store(400, "agent");
        Store(401, "O=Test");
        Store(705, Pem("ca"));
        OpenWithCertificates();
        // Created after the dialog opens and just before the edits, so that a missing file can be
        // put down to this round's save.
        ASSERT_TRUE(Touch(CertFile("mycert-01.p12")));
        Click("IdentityCert_IdentityCertMode", check.mode);
        Set("IdentityCert_IdentityCertPassword", check.password);
        Set("CertRemoteHost_RemotePort", check.port);
        Set("IdentityCert_IdentityCommonName", check.commonName);
        ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
        dialog.reset();
        EXPECT_EQ(!QFile::exists(CertFile("mycert-01.p12")), check.deleted)
            << check.stored << " -> " << check.mode << " " << check.password << " " << check.port << " "
            << check.commonName;
    }
}
