// The groups of the Security page.
#include "CertificatesFrame.h"
#include "CheckBoxFrame.h"
#include "ConfigCatalogueItems.h"
#include "PathFrames.h"
#include "RadioButtonsFrame.h"

#include <QRegExpValidator>

using namespace ValidationRules;

namespace {

QStringList Texts(std::initializer_list<const char*> sources)
{
    QStringList texts;
    for (const char* source : sources)
        texts << ConfigDialogWindow::text(source);
    return texts;
}

// An item that must not stay empty, checked by the dialog's shared ".+".
TextEditFrame* NotEmpty(TextEditFrame* frame, const QValidator* validator)
{
    frame->setValidator(validator);
    frame->setValidationMessage(ValidationRulesHeader() + NotEmptyRule());
    return frame;
}

} // namespace

SettingsGroupFrame* ConfigCatalogue::createPasswordStorageGroup()
{
    begin("Password Storage", "PasswordStorage");
    auto* mode = item<ComboBoxFrame>("Password Storage mode", "Mode", 786, PasswordStorageFromCommandLine);
    AddItems(mode, {"Security Storage only", "Security Storage if available", "Non-secure storage only"}, 0);
    QObject::connect(mode, &ComboBoxFrame::currentIndexChanged, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createQPRGroup()
{
    begin("QPR", "QPR");
    item<RadioButtonsFrame>("QPR Secure Mode", "QPRSecureMode", 344)->setButtons(Texts({"HTTP", "HTTPS"}), {0, 1});
    return end(NotWhileStationSignedIn);
}

SettingsGroupFrame* ConfigCatalogue::createThirdPartyCertGroup()
{
    begin("Third-Party Certification", "ThirdPartyCert");
    auto* mode = item<RadioButtonsFrame>("Certification Mode", "CertMode", 708);
    mode->setButtons(Texts({"Not Used", "Use Local", "Remote"}), {0, 1, 2});
    QObject::connect(mode, &RadioButtonsFrame::buttonClicked, &m_dialog,
                     &ConfigDialogWindow::onThirdPartyCertsModeChanged);
    QObject::connect(mode, &RadioButtonsFrame::buttonClicked, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* list = item<CertificatesFrame>("Certificates", "CertList", -1);
    QObject::connect(list, &CertificatesFrame::addCertButtonClicked, &m_dialog,
                     &ConfigDialogWindow::onThirdPartyCertsImport);
    QObject::connect(list, &CertificatesFrame::deleteCertButtonClicked, &m_dialog,
                     &ConfigDialogWindow::onThirdPartyCertsDeleteClicked);
    return end(NotWhileSignInInProgress | NotWhileStationSignedIn);
}

SettingsGroupFrame* ConfigCatalogue::createCertRemoteHostGroup()
{
    begin("Certificates Remote Host", "CertRemoteHost");
    auto* protocol = item<RadioButtonsFrame>("Remote Protocol", "RemoteProtocol", -1);
    protocol->setButtons(Texts({"HTTP", "HTTPS"}), {0, 1});
    protocol->setValue(1);
    QObject::connect(protocol, &RadioButtonsFrame::buttonClicked, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* address = Checked(item<TextEditFrame>("Remote Address", "RemoteAddress", -1), UrlPattern,
                            ValidationRulesHeader() + NotEmptyRule() + IpOrHostRule());
    QObject::connect(address, &TextEditFrame::textEdited, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* port = item<TextEditFrame>("Remote Port", "RemotePort", -1);
    port->setValidator(MakeIntValidator(0, 65535, port));
    port->setValidationMessage(ValidationRulesHeader() + NotEmptyRule() + RangeRule(0, 65535));
    QObject::connect(port, &TextEditFrame::textEdited, &m_dialog, &ConfigDialogWindow::onRestartRequiredSettingChanged);
    return end(NotWhileSignInInProgress | NotWhileStationSignedIn);
}

SettingsGroupFrame* ConfigCatalogue::createIdentityCertGroup()
{
    begin("Identity Certification", "IdentityCert");
    auto* mode = item<RadioButtonsFrame>("Certification Mode", "IdentityCertMode", 704);
    mode->setButtons(Texts({"Not Used", "Use Local", "Remote", "Certificate Authority"}), {0, 1, 2, 3});
    QObject::connect(mode, &RadioButtonsFrame::buttonClicked, &m_dialog,
                     &ConfigDialogWindow::onIdentityCertModeChanged);
    QObject::connect(mode, &RadioButtonsFrame::buttonClicked, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* path = item<FilePathFrame>("Certificate Path", "IdentityCertPath", 705);
    path->setButtonText(ConfigDialogWindow::text("Browse"));
    path->setDialogCaption(ConfigDialogWindow::text("Specify path to certificate"));
    path->setFileFilter("*.p12");
    QObject::connect(path, &FilePathFrame::filePathChanged, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* password = item<TextEditFrame>("Certificate Password", "IdentityCertPassword", 707);
    password->setEchoMode(QLineEdit::Password);
    QObject::connect(password, &TextEditFrame::textEdited, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    const QValidator* anyText = m_dialog.regExpValidator;
    NotEmpty(item<TextEditFrame>("Certificate Authority URL", "CertificateAuthorityUrl", 399), anyText);
    NotEmpty(item<TextEditFrame>("Certificate Authority Password", "CertificateAuthorityPassword", 407), anyText)
        ->setEchoMode(QLineEdit::Password);
    NotEmpty(item<TextEditFrame>("Common Name", "IdentityCommonName", 400), anyText);
    NotEmpty(item<TextEditFrame>("Distinguished Name", "IdentityDistName", 401), anyText);
    auto* keyLength = item<ComboBoxFrame>("Key Length", "IdentityKeyLength", 402);
    keyLength->addItem("1024", 1024);
    keyLength->addItem("2048", 2048);
    item<CheckBoxFrame>("Ignore SSL Errors from Certificate Authority", "IgnoreSSLErrors", 718);
    return end(NotWhileSignInInProgress | NotWhileStationSignedIn);
}

SettingsGroupFrame* ConfigCatalogue::createSRTPGroup()
{
    begin("SRTP", "SRTP");
    auto* srtp = item<CheckBoxFrame>("Enable SRTP", "EnableSRTP", 385);
    QObject::connect(srtp, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onSRTPEnabled);
    QObject::connect(srtp, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* parameters =
        Checked(item<TextEditFrame>("Media Encryption Parameters", "EncryptionParameters", 386, NeedsSRTP),
                DigitListPattern, ValidationRulesHeader() + NotEmptyRule() + NumberListRule());
    QObject::connect(parameters, &TextEditFrame::textEdited, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    auto* srtcp = item<CheckBoxFrame>("Enable SRTCP", "SRTCP", 391, NeedsSRTP);
    QObject::connect(srtcp, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onRestartRequiredSettingChanged);
    return end(NotWhileSignInInProgress | NotWhileStationSignedIn);
}

SettingsGroupFrame* ConfigCatalogue::createExtendedValidationGroup()
{
    begin("Extended Validation", "ExtendedValidation");
    AddItems(item<ComboBoxFrame>("Hostname Validation", "HostnameValidation", 702),
             {"Disabled", "Informational", "Enforced"}, 0);
    AddItems(item<ComboBoxFrame>("Domain Validation", "DomainValidation", 703),
             {"Disabled", "Informational", "Enforced"}, 0);
    return end(NotWhileSignInInProgress | NotWhileStationSignedIn);
}

SettingsGroupFrame* ConfigCatalogue::createInternalBrowserGroup()
{
    begin("Internal Browser", "InternalBrowser");
    item<CheckBoxFrame>("Ignore All SSL Errors in Browser", "IgnoreSSLErrors", 798);
    item<CheckBoxFrame>("Use Internal Browser for PRV Screen Pops by Default", "UseInternalBrowser", 784);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createPRVGroup()
{
    begin("PRV", "PRV");
    item<CheckBoxFrame>("Ignore SSL Errors from PRV", "IgnorePRVErrors", 803, NotInDeviceServicesSignIn);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createKORPGroup()
{
    begin("KORP", "KORP");
    item<CheckBoxFrame>("Ignore SSL Errors from KORP", "IgnoreKORPErrors", 816, NotInNonDeviceServicesSignIn);
    item<CheckBoxFrame>("Use external browser for KORP authentication", "DisableEmbededBrowserForKORP", 831,
                        NotInNonDeviceServicesSignIn);
    return end();
}
