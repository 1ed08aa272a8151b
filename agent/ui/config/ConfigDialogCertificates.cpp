// The settings dialog's certificates: the trusted certificates imported into
// and deleted from the list, the files and settings the core reads them
// from, the remote host they are fetched from, and when the stored identity
// certificate is thrown away. File changes wait until the save's writes
// have all gone through, so that an undone save leaves the files too.
#include "CertificatesFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigChoosers.h"
#include "ConfigDialogWindow.h"
#include "ConfigSettingReads.h"
#include "SettingsTransaction.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QSslCertificate>

#include <algorithm>

namespace {

constexpr int kCertError = 3;
constexpr int kCertInfo = 6;

// Gives the full object name under which findChild and setItemValue look an item up.
QString Item(const char* suffix)
{
    return ConfigCatalogue::kPrefix + suffix;
}

QString CertFile(const char* name)
{
    return WEQConfigurationModule::CertsFolder() + "/" + name;
}

// A file that is not there makes QFile::remove return false, which is ignored, so this may run any
// number of times. The save hands it to afterCommit and does not call it directly.
void RemoveTrustFiles()
{
    QFile::remove(CertFile("tcfname.txt"));
    QFile::remove(CertFile("trustcerts.txt"));
}

} // namespace

// Attaches the certificate model to the list and shows the stored remote host. loadData calls it
// after its loop over the items, so the host values set here replace what the loop put in.
void ConfigDialogWindow::loadCertificates()
{
    auto* list = findChild<CertificatesFrame*>(Item("ThirdPartyCert_CertList"));
    // Kept in the member for the import, the check and the save. It is null without the service,
    // and each of them tests for that.
    certificatesModel = services.certificates.model ? services.certificates.model() : nullptr;
    // The certificates are loaded when there is a list to show them; without the list the model is
    // kept but not loaded here.
    if (certificatesModel && list) {
        if (services.certificates.load)
            services.certificates.load();
        list->setCertificatesModel(certificatesModel);
    }
    int protocol = 0;
    QString address;
    QString port;
    // With no host stored, the three items keep what they already show.
    if (defaultRemoteHost(protocol, address, port)) {
        setItemValue(Item("CertRemoteHost_RemoteAddress"), address);
        setItemValue(Item("CertRemoteHost_RemotePort"), port);
        setItemValue(Item("CertRemoteHost_RemoteProtocol"), protocol);
    }
}

// Looks at the pair 245 and 250 first (protocol 1), then at 243 and 249 (protocol 0). When both
// hosts are unset it returns false and leaves the arguments as they were.
bool ConfigDialogWindow::defaultRemoteHost(int& protocol, QString& address, QString& port)
{
    const QString tls = ConfigSettings::Text(245);
    const QString http = ConfigSettings::Text(243);
    // The all-zero address counts as no host: saveCertsRemoteHost writes it for the protocol not
    // chosen. With it in 245 and a real host in 243, the result is protocol 0.
    if (!tls.isEmpty() && tls != "0.0.0.0") {
        protocol = 1;
        address = tls;
        port = ConfigSettings::Text(250);
        return true;
    }
    if (!http.isEmpty() && http != "0.0.0.0") {
        protocol = 0;
        address = http;
        port = ConfigSettings::Text(249);
        return true;
    }
    return false;
}

void ConfigDialogWindow::onThirdPartyCertsImport()
{
    WEQ_TRACE() << "Enter";
    const QStringList files =
        ConfigChoosers::ChooseFiles(this, text("Specify path to certificate"), QString(), "*.pem");
    QString failed;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        // A file may hold several certificates, and all of them are parsed. Text without a valid
        // PEM certificate gives an empty list, which marks the file as failed.
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(content, QSsl::Pem);
        if (certificates.isEmpty()) {
            WEQ_TRACE().SetLevel(kCertError)
                << "File does not contain certificate content or contains certificate that already exist " << path;
            failed += "\n" + path;
        } else if (hasNewCertificate(certificates)) {
            // The file goes in whole, as one row under its file name, as soon as one of its
            // certificates is new: with three inside and two already present, all three are added.
            if (services.certificates.add)
                services.certificates.add({{"name", QFileInfo(path).fileName()}, {"cert", content}});
            WEQ_TRACE().SetLevel(kCertInfo) << "Certificate imported: " << path;
        } else {
            WEQ_TRACE().SetLevel(kCertInfo)
                << "File certificates wasn't added due to they are already present in Tumk. File name: " << path;
        }
    }
    // The failed files are gathered over the loop and shown in one box, one path to a line, rather
    // than in a box for each.
    if (!failed.isEmpty() && services.showError)
        services.showError(text("Loaded file does not contain a certificate content.") + failed, this);
}

