#include "agent/ui/base/LockState.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMetaObject>
#include <QWidget>

#include <cstdint>

namespace LockState {
namespace {

constexpr int kLevelError = 3;
constexpr int kLevelInfo = 6;

// The sign-in dialog's check boxes whose lock-file value is written to a
// setting.
struct SValueBound {
    const char* name;
    int32_t setting;
};

constexpr SValueBound kValueBound[] = {
    {"LoginDialog_KORPPasswordCheckBox", 817},        {"LoginDialog_BREXNSavePasswordCheckBox", 794},
    {"LoginDialog_PRVAutoLoginCheckBox", 809},        {"LoginDialog_AgentAutoLoginCheckBox", 733},
    {"LoginDialog_AgentSavePasswordCheckBox", 792},   {"LoginDialog_StationAutoLoginCheckBox", 742},
    {"LoginDialog_StationSavePasswordCheckBox", 793},
};

int32_t valueSetting(const QString& name)
{
    for (const auto& row : kValueBound)
        if (name == QLatin1String(row.name))
            return row.setting;
    return 0;
}

void setVisible(QObject* control, bool visible)
{
    if (auto* menu = qobject_cast<QMenu*>(control))
        menu->menuAction()->setVisible(visible);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setVisible(visible);
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setVisible(visible);
}

// Writes the entry's value (the empty text when absent) to the setting;
// a value the store does not keep is undone. The entry's value becomes the
// stored text.
void presetValue(const QString& name, int32_t setting, LockEntry& entry)
{
    const QString text = entry.value.isValid() ? entry.value.toString() : QString();
    QString previous;
    WEQConfigurationModule::GetSettingString(setting, previous);
    WEQConfigurationModule::SetSettingString(setting, text);
    QString stored;
    WEQConfigurationModule::GetSettingString(setting, stored);
    if (stored != text) {
        WEQ_TRACE().SetLevel(kLevelError)
            << "Incorrect value for UI control " << name << "(confid ID:" << setting << ") ignored";
        WEQConfigurationModule::SetSettingString(setting, previous);
        WEQConfigurationModule::GetSettingString(setting, stored);
    }
    entry.value = stored;
}

} // namespace

bool isHidden(const QVariant& hidden)
{
    if (!hidden.isValid())
        return false;
    const QString text = hidden.toString();
    return !(text.isEmpty() || text == QLatin1String("0") ||
             text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

void setState(QObject* control, bool lock, int frameFlags, int frameExtra, LockEntry& entry)
{
    if (isHidden(entry.hidden)) {
        setVisible(control, !lock);
        return;
    }
    const QString name = control->objectName();
    if (const int32_t setting = valueSetting(name)) {
        presetValue(name, setting, entry);
    } else {
        WEQ_TRACE().SetLevel(kLevelInfo) << "Setting UI control " << name
                                         << " value with LockManager.xml not supported";
        entry.value = QVariant();
    }
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget && widget->inherits("CustomConfigFrame")) {
        if (!QMetaObject::invokeMethod(widget, "setDisabledFlags", Qt::DirectConnection, Q_ARG(int, frameFlags),
                                       Q_ARG(int, frameExtra)))
            WEQ_TRACE().SetLevel(kLevelError) << "The frame " << name << " cannot be locked";
        return;
    }
    if (widget) {
        widget->setDisabled(lock);
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            bool number = false;
            const int value = entry.value.toString().toInt(&number);
            box->setChecked(number && value != 0);
        }
        return;
    }
    if (auto* action = qobject_cast<QAction*>(control))
        action->setDisabled(lock);
}

} // namespace LockState
