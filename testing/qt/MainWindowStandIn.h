// The main window as the framework finds it: a QMainWindow whose class is
// named "CWEQMainWindow".
#pragma once

#include <QMainWindow>

class CWEQMainWindow : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
};