// Compares parsed certificates, not text or file names, so a certificate imported again from a
// renamed file counts as present.
bool ConfigDialogWindow::hasNewCertificate(const QList<QSslCertificate>& certificates)
{
    QList<QSslCertificate> present;
    // Column 1 of each row holds PEM text that may contain several certificates. Without a model
    // the loop starts at -1 and does not run, so any certificate counts as new.
    for (int row = certificatesModel ? certificatesModel->rowCount() - 1 : -1; row >= 0; --row)
        present += QSslCertificate::fromData(certificatesModel->index(row, 1).data().toByteArray(), QSsl::Pem);
    return std::any_of(certificates.begin(), certificates.end(),
                       [&present](const QSslCertificate& certificate) { return !present.contains(certificate); });
}

void ConfigDialogWindow::onThirdPartyCertsDeleteClicked()
{
    // The answer arrives later in onCertsDelete, which is named here as a string: the compiler
    // does not notice if the slot is renamed or its signature changes.
    if (services.ask)
        services.ask(text("Are you sure that you want to delete selected certificat(s)?"), this,
                     SLOT(onCertsDelete(int)), this);
}

void ConfigDialogWindow::onCertsDelete(int result)
{
    // A result of 1 is the consent; any other answer leaves the list as it is.
    if (result != 1)
        return;
    auto* list = findChild<CertificatesFrame*>(Item("ThirdPartyCert_CertList"));
    if (!list) {
        WEQ_TRACE().SetLevel(kCertError) << "Could not get certificates list frame";
        return;
    }
    QItemSelectionModel* selection = list->certificatesSelectionModel();
    if (!selection)
        return;
    QList<int> rows;
    // Asking for column 0 gives one index for each selected row, so a row is not listed once per
    // column.
    for (const QModelIndex& index : selection->selectedRows(0))
        rows << index.row();
    // Sorted so that the loop can remove from the bottom up. With rows 1 and 3 chosen, 3 goes
    // first and 1 keeps its place; removing 1 first would turn row 3 into row 2.
    std::sort(rows.begin(), rows.end());
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        if (services.certificates.remove)
            services.certificates.remove(*row);
}

// Adds a line to the message for each rule broken and returns false if there was one. Both checks
// run, so that the agent sees both faults at once. An item that is absent passes.
bool ConfigDialogWindow::certificatesChecked(QString& message)
{
    bool ok = true;
    auto* mode = findChild<CustomConfigFrame*>(Item("ThirdPartyCert_CertMode"));
    // Mode 1 relies on the listed certificates, so it needs at least one row; no model counts as
    // an empty list.
    if (mode && mode->getValue().toInt() == 1 && (!certificatesModel || certificatesModel->rowCount() == 0)) {
        message += text(" - Third-party certificate is not specified\n");
        ok = false;
    }
    auto* identity = findChild<CustomConfigFrame*>(Item("IdentityCert_IdentityCertMode"));
    auto* path = findChild<CustomConfigFrame*>(Item("IdentityCert_IdentityCertPath"));
    if (identity && identity->getValue().toInt() == 1 && path && !QFile::exists(path->getValue().toString())) {
        message += text(" - Identity certificate file does not exist\n");
        ok = false;
    }
    return ok;
}

