// The groups of the Server, Dialing Rules and Directory pages.
#include "CheckBoxFrame.h"
#include "ComboBoxFrame.h"
#include "ConfigCatalogueItems.h"
#include "ExclusionListFrame.h"
#include "RadioButtonsFrame.h"
#include "SIPServerAddressFrame.h"
#include "TextEditFrame.h"
#include "validationrules.h"

using namespace ValidationRules;

namespace {

void SetUpServer(SIPServerAddressFrame* frame, const QString& pattern, const QString& message)
{
    frame->setAddress(QString());
    frame->setPort(QString());
    frame->setTransportList(QString("TLS;TCP;UDP").split(';'));
    frame->setAddressValidator(MakePatternValidator(pattern, frame));
    frame->setAddressValidationMessage(message);
    frame->setPortValidator(MakeIntValidator(0, 65535, frame));
    frame->setPortValidationMessage(ValidationRulesHeader() + RangeRule(0, 65535));
    frame->setServerValidationMessage(
        ConfigDialogWindow::text("Please make sure that Server Address and Server Port are valid"));
}

} // namespace

SettingsGroupFrame* ConfigCatalogue::createPRVSettingsGroup()
{
    begin("Settings Synchronization Servers", "PRVSettings");
    auto* type =
        item<ComboBoxFrame>("TUMK Login type", "PRVLoginType", 743, NotWhileConnectedToPRV | NotWhileStationSignedIn);
    const char* types[] = {"Control Manager Unified Sign In", "Control Manager Single Sign On",
                           "Control Manager Basic Sign In", "Use Local Configuration", "Device Services Sign In"};
    for (int i = 0; i < 5; ++i)
        type->addItem(ConfigDialogWindow::text(types[i]), i);
    type->setPlaceholderText(ConfigDialogWindow::text("Not chosen yet"));
    QObject::connect(type, &ComboBoxFrame::currentIndexChanged, &m_dialog, &ConfigDialogWindow::onPRVLoginTypeChanged);
    item<CheckBoxFrame>("Preferred Device Services SAML Sign In Type", "KORPAMLLoginType", 820,
                        NotInNonDeviceServicesSignIn);
    item<TextEditFrame>("Primary PRV Address URL", "PrimaryURL", 754,
                        NotInLocalConfiguration | NotInDeviceServicesSignIn);
    item<TextEditFrame>("Secondary PRV Address URL", "SecondaryURL", 755,
                        NotInLocalConfiguration | NotInDeviceServicesSignIn);
    return end(NotWhileConnectedToPRV | NotWhileSignInInProgress | NotWhileStationSignedIn |
               NotWhileConnectedToDeviceServices);
}

SettingsGroupFrame* ConfigCatalogue::createServerSettingsGroup()
{
    begin("Local Server Settings", "ServerSettings");
    auto* signaling = item<RadioButtonsFrame>("Signaling", "Signaling", 1);
    signaling->setButtons({ConfigDialogWindow::text("SIP"), ConfigDialogWindow::text("H323")}, {2, 1});
    QObject::connect(signaling, &RadioButtonsFrame::buttonClicked, &m_dialog, &ConfigDialogWindow::onSignalingChanged);
    QObject::connect(signaling, &RadioButtonsFrame::buttonClicked, &m_dialog,
                     &ConfigDialogWindow::onRestartRequiredSettingChanged);
    SetUpServer(item<SIPServerAddressFrame>("Primary SIP Proxy Address", "PrimaryAddress", -1, NotInH323Signaling),
                IpOrHostPattern, ValidationRulesHeader() + NotEmptyRule() + IpOrHostRule());
    SetUpServer(item<SIPServerAddressFrame>("Secondary SIP Proxy Address", "SecondaryAddress", -1, NotInH323Signaling),
                OptionalIpOrHostPattern, ValidationRulesHeader() + IpOrHostRule());
    Checked(item<TextEditFrame>("Primary ZQ Address", "PrimaryZQAddress", -1, NotInSIPSignaling), IpOrHostPattern,
            ValidationRulesHeader() + NotEmptyRule() + IpOrHostRule())
        ->setItemVisible(false);
    Checked(item<TextEditFrame>("Secondary ZQ Address", "SecondaryZQAddress", -1, NotInSIPSignaling),
            OptionalIpOrHostPattern, ValidationRulesHeader() + IpOrHostRule())
        ->setItemVisible(false);
    Checked(item<TextEditFrame>("SIP domain", "SIPDomain", -1, NotInH323Signaling), DomainNamePattern,
            ValidationRulesHeader() + NotEmptyRule() + DomainNameRule())
        ->setEnabled(false);
    item<TextEditFrame>("Number of Connection Attempts", "NumberOfAttempts", 768);
    const QString h323Only = ConfigDialogWindow::text("Available only for H323 Signaling");
    item<CheckBoxFrame>("ZQ Auto Answer Support Required", "ZQAutoAnswer", 744, NotInSIPSignaling)
        ->setAltText(h323Only);
    item<CheckBoxFrame>("ZQ On-hook Dialing Support Required", "ZQOnhookDialing", 825, NotInSIPSignaling)
        ->setAltText(h323Only);
    item<CheckBoxFrame>("ZQ Forced type of Aux Reason Code Support Required", "ZQForcedAux", 827, NotInSIPSignaling)
        ->setAltText(h323Only);
    return end(NotWhileDisconnectedFromPRV | NotWhileSignInInProgress | NotWhileStationSignedIn |
               NotInDeviceServicesSignIn);
}

