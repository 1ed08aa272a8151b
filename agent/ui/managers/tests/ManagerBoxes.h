#pragma once
// Finding and answering the message boxes a manager opens over a window, in
// the managers' tests.
#include "agent/widgets/MessageBoxKinds.h"

#include <QLineEdit>
#include <QWidget>

#include <string>

namespace ManagerBoxes {

// The newest open box under `window`; null when none is open.
inline CCustomMessageBox* OpenBox(QWidget* window)
{
    CCustomMessageBox* newest = nullptr;
    if (!window)
        return nullptr;
    for (CCustomMessageBox* box : window->findChildren<CCustomMessageBox*>()) {
        if (box->isVisible())
            newest = box;
    }
    return newest;
}

// The box's message (an edit box's text() is its entry).
inline std::string Caption(CCustomMessageBox* box)
{
    return box ? box->CCustomMessageBox::text().toStdString() : std::string("<no box>");
}

// Types the name into an edit box and confirms it.
inline void AnswerName(CCustomMessageBox* box, const QString& name)
{
    if (auto* edit = box->findChild<QLineEdit*>())
        edit->setText(name);
    box->done(1);
}

} // namespace ManagerBoxes
