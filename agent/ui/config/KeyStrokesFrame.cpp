#include "KeyStrokesFrame.h"

#include <QKeyEvent>
#include <QKeySequence>

KeyStrokesFrame::KeyStrokesFrame(QWidget* parent) : TextEditFrame(parent) {}

bool KeyStrokesFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pLineEdit || event->type() != QEvent::KeyPress)
        return LabelledConfigFrame::eventFilter(watched, event);
    auto* press = static_cast<QKeyEvent*>(event);
    press->ignore();
    if (press->modifiers() == Qt::NoModifier || press->isAutoRepeat())
        return true;
    const int key = press->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt)
        return true;
    const int code =
        key | int(press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    m_keyCode = code;
    m_pLineEdit->setText(QKeySequence(code).toString(QKeySequence::NativeText));
    emit keySequenceChanged(code);
    return true;
}
