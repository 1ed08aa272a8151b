/*
 * Gathers leaving the dialog in one overridable place: a window close becomes a call of
 * onExitClicked, and Escape bypasses QDialog's own handling.
 */
#include "CustomDialog.h"

#include "ScreenPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>

CCustomDialog::CCustomDialog(QWidget* parent) : QDialog(parent)
{
    QeltoWidgets::KeepOnScreen(*this);
}

void CCustomDialog::onExitClicked()
{
    reject();
}

void CCustomDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CCustomDialog::closeEvent(QCloseEvent* event)
{
    // Ignored first, so an onExitClicked override that does not reject keeps the dialog open.
    event->ignore();
    onExitClicked();
}
