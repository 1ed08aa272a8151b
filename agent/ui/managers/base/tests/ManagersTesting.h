#pragma once
// The manager under test: BaseUIManager with the tray messages it would
// show recorded, and the default log in a folder of the program's own.
#include "agent/ui/managers/base/BaseUIManager.h"
#include "testing/AppLogFolder.h"

#include <QStringList>

#include <string>

namespace ManagersTest {

class TrayRecordingManager : public BaseUIManager {
public:
    void onLoginModeChanged(int) override {}
    void showTrayMessage(const QString& message) override { trayMessages << message; }
    QStringList trayMessages;
};

// What the default log gained since `from` (a size of AppLogFolder::Text()).
inline std::string LogSince(size_t from)
{
    const std::string text = AppLogFolder::Text();
    return from < text.size() ? text.substr(from) : std::string();
}

} // namespace ManagersTest
