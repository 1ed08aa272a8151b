/*
 * Shows an icon label and a text label side by side and maps a status number to the string
 * property that style rules select on. A new number sets the property and then re-polishes the
 * widget with its children; the same number again costs nothing.
 */
#include "StatusLabel.h"

#include "StylePolish.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Null means that the number has no look of its own; the caller then leaves the property as it
// was.
const char* StatusName(int status)
{
    switch (status) {
    case 0:
        return "idle";
    case 1:
        return "progress";
    case 2:
        return "success";
    case 3:
        return "failed";
    default:
        return nullptr;
    }
}

} // namespace

CStatusLabel::CStatusLabel(QWidget* parent)
    : QWidget(parent), iconLabel(new QLabel(this)), textLabel(new QLabel(this)), layout(new QHBoxLayout(this))
{
    iconLabel->setObjectName(objectName() + "_StatusIcon");
    iconLabel->setProperty("name", "StatusIcon");
    iconLabel->setAlignment(Qt::AlignLeft);
    iconLabel->setFixedWidth(0);
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    textLabel->setObjectName(objectName() + "_StatusTextLabel");
    textLabel->setProperty("name", "StatusText");
    textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(iconLabel);
    layout->addWidget(textLabel);
}

void CStatusLabel::setText(const QString& text)
{
    textLabel->setText(text);
}

void CStatusLabel::setStatus(const QString& text, int status)
{
    // The text is set first and apart, so it changes even when the status is the same and the call
    // below returns early.
    setText(text);
    setStatus(status);
}

void CStatusLabel::setStatus(int newStatus)
{
    if (newStatus == status)
        return;
    status = newStatus;
    if (const char* name = StatusName(status))
        setProperty("status", name);
    // Values outside the table keep the look but are still re-applied.
    setStyleSheet(styleSheet());
    // Qt does not match the rules again when a dynamic property changes, so without this the old
    // look would stay.
    QeltoWidgets::Repolish(*this);
}
