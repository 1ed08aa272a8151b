// The settings half of WEQUpdater: the counters 805 (steps up to and
// including its range's maximum) and 811 (steps below its maximum), and the
// password-storage mode taken from an old core file.
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingsLogText.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/UpgradeErrors.h"
#include "agent/settings/WEQUpdater.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "core/base/Errors.h"
#include "core/params/ParameterNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <exception>
#include <functional>

namespace W = WEQConfigurationModule;
namespace P = Config::Param;

namespace {

// Runs the work; a standard exception becomes upgrade_error with the text.
template <typename F>
void TurnedInto(const char* text, F work)
{
    try {
        work();
    } catch (const upgrade_error&) {
        throw;
    } catch (const std::exception&) {
        throw upgrade_error(text);
    }
}

Utils::CStringW TextOf(int32_t id)
{
    Utils::CStringW value;
    TurnedInto(UpgradeText::kConfigurationModule, [&] { W::GetSetting(id, value); });
    return value;
}

bool BoolOf(int32_t id)
{
    bool value = false;
    TurnedInto(UpgradeText::kConfigurationModule, [&] { W::GetSetting(id, value); });
    return value;
}

template <typename T>
void Write(const char* text, int32_t id, const T& value)
{
    TurnedInto(text, [&] { W::SetSetting(id, value); });
}

// Runs the counter's steps (none when `migrate` is false) and stores its
// maximum; through is the last step's offset from the maximum (0: up to it,
// -1: below it).
template <typename Step>
void RunCounter(int32_t id, int through, bool migrate, Step step)
{
    int32_t value = 0;
    int32_t minimum = -1;
    int32_t maximum = -1;
    TurnedInto(UpgradeText::kConfigurationModule, [&] {
        W::GetSetting(id, value);
        W::GetRange(id, minimum, maximum);
    });
    if (value == maximum)
        return;
    for (int at = value; migrate && value < maximum && at <= maximum + through; ++at)
        step(at);
    Write(UpgradeText::kConfigFiles, id, maximum);
}

bool IsBlankDownloadList(const Utils::CStringW& list)
{
    return list.IsEmpty() || list == L"0.0.0.0";
}

} // namespace

void WEQUpdater::updateSettings()
{
    // A new installation (no stored settings at all) holds no settings of an
    // earlier revision: its counters start at their maxima, and no step
    // turns a default of this version into another value. A data folder
    // with stored settings runs the steps, whatever its start-up file says.
    const bool installedBefore = holdsStoredSettings();
    if (W::IsNewAppVersion())
        updatePasswordStorage();
    RunCounter(W::kSettingsVersion, 0, installedBefore, [this](int step) { updateSettingsForVersion(step); });
    RunCounter(W::kSettingsRevision, -1, installedBefore, [this](int step) { updateSettingsForRevision(step); });
}

void WEQUpdater::updateSettingsForVersion(int step)
{
    switch (step) {
    case 0: {
        const bool lists = !IsBlankDownloadList(TextOf(P::FileServerTlsDownloadList)) ||
                           !IsBlankDownloadList(TextOf(P::FileServerHttpDownloadList));
        const int32_t type = lists ? 2 : !TextOf(P::TrustCerts).IsEmpty() ? 1 : 0;
        Write(UpgradeText::kConfigFiles, P::TrustCertType, type);
        break;
    }
    case 2: {
        const Utils::CStringW length = TextOf(P::DialPlanInternalExtensNumbLength);
        Utils::CStringW defaultList;
        TurnedInto(UpgradeText::kConfigurationModule,
                   [&] { defaultList = W::GetDefaultValue(P::DialPlanExtensionLengthList); });
        if (TextOf(P::DialPlanExtensionLengthList) == defaultList)
            Write(UpgradeText::kConfigFiles, P::DialPlanExtensionLengthList, length);
        break;
    }
    case 3: {
        const bool dscp = BoolOf(W::kApplicationDSCPForSignaling);
        const bool layer2 = BoolOf(W::kApplicationLayer2PriorityForSignaling);
        Write(UpgradeText::kConfigFiles, P::EnableLayer2PriorityForSignalling, layer2);
        Write(UpgradeText::kConfigFiles, P::EnableDSCPForSignaling, dscp);
        break;
    }
    case 5:
        if (!BoolOf(W::kStayNotifiedIfMainWindowClosed))
            Write(UpgradeText::kConfigurationModule, W::kApplicationCloseWindow, 2);
        break;
    default:
        break;
    }
}

void WEQUpdater::updateSettingsForRevision(int step)
{
    switch (step) {
    case 0:
        if (!TextOf(P::MediaEncryptionParameters).IsEmpty())
            Write(UpgradeText::kConfigFiles, P::EnableSRTP, true);
        break;
    case 1:
        TurnedInto(UpgradeText::kConfigFiles, [&] {
            if (!QDir(ToQString(TextOf(P::LogDirectory))).exists())
                W::SetSetting(P::LogDirectory,
                              ToCString(m_logPathOption.isEmpty() ? W::LogsFolder() : m_logPathOption));
            if (!QFileInfo::exists(ToQString(TextOf(P::IdentityCertPath))))
                W::SetSetting(P::IdentityCertPath, Utils::CStringW());
        });
        break;
    case 2: {
        const QString device = ToQString(TextOf(W::kControlDeviceName));
        int32_t mode = 0;
        TurnedInto(UpgradeText::kConfigurationModule, [&] { W::GetSetting(W::kControlDeviceMode, mode); });
        if (device.contains(QStringLiteral("Jabra"), Qt::CaseInsensitive) && mode == 1)
            W::SetSetting(W::kControlDeviceMode, 2);
        break;
    }
    default:
        break;
    }
}

WEQUpdater::StoredParameters WEQUpdater::readStoredParameters(
    const std::function<void(const QString&, const QString&)>& value)
{
    QFile file(W::DataFolder() + QStringLiteral("/config.xml"));
    if (!file.exists() || file.size() == 0)
        return StoredParameters::None;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return StoredParameters::Unreadable;
    bool any = false;
    QXmlStreamReader xml(&file);
    QString name;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("parameter"))
            depth = 0;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("parameter")) {
            any = true;
            name.clear();
            depth = 1;
        } else if (depth == 1 && xml.name() == QLatin1String("name")) {
            name = xml.readElementText();
        } else if (depth == 1 && xml.name() == QLatin1String("value")) {
            value(name, xml.readElementText());
        }
    }
    if (xml.hasError())
        return StoredParameters::Unreadable;
    return any ? StoredParameters::Some : StoredParameters::None;
}

bool WEQUpdater::holdsStoredSettings()
{
    // A file that cannot be read whole is an earlier installation's too.
    return readStoredParameters([](const QString&, const QString&) {}) != StoredParameters::None;
}

void WEQUpdater::updatePasswordStorage()
{
    if (BoolOf(W::kPasswordStorageMode))
        return;
    bool useFile = false;
    bool allow = false;
    const StoredParameters read = readStoredParameters([&](const QString& name, const QString& value) {
        const bool one = value.trimmed().toInt() == 1;
        if (name == QLatin1String("UsePSWDFromConfigFile"))
            useFile = one;
        else if (name == QLatin1String("AllowNonSecureStorage"))
            allow = one;
    });
    if (read == StoredParameters::Unreadable)
        throw upgrade_error(UpgradeText::kConfigFiles);
    if (useFile)
        Write(UpgradeText::kConfigFiles, W::kPasswordStorageMode, 2);
    else if (allow)
        Write(UpgradeText::kConfigFiles, W::kPasswordStorageMode, 1);
}
