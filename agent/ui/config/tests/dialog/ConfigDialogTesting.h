#pragma once
// The settings dialog over the application's real settings in a data folder
// of the program's own: a dialog with the application's state and messages
// of the test, item access by object-name suffix, and the stored texts.
#include "agent/settings/SecuritySettingsSource.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/SettingString.h"
#include "agent/ui/config/ConfigDialogWindow.h"
#include "agent/ui/config/CustomConfigFrame.h"
#include "testing/AppSettingsEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

AppSettingsEnvironment& Settings();

// One item: its suffix, the value given in the dialog, and the text the
// store then holds (none for items without a setting of their own).
struct ItemEdit {
    const char* suffix;
    QVariant value;
    int id;
    const char* stored;
};

// The newest stored text (a restart-relevant setting's value in force
// changes only with the restart).
inline QString StoredText(int id)
{
    QString text;
    WEQConfigurationModule::GetSettingString(id, text, false);
    return text;
}

inline void Store(int id, const QString& text)
{
    ASSERT_EQ(WEQConfigurationModule::SetSettingString(id, text), 0) << id;
}

class ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the defaults and stores what it relies on.
        ASSERT_TRUE(Settings().RestartAfresh());
        // The program's credential store in its settings-store mode: the
        // passwords sealed in their settings, no system vault to wait for.
        static SecuritySettingsSource credentialSettings;
        SecurityStorageModule::instance()->setSettings(&credentialSettings);
        SecurityStorageModule::instance()->setUseSettingsStore(true);
        Store(743, "3");
    }
    void TearDown() override { dialog.reset(); }

    // SIP signaling with one server and its domain, as the check asks for.
    static void StoreSipServer()
    {
        Store(1, "2");
        Store(260, "example.com");
        Store(799, "10.0.0.9:5060;transport=UDP,");
    }

    void Open()
    {
        ConfigDialogServices services;
        services.state = [this] { return state; };
        services.showError = [this](const QString& message, QWidget*) { errors << message; };
        services.readyModeChanged = [this] { ++readyModeChanges; };
        dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    }

    // "ConfigurationDialog_SettingsTab_" + suffix.
    CustomConfigFrame* Item(const QString& suffix) const
    {
        auto* item = dialog->findChild<CustomConfigFrame*>("ConfigurationDialog_SettingsTab_" + suffix);
        EXPECT_NE(item, nullptr) << suffix.toStdString();
        return item;
    }
    void Set(const QString& suffix, const QVariant& value)
    {
        if (CustomConfigFrame* item = Item(suffix))
            item->setValue(value);
    }
    QVariant Value(const QString& suffix) const
    {
        CustomConfigFrame* item = Item(suffix);
        return item ? item->getValue() : QVariant();
    }
    // Save pressed: the dialog's result, -1 while it stays open.
    int Save()
    {
        int result = -1;
        QObject::connect(dialog.get(), &QDialog::finished, [&result](int code) { result = code; });
        dialog->accept();
        return result;
    }

    ConfigDialogServices::State state;
    QStringList errors;
    int readyModeChanges = 0;
    std::unique_ptr<ConfigDialogWindow> dialog;
};
