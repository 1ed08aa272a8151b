#include "agent/settings/Language.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QFileInfo>
#include <QLocale>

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

} // namespace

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
