#include "agent/settings/Language.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <utility>

namespace WEQConfigurationModule {

namespace {

template <typename Key, size_t N>
QString Lookup(const std::pair<Key, const char*> (&table)[N], const Key& key, const char* otherwise)
{
    for (const auto& row : table)
        if (row.first == key)
            return QLatin1String(row.second);
    return QLatin1String(otherwise);
}

// "UnitedKingdom" -> "United Kingdom"; "United States" stays as it is.
QString SpacedCountry(const QString& name)
{
    QString spaced;
    for (int i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper() && name[i - 1] != ' ')
            spaced += ' ';
        spaced += name[i];
    }
    return spaced;
}

} // namespace

QString LanguageDisplayName(const QString& tag)
{
    const QLocale locale(tag);
    return QLocale::languageToString(locale.language()) + QStringLiteral(" - ") +
           SpacedCountry(QLocale::countryToString(locale.country()));
}

QList<QPair<QString, QString>> OfferedLanguages()
{
    static const QRegularExpression kFileName(QStringLiteral("^Agent_(.*)\\.qm$"));
    QList<QPair<QString, QString>> languages;
    const QDir folder(MessagesFolder());
    for (const QString& file :
         folder.entryList({QStringLiteral("*.qm")}, QDir::NoFilter, QDir::Name | QDir::IgnoreCase)) {
        const QRegularExpressionMatch match = kFileName.match(file);
        if (match.hasMatch())
            languages.append({match.captured(1), LanguageDisplayName(match.captured(1))});
    }
    return languages;
}

QString GetStoredLanguage()
{
    return StartupSettings().value(QStringLiteral("Language")).toString();
}

void SetLanguage(const QString& tag)
{
    QSettings& settings = StartupSettings();
    if (!tag.isEmpty()) {
        settings.setValue(QStringLiteral("Language"), tag);
    } else {
        SetSetting(kUserInterfaceLanguage, ToCString(settings.value(QStringLiteral("Language")).toString()));
        settings.remove(QStringLiteral("Language"));
    }
    settings.sync();
}

QString GetRegistryLanguageTag()
{
    static const std::pair<QString, const char*> kWords[] = {
        {QStringLiteral("english"), "en_US"},    {QStringLiteral("french"), "fr_FR"},
        {QStringLiteral("russian"), "ru_RU"},    {QStringLiteral("spanish"), "es_ES"},
        {QStringLiteral("chinese"), "zh_CN"},    {QStringLiteral("germany"), "de_DE"},
        {QStringLiteral("portuguese"), "pt_BR"}, {QStringLiteral("korean"), "ko_KR"}};
    return Lookup(kWords, GetRegistryLanguage(), "");
}

QString GetSystemLanguageTag()
{
    static const std::pair<QLocale::Language, const char*> kLanguages[] = {
        {QLocale::Arabic, "ar_SA"}, {QLocale::Chinese, "zh_CN"},    {QLocale::French, "fr_FR"},
        {QLocale::German, "de_DE"}, {QLocale::Italian, "it_IT"},    {QLocale::Japanese, "ja_JP"},
        {QLocale::Korean, "ko_KR"}, {QLocale::Portuguese, "pt_BR"}, {QLocale::Russian, "ru_RU"},
        {QLocale::Spanish, "es_ES"}};
    return Lookup(kLanguages, QLocale::system().language(), "en_US");
}

QString GetEulaFilePath(const QString& tag)
{
    static const std::pair<QString, const char*> kSuffixes[] = {
        {QStringLiteral("zh_CN"), "_ZH.txt"},    {QStringLiteral("fr_FR"), "_FR.txt"},
        {QStringLiteral("fr_CA"), "_FR_CA.txt"}, {QStringLiteral("de_DE"), "_DE.txt"},
        {QStringLiteral("it_IT"), "_IT.txt"},    {QStringLiteral("ja_JP"), "_JA.txt"},
        {QStringLiteral("pt_BR"), "_PT.txt"},    {QStringLiteral("ru_RU"), "_RU.txt"},
        {QStringLiteral("es_ES"), "_SP.txt"}};
    // An installation without the language's text shows the English one.
    const QString translated = InstallFolder() + QStringLiteral("/doc/eula") + Lookup(kSuffixes, tag, ".txt");
    return QFileInfo::exists(translated) ? translated : InstallFolder() + QStringLiteral("/doc/eula.txt");
}

} // namespace WEQConfigurationModule
