// The settings passes' reason codes, greetings, screen pops and
// certificates in the bridge's lists, as the records its models hold; the
// lock rules of the user-interface hub; their files through the bridge's
// device-services client.
#include "agent/korp/ProgramLists.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/korp/KorpSettings.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <exception>

namespace {

// The program's bridge (made at start-up; its operations do nothing before
// its control layer is initialised).
CWEQAdaptor& Bridge()
{
    return *CWEQAdaptor::Instance();
}

QStringList UrlList(const std::vector<Utils::CStringW>& urls)
{
    QStringList list;
    for (const Utils::CStringW& url : urls)
        list.append(ToQString(url));
    return list;
}

} // namespace

bool KorpBridgeLists::ReasonCodesHasCachedData()
{
    return Bridge().ReasonCodesHasCachedData();
}

void KorpBridgeLists::CacheReasonCodesData()
{
    Bridge().CacheReasonCodesData();
}

void KorpBridgeLists::ClearReasonCodes(int type)
{
    Bridge().ClearReasonCodes(type);
}

void KorpBridgeLists::AddReasonCode(const WEQConfigurationModule::SReasonCode& code)
{
    Bridge().AddReasonCode(MappedRecord{{"type", code.type},
                                        {"value", ToQString(code.value)},
                                        {"description", ToQString(code.description)},
                                        {"readOnly", code.readOnly}});
}

void KorpBridgeLists::SetDefaultReasonCode(int32_t code, int type)
{
    Bridge().SetDefaultReasonCode(code, type);
}

void KorpBridgeLists::SaveReasonCodes()
{
    Bridge().SaveReasonCodes();
}

bool KorpBridgeLists::GreetingsHasCachedData()
{
    return Bridge().GreetingsHasCachedData();
}

void KorpBridgeLists::CacheGreetingsData()
{
    Bridge().CacheGreetingsData();
}

void KorpBridgeLists::ClearGreetingsModel()
{
    Bridge().ClearGreetingsModel();
}

void KorpBridgeLists::AddGreeting(const WEQConfigurationModule::SGreeting& greeting)
{
    MappedRecord record{{"description", ToQString(greeting.description)},
                        {"autoPlay", greeting.autoPlay},
                        {"duration", greeting.duration},
                        {"filePath", QString::fromStdString(greeting.filePath)}};
    if (greeting.hasKxz)
        record.insert("kxz", ToQString(greeting.kxz));
    Bridge().AddGreeting(record);
}

void KorpBridgeLists::SaveGreetings()
{
    Bridge().SaveGreetings();
}

int KorpBridgeLists::GetFileDuration(const std::string& path)
{
    int durationMs = -1;
    try {
        WEQMedia::CWRTCAudioAdaptor::GetInstance()->GetFileDuration(ToCString(QString::fromStdString(path)),
                                                                    durationMs);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(KorpSettings::kLogWarning) << "Failed to get file duration, error = " << error.what();
        return -1;
    }
    return durationMs;
}

bool KorpBridgeLists::ScreenPopsHasCachedData()
{
    return Bridge().ScreenPopsHasCachedData();
}

void KorpBridgeLists::CacheScreenPopsData()
{
    Bridge().CacheScreenPopsData();
}

void KorpBridgeLists::ClearScreenPops()
{
    Bridge().ClearScreenPopList();
}

void KorpBridgeLists::AddScreenPop(const WEQConfigurationModule::SScreenPop& pop)
{
    Bridge().AddScreenPop(MappedRecord{{"name", ToQString(pop.name)},
                                       {"url", ToQString(pop.url)},
                                       {"params", ToQString(pop.params)},
                                       {"triggerOnlyForKXZ", pop.triggerOnlyForKXZ},
                                       {"kxz", ToQString(pop.kxz)},
                                       {"readOnly", pop.readOnly},
                                       {"type", pop.type},
                                       {"trigger", pop.trigger},
                                       {"thirdpartyComplete", pop.thirdpartyComplete}});
}

void KorpBridgeLists::SaveScreenPopList()
{
    Bridge().SaveScreenPopsIfChanged();
}

void KorpBridgeLists::DownloadGreetingFiles(const std::vector<Utils::CStringW>& urls)
{
    Bridge().DownloadKORPGreetingsFiles(UrlList(urls));
}

Utils::CStringW KorpBridgeLists::ConfigurationAddress()
{
    return ToCString(Bridge().GetKORPConfigurationsUrl() + QLatin1Char('/'));
}

void KorpBridgeCertificates::DownloadFiles(const std::vector<Utils::CStringW>& urls, int kind)
{
    Bridge().DownloadKORPCertFiles(UrlList(urls), kind);
}

void KorpBridgeCertificates::ClearThirdPartyCertificates()
{
    Bridge().ClearThirdPartyCertificates();
}

void KorpBridgeCertificates::AddCertificate(const std::string& name, const std::string& bytes)
{
    Bridge().AddCertificate(MappedRecord{{"name", QString::fromStdString(name)},
                                         {"cert", QByteArray(bytes.data(), static_cast<int>(bytes.size()))}});
}

void KorpBridgeCertificates::SaveCertificatesIfChanged()
{
    Bridge().SaveCertificatesIfChanged();
}

void KorpLockRules::DownloadLockManagerFile(const Utils::CStringW& url)
{
    Bridge().DownloadKORPLockManagerFile(ToQString(url));
}

void KorpLockRules::ReloadLockRules()
{
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    hub->getLockManager()->setForbiddenControlsFromLocalFile();
    hub->raiseKORPLockManagerDownloaded();
}
