#pragma once
// One row of the key-stroke settings: the line edit records the key
// combination pressed in it (a key with Shift, Ctrl, Alt or Meta held; the
// keypad bit is dropped), shows it in the system's notation and signals its
// code. A key without a modifier, a repeat, or a modifier alone records
// nothing. The recorded press does not reach the edit, so the edit shows
// only the combination. Always valid.
#include "TextEditFrame.h"

class Command;

class KeyStrokesFrame : public TextEditFrame {
    Q_OBJECT
public:
    explicit KeyStrokesFrame(QWidget* parent = nullptr);

    // The command of the key-strokes module this row edits (not owned).
    void setKeyStrokeCommand(Command* command) { m_keyStrokeCommand = command; }
    Command* keyStrokeCommand() const { return m_keyStrokeCommand; }
    // The recorded combination: a Qt key code with modifier bits, 0 for none.
    void setKeyCode(int code) { m_keyCode = code; }
    int keyCode() const { return m_keyCode; }

signals:
    void keySequenceChanged(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Command* m_keyStrokeCommand = nullptr;
    int m_keyCode = 0;
};
