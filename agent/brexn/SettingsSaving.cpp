// The settings reader's conversion of enumerated texts and the saving of
// the collected settings through the settings module and the credential
// store.
#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/PRVConfiguration.h"
#include "agent/brexn/SettingIds.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpServices.h"

#include <exception>
#include <vector>

namespace Brexn {
namespace {

// The credential store's types.
constexpr int kStationCredential = 0;
constexpr int kAgentCredential = 1;
constexpr int kDirectoryCredential = 3;

enum class Lookup { CaseInsensitive, Exact };

struct ValueList {
    std::vector<int> ids;
    Lookup lookup;
    int first; // the number of the list's first text
    QStringList texts;
};

const std::vector<ValueList>& ValueLists()
{
    static const std::vector<ValueList> lists = {
        {{46, 724, 733, 736, 737, 742, 744, 772, 780, 792, 793}, Lookup::CaseInsensitive, 0, {"False", "True"}},
        {{456, 735, 747}, Lookup::CaseInsensitive, 0, {"Off", "On"}},
        {{457, 746},
         Lookup::CaseInsensitive,
         0,
         {"Emergency", "Alert", "Critical", "Error", "Warning", "Notice", "Info", "Debug"}},
        {{738, 739}, Lookup::CaseInsensitive, 0, {"Direct", "Consultative"}},
        {{745}, Lookup::Exact, 0, {"AutoIn", "ManualIn"}},
        {{762}, Lookup::Exact, 0, {"Simple", "GSS Bind"}},
        {{1}, Lookup::Exact, 1, {"H323", "SIP"}},
        {{169}, Lookup::Exact, 1, {"MyComputer", "DeskPhone", "OtherPhone"}},
    };
    return lists;
}

void Write(int id, const QString& text)
{
    WEQConfigurationModule::SetSetting(id, ToCString(text));
}

void StorePassword(int type, const QString& password)
{
    if (WEQConfigurationModule::IKorpPasswords* store = WEQConfigurationModule::KorpPasswords())
        store->WritePassword(type, ToCString(password));
    else
        WEQ_TRACE().SetLevel(kLogError) << "No credential store for password type " << type;
}

bool ExtensionLengthsValid(const QString& text)
{
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        bool number = false;
        const int length = part.toInt(&number);
        if (!number || length < 3 || length > 16)
            return false;
    }
    return true;
}

bool WithinRange(int id, const QString& text)
{
    int32_t minimum = 0;
    int32_t maximum = 0;
    WEQConfigurationModule::GetRange(id, minimum, maximum);
    if (minimum == -1 || maximum == -1) {
        WEQ_TRACE().SetLevel(kLogError) << "Failed to retrieve parameter range (id: " << id
                                        << ") from Client Platform. Error code: 1 Error message: no range";
        minimum = maximum = 0;
    }
    bool number = false;
    const int value = text.toInt(&number);
    return number && value >= minimum && value <= maximum;
}

} // namespace

void PRVConfiguration::convertParameter(int id, QString& text)
{
    WEQ_TRACE() << "Enter";
    for (const ValueList& list : ValueLists()) {
        if (std::find(list.ids.begin(), list.ids.end(), id) == list.ids.end())
            continue;
        QString key = text;
        if (list.lookup == Lookup::CaseInsensitive) {
            key = text.toLower();
            if (!key.isEmpty())
                key[0] = key[0].toUpper();
        }
        const int index = list.texts.indexOf(key);
        const int missing = list.first == 0 ? -1 : 0;
        text = QString::number(index < 0 ? missing : index + list.first);
        return;
    }
}

void PRVConfiguration::disableACWsettings()
{
    WEQ_TRACE() << "Enter";
    m_settings[kTimedAfterCall] = QStringLiteral("False");
    m_settings[kAfterCallExtension] = QStringLiteral("Off");
    m_settings[kAfterCallPeriod] = QStringLiteral("0");
}

int PRVConfiguration::saveConfigData()
{
    WEQ_TRACE() << "Enter";
    if (Setting(kLoginMode) == QLatin1String("DeskPhone") && m_ignoreSharedControl) {
        m_settings[kLoginMode] = QStringLiteral("MyComputer");
        disableACWsettings();
    }
    if (m_settings.value(kLoginMode) == QLatin1String("OtherPhone"))
        WEQConfigurationModule::SetSetting(kAutoAnswer, false);

    QMap<int, QString> kept;
    std::vector<int32_t> recorded;
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it) {
        const int id = it.key();
        QString text = it.value();
        convertParameter(id, text);
        switch (id) {
        case kSignaling:
        case kLoginMode:
        case kTelecommuteNumber:
        case kSipControllers:
        case kSipDomain:
        case kAgentPassword:
        case kStationPassword:
        case kDirectoryPassword:
            kept[id] = text;
            continue;
        case kExtensionLengths:
            if (!ExtensionLengthsValid(text)) {
                WEQ_TRACE().SetLevel(kLogError) << "Some of internal extensions length values are incorrect";
                return kBadData;
            }
            break;
        case kAfterCallPeriod:
        case kMaxLoginAttempts:
            if (!WithinRange(id, text)) {
                WEQ_TRACE().SetLevel(kLogError) << "Value of field is out of valid range. Code " << id;
                return kBadData;
            }
            break;
        default:
            break;
        }
        try {
            Write(id, text);
            recorded.push_back(id);
        } catch (const std::exception& error) {
            WEQ_TRACE().SetLevel(kLogError) << error.what();
        } catch (...) {
            WEQ_TRACE().SetLevel(kLogCritical) << "Unexpected exception";
        }
    }

    if (m_settings.contains(kSipControllers))
        WEQConfigurationModule::SetSipServerSettings(ToCString(kept.value(kSipControllers)),
                                                     ToCString(kept.value(kSipDomain)));
    Write(kSignaling, kept.value(kSignaling));
    Write(kLoginMode, kept.value(kLoginMode));
    recorded.push_back(kLoginMode);
    if (!kept.value(kTelecommuteNumber).isEmpty()) {
        Write(kTelecommuteNumber, kept.value(kTelecommuteNumber));
        recorded.push_back(kTelecommuteNumber);
    }
    StorePassword(kDirectoryCredential, kept.value(kDirectoryPassword));
    if (!kept.value(kStationPassword).isEmpty()) {
        recorded.push_back(kStationPassword);
        StorePassword(kStationCredential, kept.value(kStationPassword));
    }
    if (!kept.value(kAgentPassword).isEmpty()) {
        recorded.push_back(kAgentPassword);
        StorePassword(kAgentCredential, kept.value(kAgentPassword));
    }
    WEQConfigurationModule::SetBrexnParameterIds(recorded);
    return kNoError;
}

} // namespace Brexn
