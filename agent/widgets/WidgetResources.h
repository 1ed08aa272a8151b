// The widgets' resources: the style sheet, the SVG icons and the fonts.
#pragma once

#include <QString>

namespace QeltoWidgets {

// The resource path of the application's style sheet.
constexpr const char* kStyleSheetPath = ":/Icons/Resources/skins/default/style.css";

// Registers the resources of this static library; call once before the
// first widget is styled (idempotent).
void InitResources();

// The text of the style sheet (registers the resources first); empty, with
// a log line, when it cannot be read.
QString StyleSheet();

} // namespace QeltoWidgets
