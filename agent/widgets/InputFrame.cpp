#include "InputFrame.h"

#include "StylePolish.h"

#include <QEvent>
#include <QVariant>

namespace {
const char* const kInputStateProperty = "state";
} // namespace

CInputFrame::CInputFrame(QWidget* parent) : CCustomFrame(parent)
{
    setAttribute(Qt::WA_Hover);
}

QString CInputFrame::state() const
{
    return property(kInputStateProperty).toString();
}

void CInputFrame::watch(QWidget* editor)
{
    m_editor = editor;
    setFocusProxy(editor);
    editor->installEventFilter(this);
    installEventFilter(this);
}

void CInputFrame::setState(const QString& state)
{
    QeltoWidgets::SetStyleProperty(*this, kInputStateProperty, state);
}

bool CInputFrame::eventFilter(QObject* watched, QEvent* event)
{
    const bool focusWatched = m_editor && (watched == m_editor || watched == this);
    switch (event->type()) {
    case QEvent::FocusOut:
        if (focusWatched)
            editorFocusOut();
        break;
    case QEvent::FocusIn:
        if (focusWatched) {
            if (!m_editor->isEnabled()) {
                passFocusOn();
                return true;
            }
            editorFocusIn();
        }
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        if (state() != kHovered)
            setState(kHovered);
        break;
    case QEvent::HoverLeave:
        setState(m_editor && m_editor->hasFocus() ? kFocused : kActive);
        break;
    default:
        break;
    }
    return CCustomFrame::eventFilter(watched, event);
}

// The next widget of the focus chain outside this frame that takes focus.
void CInputFrame::passFocusOn()
{
    for (QWidget* next = m_editor->nextInFocusChain(); next && next != m_editor; next = next->nextInFocusChain()) {
        if (next != this && !isAncestorOf(next) && next->isEnabled() && next->isVisibleTo(window()) &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