void ConfigDialogWindow::saveCertsRemoteHost(SettingsTransaction& save)
{
    auto* protocol = findChild<CustomConfigFrame*>(Item("CertRemoteHost_RemoteProtocol"));
    auto* address = findChild<CustomConfigFrame*>(Item("CertRemoteHost_RemoteAddress"));
    auto* port = findChild<CustomConfigFrame*>(Item("CertRemoteHost_RemotePort"));
    // Picks the first absent item for the trace. All three are needed, as a host without its port
    // or protocol is not written.
    const char* missing = !protocol ? "protocol" : !address ? "address" : !port ? "port" : nullptr;
    if (missing) {
        WEQ_TRACE().SetLevel(kCertInfo) << "Error getting remote certification " << missing
                                        << " frame. Certs data will no be saved.";
        return;
    }
    const QString host = address->getValue().toString();
    const QString number = port->getValue().toString();
    // Without a host there is nothing to fetch from: the servers stay as
    // they are rather than an empty address and port being refused.
    if (host.isEmpty() || number.isEmpty())
        return;
    // Both cases write the same settings, so whichever protocol is chosen replaces the other
    // completely.
    switch (protocol->getValue().toInt()) {
    case 0:
        save.write(243, host);
        save.write(249, number);
        // defaultRemoteHost looks at 245 before 243: an old host left here would win over the one
        // just saved.
        save.write(245, QString("0.0.0.0"));
        save.write(250, QString("443"));
        // saveData calls this method before saveThirdPatyCertsData, whose mode 0 writes 1 to the
        // same setting; the order of those two calls matters.
        save.write(408, 0);
        break;
    case 1:
        save.write(245, host);
        save.write(250, number);
        save.write(408, 0);
        save.write(243, QString("0.0.0.0"));
        save.write(249, QString("80"));
        break;
    default:
        break;
    }
}

// Mode 1 saves the listed certificates, mode 2 the choice to use the remote host, and mode 0
// neither. Settings go through the transaction, while files are touched after its commit.
void ConfigDialogWindow::saveThirdPatyCertsData(bool remoteHostChanged, SettingsTransaction& save)
{
    auto* mode = findChild<CustomConfigFrame*>(Item("ThirdPartyCert_CertMode"));
    if (!mode) {
        WEQ_TRACE().SetLevel(kCertInfo) << "Error getting certification frame. Certs data will no be saved.";
        return;
    }
    switch (mode->getValue().toInt()) {
    case 1: {
        QStringList names;
        // Both texts are built now and copied into the lambda, so that the files hold the same
        // rows as the names saved in 396, whatever happens to the model later.
        QByteArray nameText;
        QByteArray certText;
        for (int row = 0; certificatesModel && row < certificatesModel->rowCount(); ++row) {
            const QString name = certificatesModel->index(row, 0).data().toString();
            names << name;
            nameText += name.toUtf8() + "\r\n";
            certText += certificatesModel->index(row, 1).data().toByteArray() + "\r\n";
        }
        // The setting has separators between the names, and the file has one after each: names a
        // and b give "a\r\nb" here and "a\r\nb\r\n" in the file.
        save.write(396, names.join("\r\n"));
        save.write(408, 0);
        save.afterCommit([this, nameText, certText] {
            QSaveFile names(CertFile("tcfname.txt"));
            QSaveFile certs(CertFile("trustcerts.txt"));
            // Both files are opened before either is written. Returning here drops the unfinished
            // QSaveFile objects, which leaves the existing files untouched.
            for (QSaveFile* file : {&names, &certs})
                if (!file->open(QIODevice::WriteOnly)) {
                    WEQ_TRACE().SetLevel(kCertError) << "Error during openning file: " << file->fileName();
                    if (services.showError)
                        services.showError(text("The certificate files could not be written."), this);
                    return;
                }
            // The writes go to temporary files until commit. The certificates are committed first,
            // and if that fails the || skips the names, so the two old files stay together.
            names.write(nameText);
            certs.write(certText);
            // Each file holds its old text or the whole new one.
            if (!certs.commit() || !names.commit()) {
                WEQ_TRACE().SetLevel(kCertError) << "Error during writing the certificate files";
                if (services.showError)
                    services.showError(text("The certificate files could not be written."), this);
            }
        });
        break;
    }
    case 2:
        save.write(396, QString());
        // The trust files are dropped when they belong to another mode or another host; a save
        // that changed neither keeps them.
        if (thirdPartyCertsModeChanged || remoteHostChanged)
            save.afterCommit(RemoveTrustFiles);
        break;
    case 0:
        save.write(396, QString());
        // The remote host cases and mode 1 write 0 here; mode 0 is the one that writes 1.
        save.write(408, 1);
        save.afterCommit(RemoveTrustFiles);
        break;
    default:
        break;
    }
    // Runs for every mode, even one the switch does not know, and waits for the commit as the file
    // changes do.
    if (services.certificates.saveIfChanged)
        save.afterCommit(services.certificates.saveIfChanged);
}

