#pragma once
// The program's command-line options: the process-wide parser every part
// reads them through, the options applied at once ("logpath", "storage"),
// and the values written into the settings once they can be written.
//
// Options: -d/--delay <seconds>, -c/--collapsed, -i/--prvscignore <any>,
// --QeltoControlManagerPrimaryUrl, --QeltoControlManagerSecondaryUrl,
// --ZqPrimaryAddress, --ZqSecondaryAddress, --logpath, --TypePRV (no
// effect), --storage forcesecure|secure|unsecure, --checkTC, --KorpLoginURL;
// with Qt's help and version options.
#include <QCommandLineParser>
#include <QString>

// The parser, with its options defined, made on first use. GUI thread.
QCommandLineParser& commandLineParser();

// The password storage mode given on the command line ("forcesecure" 0,
// "secure" 1, "unsecure" 2), and whether one was; 0 and false until
// applyEarlyOptions found one.
int commandLineStorageMode();
bool commandLineStorageModeGiven();

// Applies "logpath" (the folder is made when missing and becomes the log
// folder) and "storage". Throws config_error with the message for the user
// when the folder cannot be made or read; the program then ends.
void applyEarlyOptions();

// The SIP server list of the call-server addresses: per address that is not
// empty, the address, ":" unless it holds one, ";transport=" unless it
// holds one, and ",".
QString sipServerList(const QString& primary, const QString& secondary);

// Where the option values go: the settings module.
class ICommandLineSettingsTarget {
public:
    virtual ~ICommandLineSettingsTarget() = default;
    // 0 on success; may throw.
    virtual int SetSetting(int id, const QString& value) = 0;
    // Replaces the SIP server lists from every source, with an empty domain.
    virtual void SetSipServerList(const QString& list) = 0;
    // Whether the installation names an automatic configuration path.
    virtual bool HasRegistryAutoconfigPath() = 0;
    virtual void SetKORPAutoSignInInfo(const QString& url) = 0;
};

// Writes the given values: the control manager's URLs (754, 755), the SIP
// server list, "logpath" (695), "checkTC" (175) and "KorpLoginURL" (818,
// and the automatic sign-in) unless the installation's configuration path
// overrides it. An exception stops the writing with one error line.
void SetCommandLineOptions(ICommandLineSettingsTarget& settings);
