// The settings reader's order of documents, Settings.xml, Preferences.xml
// and the local settings file.
#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/LockedControls.h"
#include "agent/brexn/SettingAttributes.h"
#include "agent/brexn/SettingIds.h"
#include "agent/brexn/VyrnConfiguration.h"
#include "agent/brexn/XmlDocuments.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/TripleDes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace Brexn {
namespace {

QString StoredText(const SettingAttribute& row, const QString& value)
{
    switch (row.rule) {
    case AttributeRule::Decrypted:
        return WEQUtils::TripleDesDecryptString(value);
    case AttributeRule::Choice:
        return QString::fromLatin1(IsTrue(value) ? row.whenTrue : row.whenFalse);
    case AttributeRule::GssBind:
        return value == QLatin1String("GSS") ? QStringLiteral("GSS Bind") : QStringLiteral("Simple");
    case AttributeRule::Trimmed:
        return value.trimmed();
    default:
        return value;
    }
}

} // namespace

VyrnConfiguration::VyrnConfiguration(const QString& folder, bool ignoreSharedControl)
    : PRVConfiguration(folder, ignoreSharedControl)
{
    const QFileInfo user(QDir(WEQConfigurationModule::DataFolder()).filePath("localsettings.txt"));
    m_localSettingsPath = user.exists() && user.size() > 0
                              ? user.filePath()
                              : QDir(WEQConfigurationModule::InstallFolder()).filePath("share/localsettings.txt");
}

QString VyrnConfiguration::path(const char* document) const
{
    return QDir(m_folder).filePath(QString::fromLatin1(document));
}

int VyrnConfiguration::readData()
{
    WEQ_TRACE() << "Enter";
    initializeDB();
    QXmlStreamReader reader;
    m_settings.clear();
    // Each list is cleared just before its documents are read, so a list
    // whose documents are not read keeps its rows.
    if (parseSettingsXML(reader) == kNoError) {
        try {
            clearReasonCodesInDB();
        } catch (const std::exception& error) {
            WEQ_TRACE().SetLevel(kLogError) << error.what();
        }
        int kind = 0;
        for (const char* document : {"AuxReasonCodes.xml", "LogOutReasonCodes.xml", "WorkReasonCodes.xml"})
            if (parseReasonCodesXML(reader, path(document), kind++) != kNoError)
                break;
    }
    int result = parsePreferencesXML(reader);
    if (result == kNoError)
        result = parseScreenPopsXML(reader);
    if (result == kNoError)
        result = parseContactsXML(reader);
    if (result == kNoError)
        result = saveConfigData();
    emit disableControl(m_disabledControls);
    closeDB(result == kNoError);
    return result;
}

void VyrnConfiguration::lockWhenReadOnly(QXmlStreamReader& reader)
{
    if (IsTrue(Attribute(reader, "ReadOnly")))
        m_disabledControls << LockedControls(reader.name().toString());
}

void VyrnConfiguration::readElement(QXmlStreamReader& reader)
{
    const QString element = reader.name().toString();
    lockWhenReadOnly(reader);
    for (const SettingAttribute& row : SettingAttributes(element)) {
        const QString value = Attribute(reader, row.attribute);
        if (row.rule != AttributeRule::NonEmpty || !value.isEmpty())
            m_settings[row.id] = StoredText(row, value);
    }
    if (element == QLatin1String("Logging"))
        m_settings[kSysLogEnabled] = m_settings.value(kSysLogHost).isEmpty() ? "Off" : "On";
}

