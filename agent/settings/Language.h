#pragma once
// The user-interface language as a tag such as "fr_FR": kept in the start-up
// file until the core runs, then moved into setting 769; the installer's
// registry word and the system locale as fallbacks; and the licence
// agreement's file per language.
#include <QList>
#include <QPair>
#include <QString>

namespace WEQConfigurationModule {

// The start-up file's "Language", or empty.
QString GetStoredLanguage();
// A tag is kept in the start-up file; an empty tag moves the kept one (empty
// when none) into setting 769 and removes it from the file.
void SetLanguage(const QString& tag);
// The registry word ("english", "french", ... exactly) as a tag, or empty.
QString GetRegistryLanguageTag();
// The system locale's language as a tag, "en_US" for languages without one.
QString GetSystemLanguageTag();
// <installation>/doc/eula<suffix of the tag>.txt.
QString GetEulaFilePath(const QString& tag);

// "<language> - <country>" of a tag, in English ("United States" from
// "UnitedStates" as from "United States").
QString LanguageDisplayName(const QString& tag);
// The languages of the translations folder: every "Agent_<tag>.qm" in name
// order (case ignored), as tag and display name.
QList<QPair<QString, QString>> OfferedLanguages();

} // namespace WEQConfigurationModule
