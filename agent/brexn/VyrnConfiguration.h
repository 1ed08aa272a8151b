#pragma once
// VyrnConfiguration: the control manager's settings reader. After the
// accessor unpacked a package it reads the documents of its "settings"
// folder, on the accessor's steps thread: Settings.xml and
// Preferences.xml into the settings map, the three reason-code lists, the
// screen pops and the contacts into the settings database (through
// PRVConfiguration, in one transaction), and the controls the documents
// lock, emitted once per reading through disableControl. The local
// settings file's bytes go out through configFileReceived.
//
// Results: 0, 2 (a refused value), 101 (a document cannot be opened), 102
// (a document is badly formed).
#include "agent/brexn/PRVConfiguration.h"

class QXmlStreamReader;

namespace Brexn {

class VyrnConfiguration : public PRVConfiguration {
    Q_OBJECT
public:
    VyrnConfiguration(const QString& folder, bool ignoreSharedControl);

    int readData() override;
    int readPRVAugmentsData() override;

    // The screen-pop template in the application's token form ("%xkld" ->
    // "<xkld>").
    static QString convertScreenPopParameters(const QString& text);
    // 1 for an application, 2 for a web address opened in the desktop's
    // browser, 3 for one opened in the application's own (setting 784).
    static int getScreenPopType(const QString& url);

    QString LocalSettingsPath() const { return m_localSettingsPath; }

private:
    int parseSettingsXML(QXmlStreamReader& reader);
    int parseTelephony(QXmlStreamReader& reader);
    int parseWorkHandling(QXmlStreamReader& reader);
    int parsePreferencesXML(QXmlStreamReader& reader);
    int parseReasonCodesXML(QXmlStreamReader& reader, const QString& path, int kind);
    int parseScreenPopsXML(QXmlStreamReader& reader);
    int parseContactsXML(QXmlStreamReader& reader);
    // Locks the element's controls when its ReadOnly is true and stores its
    // attributes.
    void readElement(QXmlStreamReader& reader);
    void lockWhenReadOnly(QXmlStreamReader& reader);
    QString path(const char* document) const;

    QStringList m_disabledControls;
    QString m_localSettingsPath;
};

} // namespace Brexn
