#pragma once
// The script text a browser tab runs in every page after a load: the flags
// and tables its click-to-dial scripts expect, then the script bundle.
// Every value that comes from settings or tables goes into the script as a
// JSON literal, so no text of them can end a string or run as code.
#include <QMap>
#include <QString>

namespace PageScripts {

// "var isInternalBrowser = true;", the array internalBrowser_countryDataStore
// (index: country code, value: "prefix:pattern"), then the bundle.
QString Prelude(const QString& bundle, const QMap<int, QString>& dialCodeRules);

// The dial-code table: lines "code:prefix:pattern"; lines of fewer than three
// fields are skipped, fields after the third are ignored, a later line
// replaces an earlier one of the same code (0 when the code is no number).
QMap<int, QString> ParseDialCodeRules(const QString& text);

// The line defining internalBrowser_userSettings from the agent's settings:
// country code (305; "1" when it is no number or 0), own pattern (790),
// only the own pattern (791, a number other than 0), exclusion list (828,
// every run of white space becomes ", ").
QString UserSettingsLine();

// The script that adds a style element "highlight" with the given CSS
// (white space simplified) to the page's document.
QString HighlightStyleScript(const QString& css);

} // namespace PageScripts
