/*
 * Defines the options on one shared parser and passes their values on in two steps. Both steps
 * read the result of the parser's last parse, so the arguments must be parsed first.
 * applyEarlyOptions puts the log folder in force and keeps the storage mode in two file-level
 * variables, which the accessor functions return. SetCommandLineOptions later hands values to an
 * ICommandLineSettingsTarget in a fixed order, leaving out the empty ones so that stored settings
 * survive. The log path takes part in both steps: it is used at once and also stored.
 */
#include "agent/main/options/CommandLineOptions.h"

#include "agent/main/logger/LogPlacement.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"

#include <QCoreApplication>

namespace {

// Setting numbers the options are written into.
enum : int {
    kAnswerTCCallToLoginAgent = 175,
    kLogDirectory = 695,
    kControlManagerPrimaryUrl = 754,
    kControlManagerSecondaryUrl = 755,
    kKorpLoginUrl = 818,
};

// Mode 0 is both the start value and "forcesecure"; the flag beside it tells the two apart, so the
// two are set together.
int g_storageMode = 0;
bool g_storageModeGiven = false;

QString tr(const char* text)
{
    // Without a loaded translation for this context, Qt returns the source text itself.
    return QCoreApplication::translate("CommandLineOptions", text);
}

// An empty valueName makes the option a plain switch; with a name, the parser demands a value and
// rejects the option without one.
void addOption(QCommandLineParser& parser, const QStringList& names, const char* help, const QString& valueName)
{
    parser.addOption(QCommandLineOption(names, tr(help), valueName));
}

void defineOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Qelto Agent"));
    parser.addHelpOption();
    parser.addVersionOption();
    addOption(parser, {"d", "delay"}, "Start Delay", "delay");
    addOption(parser, {"c", "collapsed"}, "Collapsed UI mode", QString());
    addOption(parser, {"i", "prvscignore"}, "Ignore PRV Shared control mode", "prvscignore");
    // These have a long name only, which also serves as the value's name in the help. All of them
    // therefore need a value, even "checkTC".
    for (const auto& option :
         {std::make_pair("QeltoControlManagerPrimaryUrl", "Primary Qelto Control Manager URL"),
          std::make_pair("QeltoControlManagerSecondaryUrl", "Secondary Qelto Control Manager URL"),
          std::make_pair("ZqPrimaryAddress", "Primary ZQ address"),
          std::make_pair("ZqSecondaryAddress", "Secondary ZQ address"), std::make_pair("logpath", "Log directory path"),
          std::make_pair("TypePRV", "Type of PRV"), std::make_pair("storage", "Password Storage Type"),
          std::make_pair("checkTC", "Need to check TC device to login Agent"),
          std::make_pair("KorpLoginURL", "KORP Login URL")})
        addOption(parser, {option.first}, option.second, option.first);
}

QString sipServerEntry(const QString& address)
{
    QString entry = address;
    if (!address.contains(':'))
        entry += ':';
    if (!address.contains(QStringLiteral(";transport=")))
        entry += QStringLiteral(";transport=");
    return entry + ',';
}

} // namespace

QCommandLineParser& commandLineParser()
{
    // The lambda runs once, on the first call. The object is never deleted, so references to it
    // stay valid until the process ends, even in destructors of static objects.
    static QCommandLineParser* parser = [] {
        auto* made = new QCommandLineParser;
        defineOptions(*made);
        return made;
    }();
    return *parser;
}

int commandLineStorageMode()
{
    return g_storageMode;
}

bool commandLineStorageModeGiven()
{
    return g_storageModeGiven;
}

void applyEarlyOptions()
{
    const QCommandLineParser& parser = commandLineParser();
    const QString logPath = parser.value(QStringLiteral("logpath"));
    if (!logPath.isEmpty()) {
        // The folder comes first: if this throws, the log path stays as it was and "storage" below
        // is not looked at.
        WEQConfigurationModule::CreateFolder(logPath);
        trc::SetLogPathOption(logPath.toStdString());
    }
    if (parser.isSet(QStringLiteral("storage"))) {
        // The position in the list is the mode number, so the order must not change: "unsecure" is
        // at index 2. The comparison is case-sensitive; "Secure" gives -1, and an unknown word
        // leaves the earlier mode and flag untouched.
        const int mode =
            QStringList{"forcesecure", "secure", "unsecure"}.indexOf(parser.value(QStringLiteral("storage")));
        if (mode >= 0) {
            g_storageMode = mode;
            g_storageModeGiven = true;
        }
    }
}

QString sipServerList(const QString& primary, const QString& secondary)
{
    QString list;
    for (const QString& address : {primary, secondary})
        if (!address.isEmpty())
            list += sipServerEntry(address);
    return list;
}

void SetCommandLineOptions(ICommandLineSettingsTarget& settings)
{
    const QCommandLineParser& parser = commandLineParser();
    // An option that is absent and one given as empty text look the same here, so the command line
    // cannot blank a setting through this helper.
    const auto write = [&](const char* option, int id) {
        const QString value = parser.value(QLatin1String(option));
        if (!value.isEmpty())
            settings.SetSetting(id, value);
    };
    try {
        write("QeltoControlManagerPrimaryUrl", kControlManagerPrimaryUrl);
        write("QeltoControlManagerSecondaryUrl", kControlManagerSecondaryUrl);
        const QString list = sipServerList(parser.value(QStringLiteral("ZqPrimaryAddress")),
                                           parser.value(QStringLiteral("ZqSecondaryAddress")));
        // SetSipServerList replaces the stored lists, so it is not called when neither address was
        // given.
        if (!list.isEmpty())
            settings.SetSipServerList(list);
        write("logpath", kLogDirectory);
        write("checkTC", kAnswerTCCallToLoginAgent);
        const QString korpUrl = parser.value(QStringLiteral("KorpLoginURL"));
        if (!korpUrl.isEmpty()) {
            // Asked only when a URL was given, so the warning below appears only if an option
            // really was passed over.
            if (settings.HasRegistryAutoconfigPath()) {
                WEQ_TRACE().SetLevel(4)
                    << tr("Command line parameter \"%1\" overridden by registry value").arg("KorpLoginURL");
            } else {
                settings.SetSetting(kKorpLoginUrl, korpUrl);
                settings.SetKORPAutoSignInInfo(korpUrl);
            }
        }
    } catch (const std::exception&) {
        // One handler covers the whole sequence: values written before the exception stay, the
        // ones after it are not tried, and the caller sees no std::exception.
        WEQ_TRACE().SetLevel(3) << "Can't apply Qelto Control Manager Url: an error was ocured in "
                                   "WEQConfigurationModule::SetSetting.";
    }
}