// Compares the items with the stored host, so it has to be asked before saveCertsRemoteHost writes
// the new one; saveData takes the answer early and keeps it.
bool ConfigDialogWindow::areCertsRemoteHostSettingsChanged()
{
    auto* protocol = findChild<CustomConfigFrame*>(Item("CertRemoteHost_RemoteProtocol"));
    auto* address = findChild<CustomConfigFrame*>(Item("CertRemoteHost_RemoteAddress"));
    auto* port = findChild<CustomConfigFrame*>(Item("CertRemoteHost_RemotePort"));
    // Absent items count as unchanged, which keeps the existing certificates.
    if (!protocol || !address || !port) {
        WEQ_TRACE().SetLevel(kCertInfo) << "Error getting certification frames. Certificates will not be removed.";
        return false;
    }
    int storedProtocol = 0;
    QString storedAddress;
    QString storedPort;
    // No stored host counts as a change: there is nothing the existing files could be shown to
    // match.
    if (!defaultRemoteHost(storedProtocol, storedAddress, storedPort)) {
        WEQ_TRACE().SetLevel(kCertInfo) << "Old remote server settings were not found. Certificates will be removed.";
        return true;
    }
    return protocol->getValue().toInt() != storedProtocol || address->getValue().toString() != storedAddress ||
           port->getValue().toString() != storedPort;
}

// Compares each part of the certificate request with its stored text and stops at the first
// difference. An absent item counts as unchanged.
bool ConfigDialogWindow::identityRequestChanged()
{
    const struct {
        int id;
        const char* suffix;
    } request[] = {
        {407, "IdentityCert_CertificateAuthorityPassword"},
        {399, "IdentityCert_CertificateAuthorityUrl"},
        {400, "IdentityCert_IdentityCommonName"},
        {401, "IdentityCert_IdentityDistName"},
        {402, "IdentityCert_IdentityKeyLength"},
    };
    for (const auto& entry : request)
        if (auto* item = findChild<CustomConfigFrame*>(Item(entry.suffix)))
            if (item->getValue().toString() != ConfigSettings::Text(entry.id))
                return true;
    return false;
}

// Queues the removal of the identity certificate file when its mode, its password or what it was
// requested with has changed. saveData calls it before the items are saved, since it compares them
// with the stored values.
void ConfigDialogWindow::clearStoredIdentityCerts(SettingsTransaction& save)
{
    // If nothing is read, -1 remains, which equals none of the modes tested below, so the
    // certificate counts as changed.
    int32_t stored = -1;
    WEQConfigurationModule::GetSetting(704, stored);
    auto* modeItem = findChild<CustomConfigFrame*>(Item("IdentityCert_IdentityCertMode"));
    if (!modeItem) {
        WEQ_TRACE().SetLevel(kCertInfo) << "Error getting identity certificationtype. Identity cert will not be clear.";
        return;
    }
    const int mode = modeItem->getValue().toInt();
    auto* password = findChild<CustomConfigFrame*>(Item("IdentityCert_IdentityCertPassword"));
    const bool samePassword = !password || password->getValue().toString() == ConfigSettings::Text(707);
    // What has to match depends on the mode: the remote host for 2, the request fields for 3,
    // nothing more for the others. With mode 3 unchanged and the same password, a new key length
    // alone makes this false and the file goes.
    const bool sameRequest = (mode != 2 && mode != 3) || (mode == 2 && !areCertsRemoteHostSettingsChanged()) ||
                             (mode == 3 && !identityRequestChanged());
    if (mode == static_cast<int>(stored) && samePassword && sameRequest)
        return;
    // Queued rather than done here, so that a save that fails keeps the certificate.
    save.afterCommit([] { QFile::remove(CertFile("mycert-01.p12")); });
}
