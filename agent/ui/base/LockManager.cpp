#include "agent/ui/base/LockManager.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockFile.h"
#include "agent/ui/base/LockState.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <exception>

// Q_INIT_RESOURCE must be used outside a namespace.
static void InitLockManagerResources()
{
    Q_INIT_RESOURCE(lockmanager);
}

namespace {

constexpr int kLevelCritical = 2;
constexpr int kLevelError = 3;
constexpr int32_t kLockedDownUIEnabled = 696;
const QString kLockFileName = QStringLiteral("LockManager.xml");

QString installFolder()
{
    const QString folder = WEQConfigurationModule::InstallFolder();
    if (!folder.isEmpty())
        return folder;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
}

// The first entry of the list with the name (two entries may carry one
// name after the legacy names were translated).
const LockEntry* firstNamed(const QList<LockEntry>& entries, const QString& name)
{
    for (const LockEntry& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace

CLockManager::CLockManager()
{
    InitLockManagerResources();
    try {
        setForbiddenControlsFromLocalFile();
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kLevelError) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(kLevelCritical) << "Unexpected exception";
    }
}

void CLockManager::setForbiddenControlsFromLocalFile()
{
    m_previousLockFileEntries = m_lockFileEntries;
    QString candidate = WEQConfigurationModule::DataFolder() + QLatin1Char('/') + kLockFileName;
    if (!QFileInfo(candidate).isFile())
        candidate = installFolder() + QStringLiteral("/share/") + kLockFileName;
    if (QFileInfo(candidate).isFile()) {
        WEQ_TRACE() << "Use external LockManager file";
        QList<LockEntry> entries;
        if (LockFile::readLockFile(candidate, entries)) {
            m_lockFileEntries = entries;
            LockFile::mapLegacyControlNames(m_lockFileEntries);
            return;
        }
    }
    WEQ_TRACE() << "Use internal LockManager settings";
    bool lockedDownUI = false;
    if (WEQConfigurationModule::GetSetting(kLockedDownUIEnabled, lockedDownUI) != 0)
        lockedDownUI = false;
    QList<LockEntry> entries;
    if (!LockFile::readLockFile(LockFile::builtInLockFilePath(lockedDownUI), entries))
        WEQ_TRACE().SetLevel(kLevelError) << "Wrong internal LockManager.xml file";
    m_lockFileEntries = entries;
    LockFile::mapLegacyControlNames(m_lockFileEntries);
}

void CLockManager::applyToWidgetTree(QWidget* window)
{
    applyToWidget(window, Walk::Apply);
}

void CLockManager::releaseWidgetTree(QWidget* window)
{
    applyToWidget(window, Walk::Release);
}

bool CLockManager::findEntry(const QString& name, Walk walk, LockEntry& entry) const
{
    if (walk == Walk::Release)
        return firstNamed(m_previousLockFileEntries, name) != nullptr;
    return isControlLocked(name, &entry);
}

void CLockManager::applyToWidget(QWidget* window, Walk walk) const
{
    if (!window)
        return;
    const bool lock = walk == Walk::Apply;
    const int frameFlags = lock ? LockState::kFrameLockedFlag : 0;
    QList<QObject*> controls{window};
    for (QWidget* child : window->findChildren<QWidget*>())
        controls.append(child);
    for (QAction* action : window->actions())
        controls.append(action);
    for (QObject* control : controls) {
        LockEntry entry;
        entry.name = control->objectName();
        // An unnamed control cannot be named by a lock.
        if (!entry.name.isEmpty() && findEntry(entry.name, walk, entry))
            LockState::setState(control, lock, frameFlags, 0, entry);
    }
}

bool CLockManager::isControlLocked(const QString& name, LockEntry* entry) const
{
    if (const LockEntry* found = firstNamed(m_lockFileEntries, name)) {
        if (entry) {
            entry->value = found->value;
            entry->hidden = found->hidden;
        }
        return true;
    }
    return firstNamed(m_prvEntries, name) != nullptr;
}

QStringList CLockManager::prvDisabledControls() const
{
    QStringList names;
    for (const LockEntry& entry : m_prvEntries)
        names.append(entry.name);
    return names;
}

void CLockManager::onPRVDisabledContolAdded(const QStringList& disabledControls)
{
    m_prvEntries.clear();
    for (const QString& name : disabledControls)
        m_prvEntries.append(LockEntry{name, {}, {}});
    LockFile::mapLegacyControlNames(m_prvEntries);
}
