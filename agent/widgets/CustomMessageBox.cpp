#include "CustomMessageBox.h"

#include "FocusButtons.h"
#include "ScreenPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

CCustomMessageBox::CCustomMessageBox(int titleKind, QWidget* parent) : QDialog(parent), titleKind(titleKind)
{
    qRegisterMetaType<CCustomMessageBox*>("CCustomMessageBox*");
    messageLabel = new QLabel(this);
    messageLabel->setWordWrap(true);
    messageLabel->setObjectName(objectName() + "_MessageText");
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(15, 15, 15, 15);
    mainLayout->setSpacing(15);
    mainLayout->setSizeConstraint(QLayout::SetFixedSize);
    contentLayout = new QHBoxLayout;
    contentLayout->setSpacing(10);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout = new QHBoxLayout;
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(10);
    buttonLayout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mainLayout->addLayout(contentLayout, 1);
    mainLayout->addLayout(buttonLayout, 0);
    setWindowTitle(TitleFor(titleKind));
    keepRoomForTitle();
    QeltoWidgets::KeepOnScreen(*this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
}

void CCustomMessageBox::keepRoomForTitle()
{
    // The window manager's title bar holds the window icon and up to three
    // buttons beside the title (some draw them whatever the hints ask),
    // and its font is commonly bold: a short message must not make the box
    // narrower than that, or the title is cut.
    constexpr int kTitleBarControls = 4 * 28 + 16;
    QFont font = this->font();
    font.setBold(true);
    const int frameWidth = QFontMetrics(font).horizontalAdvance(windowTitle()) + kTitleBarControls;
    const QMargins margins = mainLayout->contentsMargins();
    mainLayout->addStrut(frameWidth - margins.left() - margins.right());
}

void CCustomMessageBox::fitMessage()
{
    // A wrapped label in the box's fixed-size layout is given the height of
    // some other width than the one it gets: the message asks for a column
    // of its own (its longest line, at most kMessageWidth) and the height
    // its wrapped lines take in it, so that no line is cut off.
    constexpr int kMessageWidth = 360;
    const QFontMetrics metrics(messageLabel->font());
    int longest = 0;
    for (const QString& line : messageLabel->text().split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int width = std::min(longest + 1, kMessageWidth);
    messageLabel->setMinimumSize(width, messageLabel->heightForWidth(width));
}

QString CCustomMessageBox::TitleFor(int titleKind)
{
    switch (titleKind) {
    case 1:
        return QCoreApplication::translate("QObject", "Qelto Agent Sign In");
    case 2:
        return QCoreApplication::translate("QObject", "Qelto Agent Sign Out");
    case 3:
        return QCoreApplication::translate("QObject", "Qelto Agent Call");
    case 4:
        return QCoreApplication::translate("QObject", "Qelto Agent Configuration");
    case 5:
        return QCoreApplication::translate("QObject", "Qelto Agent Contacts");
    case 7:
        return QCoreApplication::translate("QObject", "Qelto Agent Features");
    case 8:
        return QCoreApplication::translate("QObject", "Qelto Agent Service Observing");
    case 10:
        return QCoreApplication::translate("QObject", "Media Device");
    default:
        return QCoreApplication::translate("QObject", "Qelto Agent");
    }
}

void CCustomMessageBox::setText(const QString& text)
{
    if (!messageLabel)
        return;
    messageLabel->setText(text);
    fitMessage();
    setAccessibleName(windowTitle() + " " + tr("Message Box") + ".\n" + text);
}

QString CCustomMessageBox::text() const
{
    return messageLabel ? messageLabel->text() : QString();
}

void CCustomMessageBox::closeEvent(QCloseEvent* event)
{
    event->accept();
}

CPushButtonFocus* CCustomMessageBox::addButton(const QString& text, const QString& suffix, bool primary)
{
    auto* button = new CPushButtonFocus(text, this);
    button->setObjectName(objectName() + "_" + suffix);
    if (primary) {
        button->setProperty("type", "primary_btn");
        button->setDefault(true);
    }
    buttonLayout->addWidget(button);
    return button;
}

CPushButtonFocus* CCustomMessageBox::makeIcon()
{
    auto* icon = new CPushButtonFocus(this);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setProperty("name", "label");
    icon->setCheckable(false);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    icon->setObjectName(objectName() + "_Icon");
    return icon;
}
