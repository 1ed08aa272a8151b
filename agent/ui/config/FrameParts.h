#pragma once
// Pieces the item frames share: texts shown with a left-to-right mark, the
// validity marks the style sheet draws, and the hand-off of wheel turns over
// an unfocused control to the page, which scrolls.
#include <QString>

class QEvent;
class QFrame;
class QLabel;
class QLayout;
class QObject;
class QWidget;

namespace ConfigFrameParts {

// U+200E and the text, so that a right-to-left translation keeps its
// punctuation in place.
QString Marked(const QString& text);

// The frames' outer margins: 15, 10, 15, 10.
void SetFrameMargins(QLayout& layout);

// The raised panel of the composed frames (server, certificates, audio
// device): the object name when it has none, expanding in width, the
// window title "Frame".
void SetPanelShape(QFrame& frame, const char* defaultName, int midLineWidth);

// A caption of a frame's own ("name" ConfigDialog_FrameMainText), its text
// behind the mark.
QLabel* Caption(const QString& text, const char* objectName, QWidget* parent);

// Sets "isValid" of the edit and of its mark; the mark's tooltip is the
// message while the value is not acceptable, else empty.
void ShowValidity(QWidget& edit, QLabel& mark, bool valid, const QString& message);

// A wheel event over `watched` while it has no keyboard focus goes to the
// frame's parent widget instead; true when it was handed off (consume it).
bool HandWheelToParent(QWidget& frame, QObject* watched, QEvent* event);

} // namespace ConfigFrameParts
