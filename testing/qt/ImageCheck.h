// Drawn images of a widget tree: what a button or label shows as its icon,
// from its own icon or from the style sheet's "image" for its "name".
#pragma once

#include <QSize>
#include <QString>

#include <string>

class QWidget;

namespace QeltoTest {

// The widgets under `root` (root included, shown or not) whose image draws
// nothing, one line each, "<object name> [<name>]: <what is wrong>" (empty
// when there are none): a button's
// icon, or an image the style sheet gives the widget's class and "name" in
// any state (hover, pressed, checked ...), that is null or wholly
// transparent at the widget's icon size; and a styled button (one with a
// "name") that shows neither a text, an image nor widgets of its own (an
// empty square).
std::string WidgetsWithoutImage(QWidget& root, const QString& styleSheet);

// Whether the image file (a resource path) draws anything at the size: not
// null and not wholly transparent.
bool ImageDrawsSomething(const QString& path, const QSize& size);

} // namespace QeltoTest
