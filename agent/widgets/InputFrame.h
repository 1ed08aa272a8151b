// The common part of the input composites (a title above the editor, the
// editor, a hint label below): the dynamic property "state" ("active",
// "focused", "hovered") that the style sheet selects on, kept from the
// editor's focus and the mouse hovering, and a disabled editor passing the
// focus on to the next widget.
#pragma once

#include "agent/widgets/CustomFrame.h"

#include <QString>

class CInputFrame : public CCustomFrame {
    Q_OBJECT
public:
    explicit CInputFrame(QWidget* parent = nullptr);

    static constexpr const char* kActive = "active";
    static constexpr const char* kFocused = "focused";
    static constexpr const char* kHovered = "hovered";

    QString state() const;

protected:
    // Makes the editor the frame's focus proxy and watches it and the frame.
    void watch(QWidget* editor);
    // Sets "state" and re-polishes the frame.
    void setState(const QString& state);
    // The focus handling of each composite, for focus leaving or entering
    // the editor (an enabled one, for the latter).
    virtual void editorFocusOut() = 0;
    virtual void editorFocusIn() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void passFocusOn();

    QWidget* m_editor = nullptr;
};
