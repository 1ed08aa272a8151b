/*
 * Links a box to its inner composite in two ways: the focus proxy hands focus requests to it, and
 * a filter the box installs on itself repeats to it the focus events that still reach the box. A
 * subclass has to call setEditor for either to work; until then such events go no further than the
 * box.
 */
#include "ControlBoxFrame.h"

#include "FocusButtons.h"
#include "StylePolish.h"

#include <QCoreApplication>
#include <QEvent>

CControlBoxFrame::CControlBoxFrame(QWidget* parent) : CCustomFrame(parent), m_leftButton(makeButton())
{
    connect(m_leftButton, &QAbstractButton::clicked, this, &CControlBoxFrame::leftButtonClicked);
    installEventFilter(this);
}

void CControlBoxFrame::setLeftButtonName(const QString& name)
{
    QeltoWidgets::SetButtonName(*m_leftButton, name);
}

void CControlBoxFrame::setLeftButtonAccessibleName(const QString& text)
{
    QeltoWidgets::SetButtonAccessibleName(*m_leftButton, text);
}

void CControlBoxFrame::setEditor(QWidget* composite)
{
    m_editor = composite;
    setFocusProxy(composite);
}

CToolButtonFocus* CControlBoxFrame::makeButton()
{
    auto* button = new CToolButtonFocus(this);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

bool CControlBoxFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Delivered at once; the box then handles the same event itself.
        QCoreApplication::sendEvent(m_editor, event);
    }
    return CCustomFrame::eventFilter(watched, event);
}

namespace QeltoWidgets {

void SetButtonName(QAbstractButton& button, const QString& name, bool secondary)
{
    button.setProperty("name", name);
    if (secondary)
        button.setProperty("type", "secondary_btn");
    // A changed dynamic property does not restyle a widget by itself.
    Repolish(button);
}

void SetButtonAccessibleName(QAbstractButton& button, const QString& text)
{
    button.setAccessibleName(text);
    button.setToolTip(text);
}

} // namespace QeltoWidgets
