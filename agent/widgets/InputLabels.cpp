#include "InputLabels.h"

#include <QLabel>
#include <QVariant>

namespace QeltoWidgets {

QLabel* MakeTitleLabel(QWidget* parent, const char* objectName, QSizePolicy::Policy horizontal,
                       Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setAlignment(alignment);
    label->setSizePolicy(horizontal, QSizePolicy::Fixed);
    label->setProperty("name", "Title");
    label->setObjectName(objectName);
    label->hide();
    return label;
}

QLabel* MakeAltTextLabel(QWidget* parent, const char* objectName, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignTop);
    label->setProperty("name", "AltText");
    label->setObjectName(objectName);
    return label;
}

void SetTitle(QLabel& label, const QString& text)
{
    if (text.isEmpty()) {
        label.setAccessibleName(QString());
        label.hide();
        return;
    }
    label.setAccessibleName(text);
    label.setText(text);
    label.adjustSize();
    label.show();
}

} // namespace QeltoWidgets
