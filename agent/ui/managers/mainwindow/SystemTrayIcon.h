#pragma once
// The main window's tray icon.
#include <QSystemTrayIcon>

class CSystemTrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    using QSystemTrayIcon::QSystemTrayIcon;
};
