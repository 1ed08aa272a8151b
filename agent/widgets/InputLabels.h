// The title and hint labels of the input composites.
#pragma once

#include <QSizePolicy>
#include <QString>

class QLabel;
class QWidget;

namespace QeltoWidgets {

// A hidden title label ("name" "Title"), aligned left unless centred.
QLabel* MakeTitleLabel(QWidget* parent, const char* objectName, QSizePolicy::Policy horizontal,
                       Qt::Alignment alignment = Qt::AlignLeft);
// A hint label below the editor ("name" "AltText"), aligned to the top.
QLabel* MakeAltTextLabel(QWidget* parent, const char* objectName, const QString& text);
// The title label shows the text as its text and accessible name; an empty
// text clears the accessible name and hides the label.
void SetTitle(QLabel& label, const QString& text);

} // namespace QeltoWidgets