int VyrnConfiguration::parseSettingsXML(QXmlStreamReader& reader)
{
    WEQ_TRACE() << "Enter";
    QFile file(path("Settings.xml"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        WEQ_TRACE().SetLevel(kLogError) << "Settings.xml does not exist";
        return kFileError;
    }
    reader.setDevice(&file);
    int result = kNoError;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        // The welcome message and the locks of Telephony and Directory are
        // read even after a section failed; the other sections are not.
        const bool section = name == QLatin1String("Agent") || name == QLatin1String("DirectorySetting") ||
                             name == QLatin1String("Logging") || name == QLatin1String("VoiceMail");
        if (name == QLatin1String("Telephony")) {
            lockWhenReadOnly(reader);
            if (result == kNoError)
                result = parseTelephony(reader);
        } else if (name == QLatin1String("Directory")) {
            lockWhenReadOnly(reader);
        } else if (name == QLatin1String("WorkHandling")) {
            if (result == kNoError)
                result = parseWorkHandling(reader);
        } else if (name == QLatin1String("Settings") || (section && result == kNoError)) {
            readElement(reader);
        }
    }
    file.close();
    return ParseResult(reader, result);
}

int VyrnConfiguration::parseTelephony(QXmlStreamReader& reader)
{
    WEQ_TRACE() << "Enter";
    QString servers;
    QString domain;
    QString transport = QStringLiteral(";transport=");
    QString selectedNumber;
    while (!reader.atEnd() && !reader.hasError() &&
           !(reader.isEndElement() && reader.name() == QLatin1String("Telephony"))) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        const auto address = [&] { return Attribute(reader, "Value") + ':' + Attribute(reader, "Port") + transport; };
        if (name == QLatin1String("SignalingProtocol")) {
            m_settings[kSignaling] = reader.readElementText();
        } else if (name == QLatin1String("SipDomain")) {
            domain = reader.readElementText();
        } else if (name == QLatin1String("Transport")) {
            transport += reader.readElementText();
        } else if (name == QLatin1String("CallServerAddress1")) {
            lockWhenReadOnly(reader);
            servers = address();
        } else if (name == QLatin1String("ServerAddress")) {
            lockWhenReadOnly(reader);
            servers += ',' + address();
        } else if (name == QLatin1String("Type")) {
            readElement(reader);
            selectedNumber = Attribute(reader, "SelectedPhoneNumberId");
        } else if (name == QLatin1String("PhoneNumber")) {
            lockWhenReadOnly(reader);
            if (Attribute(reader, "Id") == selectedNumber)
                m_settings[kTelecommuteNumber] = Attribute(reader, "Number");
        } else if (name == QLatin1String("CallServerAddresses") || name == QLatin1String("PhoneNumbers")) {
            lockWhenReadOnly(reader);
        } else {
            readElement(reader);
        }
    }
    if (servers.trimmed().isEmpty()) {
        WEQ_TRACE().SetLevel(kLogError)
            << "Received invalid Call Server List data. Primary and Secondary IP address is empty";
        return kBadData;
    }
    m_settings[kSipControllers] = servers;
    m_settings[kSipDomain] = domain;
    return kNoError;
}

int VyrnConfiguration::parseWorkHandling(QXmlStreamReader& reader)
{
    WEQ_TRACE() << "Enter";
    while (!reader.atEnd() && !reader.hasError() &&
           !(reader.isEndElement() && reader.name() == QLatin1String("WorkHandling"))) {
        if (reader.readNext() == QXmlStreamReader::StartElement && !SettingAttributes(reader.name().toString()).empty())
            readElement(reader);
    }
    return kNoError;
}

int VyrnConfiguration::parsePreferencesXML(QXmlStreamReader& reader)
{
    WEQ_TRACE() << "Enter";
    QFile file(path("Preferences.xml"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        WEQ_TRACE().SetLevel(kLogError) << file.fileName() << " can not be opened";
        return kFileError;
    }
    reader.setDevice(&file);
    while (!reader.atEnd() && !reader.hasError())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("GeneralUI"))
            readElement(reader);
    file.close();
    return kNoError;
}

int VyrnConfiguration::readPRVAugmentsData()
{
    QFile file(m_localSettingsPath);
    if (!file.exists() || file.size() <= 0)
        return kNoError;
    if (!file.open(QIODevice::ReadOnly)) {
        WEQ_TRACE().SetLevel(kLogWarning) << "Cannot open file " << file.fileName() << "; " << file.errorString();
        return kFileError;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    emit configFileReceived(bytes);
    return kNoError;
}

} // namespace Brexn
