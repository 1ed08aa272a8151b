// The widgets' resources: the style sheet, the SVG icons and the fonts.
#pragma once

#include <QString>

namespace QeltoWidgets {

// The resource path of the application's style sheet.
constexpr const char* kStyleSheetPath = ":/Icons/Resources/skins/default/style.css";
// The rules that give the buttons the images drawn from the icon theme
// (generated from skinicons.txt); read before the style sheet.
constexpr const char* kSkinIconsStyleSheetPath = ":/Icons/Resources/skins/default/skinicons.css";

// Registers the resources of this static library; call once before the
// first widget is styled (idempotent).
void InitResources();

// The text of the style sheet, the generated image rules first (registers
// the resources first); empty, with a log line, when either cannot be read.
QString StyleSheet();

} // namespace QeltoWidgets
