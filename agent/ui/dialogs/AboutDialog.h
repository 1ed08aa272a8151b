#pragma once
// The About window: the application's version and build architecture, the
// revision it was built from, the OpenSSL library's version text and the
// copyright line.
#include <QDialog>

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

private:
    void setupUIWidgets();
};
