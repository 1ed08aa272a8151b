#pragma once
// The settings passes' lists, certificates and lock rules over the
// program's bridge (CWEQAdaptor: its operations do nothing before its
// control layer is initialised): the bridge's reason codes,
// greetings and screen pops with their caches, its certificate list, the
// lock manager of the user-interface hub, and the downloads through the
// bridge's device-services client. Greeting files are measured by the
// media engine. GUI thread.
//
// Kept apart from DataFolder.h, whose folder names these headers also
// declare.
#include "agent/korp/ProgramServices.h"
#include "agent/settings/korp/KorpCertificates.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/settings/korp/KorpServices.h"

class KorpBridgeLists : public WEQConfigurationModule::IKorpLists {
public:
    bool ReasonCodesHasCachedData() override;
    void CacheReasonCodesData() override;
    void ClearReasonCodes(int type) override;
    void AddReasonCode(const WEQConfigurationModule::SReasonCode& code) override;
    void SetDefaultReasonCode(int32_t code, int type) override;
    void SaveReasonCodes() override;
    bool GreetingsHasCachedData() override;
    void CacheGreetingsData() override;
    void ClearGreetingsModel() override;
    void AddGreeting(const WEQConfigurationModule::SGreeting& greeting) override;
    void SaveGreetings() override;
    // -1 (logged) when the media engine cannot read the file.
    int GetFileDuration(const std::string& path) override;
    bool ScreenPopsHasCachedData() override;
    void CacheScreenPopsData() override;
    void ClearScreenPops() override;
    void AddScreenPop(const WEQConfigurationModule::SScreenPop& pop) override;
    void SaveScreenPopList() override;
    void DownloadGreetingFiles(const std::vector<Utils::CStringW>& urls) override;
    Utils::CStringW ConfigurationAddress() override;
};

class KorpBridgeCertificates : public WEQConfigurationModule::IKorpCertificates {
public:
    void DownloadFiles(const std::vector<Utils::CStringW>& urls, int kind) override;
    void ClearThirdPartyCertificates() override;
    void AddCertificate(const std::string& name, const std::string& bytes) override;
    void SaveCertificatesIfChanged() override;
};

// The lock rules of the user-interface hub's lock manager.
class KorpLockRules : public WEQConfigurationModule::IKorpLockManager {
public:
    void DownloadLockManagerFile(const Utils::CStringW& url) override;
    // Reads "LockManager.xml" of the data folder again (the fallback when
    // it is gone) and tells the windows.
    void ReloadLockRules() override;
};

// What the passes reach, with their folders; everything is unregistered
// with the object.
class KorpPassRegistration {
public:
    explicit KorpPassRegistration(const KorpPassFolders& folders);
    ~KorpPassRegistration();
    KorpPassRegistration(const KorpPassRegistration&) = delete;
    KorpPassRegistration& operator=(const KorpPassRegistration&) = delete;

private:
    KorpBridgeLists m_lists;
    KorpBridgeCertificates m_certificates;
    KorpLockRules m_lockRules;
};
