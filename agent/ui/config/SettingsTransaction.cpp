/*
 * Stores settings one at a time and keeps what they held before, so that a refused write can undo
 * the earlier ones. Callers write their values, queue side effects with afterCommit() and finish
 * with commit(); a refused write drops the queued actions and throws.
 */
#include "SettingsTransaction.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

save_error::save_error(int id, const QString& what) : std::runtime_error(what.toStdString()), m_id(id) {}

void SettingsTransaction::write(int id, const QString& text)
{
    QString previous;
    const bool known = WEQConfigurationModule::GetSettingString(id, previous, false) == 0;
    // The value the setting holds already is not written again, so that
    // a save changes the stored settings only where a value changed.
    if (known && previous == text)
        return;
    const int result = WEQConfigurationModule::SetSettingString(id, text);
    if (result == 0) {
        // Remembered only after the store took the value, so the refused setting itself is not
        // part of the undo.
        m_replaced << Replaced{id, known, previous};
        return;
    }
    WEQ_TRACE().SetLevel(3) << "Setting " << id << " refused the value (" << result << "), the save is undone";
    rollBack();
    throw save_error(id, QString("Setting %1 refused the value").arg(id));
}

void SettingsTransaction::restoreDefault(int id)
{
    write(id, ToQString(WEQConfigurationModule::GetDefaultValue(id)));
}

void SettingsTransaction::rollBack()
{
    // Newest first: for a setting written from A to B and then to C, B is put back and then A.
    for (auto replaced = m_replaced.crbegin(); replaced != m_replaced.crend(); ++replaced) {
        // A setting that could not be read before, or whose old text is refused, gets its default
        // instead.
        if (!replaced->known || WEQConfigurationModule::SetSettingString(replaced->id, replaced->text) != 0)
            WEQConfigurationModule::RestoreDefaultValue(replaced->id);
    }
    m_replaced.clear();
    m_afterCommit.clear();
}

void SettingsTransaction::commit()
{
    // The list is moved out first, so an action that queues another does not change the list being
    // run.
    const QList<std::function<void()>> actions = std::move(m_afterCommit);
    m_afterCommit.clear();
    m_replaced.clear();
    for (const auto& action : actions)
        action();
}
