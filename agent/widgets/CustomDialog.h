// A modal dialog that Escape does not close; closing it from the window
// system goes through onExitClicked, which subclasses may override.
#pragma once

#include <QDialog>

class CCustomDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCustomDialog(QWidget* parent = nullptr);

public slots:
    // Leaving the dialog: rejects it.
    virtual void onExitClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
