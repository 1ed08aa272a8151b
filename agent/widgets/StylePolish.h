// Style-sheet helpers shared by the widgets: painting a plain widget through
// its style, and re-polishing a widget after a style property changed.
#pragma once

#include <QVariant>

class QWidget;

namespace QeltoWidgets {

// Draws the widget's background, border and image as its style sheet says
// (the style's PE_Widget primitive); for paintEvent of plain widgets.
void PaintStyled(QWidget& widget);

// Re-polishes the widget and its children so that the style sheet's rules
// on their properties apply at once, and tells them their style changed.
// A hidden child of a widget on screen is re-polished as it is shown,
// before it paints: until then nothing of it can be seen.
void Repolish(QWidget& widget);

// Sets a dynamic property the style sheet selects on and re-polishes.
void SetStyleProperty(QWidget& widget, const char* name, const QVariant& value);

} // namespace QeltoWidgets
