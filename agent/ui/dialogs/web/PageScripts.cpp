#include "agent/ui/dialogs/web/PageScripts.h"

#include "agent/settings/SettingString.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

namespace PageScripts {
namespace {

constexpr int32_t kDialPlanCountryCode = 305;
constexpr int32_t kClickToDialRegexp = 790;
constexpr int32_t kClickToDialForceUserRegexp = 791;
constexpr int32_t kClickToDialExclusionList = 828;

// The value as a JavaScript string literal (JSON text, which also escapes
// the line and paragraph separators that JavaScript strings may not hold).
QString Literal(const QString& value)
{
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    json.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    json.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return json;
}

QString SettingText(int32_t id)
{
    QString value;
    WEQConfigurationModule::GetSettingString(id, value);
    return value;
}

} // namespace

QString Prelude(const QString& bundle, const QMap<int, QString>& dialCodeRules)
{
    QString text = QStringLiteral("var isInternalBrowser = true;var internalBrowser_countryDataStore = [];");
    for (auto it = dialCodeRules.cbegin(); it != dialCodeRules.cend(); ++it)
        text += QStringLiteral("internalBrowser_countryDataStore[%1] = %2;").arg(it.key()).arg(Literal(it.value()));
    return text + bundle;
}

QMap<int, QString> ParseDialCodeRules(const QString& text)
{
    QMap<int, QString> rules;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.size() < 3)
            continue;
        const int code = fields[0].trimmed().toInt();
        rules.insert(code, (fields[1].trimmed() + QLatin1Char(':') + fields[2].trimmed()).trimmed());
    }
    return rules;
}

QString UserSettingsLine()
{
    QString countryCode = SettingText(kDialPlanCountryCode);
    if (countryCode.toInt() == 0)
        countryCode = QStringLiteral("1");
    const bool onlyOwnPattern = SettingText(kClickToDialForceUserRegexp).toInt() != 0;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString exclusions = SettingText(kClickToDialExclusionList).replace(blanks, QStringLiteral(", "));
    return QStringLiteral("var internalBrowser_userSettings = {'countryCode':%1, 'regexp':%2, "
                          "'useOnlyUserRegexp':%3, 'exclusionList':%4};")
        .arg(Literal(countryCode), Literal(SettingText(kClickToDialRegexp)),
             onlyOwnPattern ? QStringLiteral("true") : QStringLiteral("false"), Literal(exclusions));
}

QString HighlightStyleScript(const QString& css)
{
    return QStringLiteral("(function() {    var css = document.createElement('style');    css.type = 'text/css';"
                          "    css.id = 'highlight';    document.head.appendChild(css);    css.innerText = %1;})()")
        .arg(Literal(css.simplified()));
}

} // namespace PageScripts
