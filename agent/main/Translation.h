#pragma once
// The user-interface language at start-up: the translation file of a
// language tag, and the language the core's configuration file recorded.
#include <QString>

class QApplication;
class QTranslator;

// Loads "Agent_<tag>.qm" from the folder (the installation's "messages"
// unless given) and installs the translator when it loaded; nothing
// otherwise. True when installed.
bool loadTranslation(QApplication& application, QTranslator& translator, const QString& tag,
                     const QString& folder = QString());

// The value of the first "parameter" element of config.xml whose child
// elements are a "name" with the text "CurrentLocale" and then a "value";
// empty for a missing or malformed file or no such parameter. The data
// folder's file unless a path is given.
QString readLastLocale(const QString& path = QString());