SettingsGroupFrame* ConfigCatalogue::createDialingRulesGroup()
{
    begin("Dialing Rules", "DialingRules");
    auto* enable = item<CheckBoxFrame>("Enable Dialing Rules", "EnableDialingRules", 301);
    QObject::connect(enable, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onEnableDialingRulesToggled);
    const QString phone = ValidationRulesHeader() + PhoneNumberRule();
    Checked(item<TextEditFrame>("Internal Extension Length", "InternalExtentionLength", 323, NeedsDialingRules),
            NumberListPattern, ValidationRulesHeader() + NumberListRule());
    Checked(item<TextEditFrame>("Local Calling Area Codes", "LocalCode", 322, NeedsDialingRules),
            OptionalPhoneNumberPattern, phone);
    Checked(item<TextEditFrame>("Length of National Phone Numbers", "NationalNumber", 321, NeedsDialingRules),
            OptionalNumberListPattern, ValidationRulesHeader() + NumberListRule());
    const struct {
        const char* label;
        const char* suffix;
        int id;
    } accessCodes[] = {
        {"Number To Dial To Access External Numbers", "ExternalNumbers", 310},
        {"Number To Dial To International Calls", "InternationalNumbers", 307},
        {"Number To Dial for Long Distance Calls", "LongDistanceNumbers", 308},
    };
    for (const auto& code : accessCodes)
        Checked(item<TextEditFrame>(code.label, code.suffix, code.id, NeedsDialingRules), OptionalPhoneNumberPattern,
                phone)
            ->setEnabled(false);
    Checked(item<TextEditFrame>("Your Country Code", "CountryCode", 305, NeedsDialingRules), OptionalCountryCodePattern,
            ValidationRulesHeader() + CountryCodeRule());
    return end(NotWhileDisconnectedFromPRV | NotInDeviceServicesSignIn);
}

SettingsGroupFrame* ConfigCatalogue::createBrowserExtensionGroup()
{
    begin("Browser Extension", "BrowserExtension");
    auto* onlyUser = item<CheckBoxFrame>("Use Only User Regular Expression", "OnlyUserRegExp", 791);
    QObject::connect(onlyUser, &CheckBoxFrame::toggled, &m_dialog, &ConfigDialogWindow::onUseBrowserRegExpToggled);
    item<TextEditFrame>("Regular Expression", "RegExp", 790);
    item<ExclusionListFrame>("Exclusion List", "ExclList", 828);
    return end();
}

SettingsGroupFrame* ConfigCatalogue::createDirectorySettingsGroup()
{
    begin("Directory Settings", "DirectorySettings");
    Checked(item<TextEditFrame>("Directory Address", "DirectoryAddress", 757), OptionalIpOrHostPattern,
            ValidationRulesHeader() + IpOrHostRule());
    item<TextEditFrame>("Directory Port", "Port", 759);
    item<TextEditFrame>("Directory Root Search", "RootSearch", 758);
    item<TextEditFrame>("Directory Username", "UserName", 760);
    item<TextEditFrame>("Directory Password", "Password", -1)->setEchoMode(QLineEdit::Password);
    item<CheckBoxFrame>("Save Directory Password", "SavePassword", 795);
    item<ComboBoxFrame>("Bind Option", "BindOption", 762)
        ->addItems({ConfigDialogWindow::text("Simple"), ConfigDialogWindow::text("GSS Bind")});
    return end();
}
