#pragma once
// What the program registers at start-up for the configuration-server
// sign-ins: the device-services client and the makers of the control
// manager's client, as the bridge's configuration-server clients, the
// settings passes' credential store over the program's (KorpPasswordStore),
// the start-up file's agreement date, the bridge's lists, certificates and
// lock rules (ProgramLists.h), the media engine the passes hand the audio
// settings to; the local-values file and the certificates and greetings
// folders in the data folder, and the installation's translations folder.
// Everything is unregistered with the object. GUI thread.
#include "agent/brexn/BREXNAccessor.h"
#include "agent/brexn/BREXNAdaptor.h"
#include "agent/bridge/application/ConfigServerClients.h"
#include "agent/korp/KorpClient.h"
#include "agent/settings/korp/KorpServices.h"

#include <memory>
#include <string>

class KorpPassRegistration;
class SecurityStorageModule;

namespace Media {
class IBaseAudioAdaptor;
}

// The settings passes' folders and files in the program's data folder.
struct KorpPassFolders {
    std::string certs;
    std::string greetings;
    std::string localValuesFile;
    std::string lockRulesFile;
    // The installation's "messages", whose languages SYSTEM_LANGUAGE takes.
    std::string translations;
};
KorpPassFolders ProgramKorpFolders();

// IKorpPasswords over the program's credential store (by password type).
class KorpPasswordStore : public WEQConfigurationModule::IKorpPasswords {
public:
    explicit KorpPasswordStore(SecurityStorageModule* store) : m_store(store) {}
    Utils::CStringW ReadPassword(int type) override;
    // An empty password deletes the stored one.
    void WritePassword(int type, const Utils::CStringW& password) override;
    bool HasLoadError() override;

private:
    SecurityStorageModule* m_store;
};

// IKorpStartupSettings over the start-up file's "EulaAcceptance".
class KorpStartupSettings : public WEQConfigurationModule::IKorpStartupSettings {
public:
    Utils::CStringW EulaAcceptance() override;
    void SetEulaAcceptance(const Utils::CStringW& date) override;
};

// Its constructor and destructor are in ProgramRegistration.cpp.
class KorpProgramServices : public IConfigServerClients {
public:
    // The store is the control layer's credential store, the media adaptor
    // the program's audio adaptor (neither owned). The program gives both;
    // a test without a media engine gives none, and the passes then refuse
    // the audio devices and leave the engine's switches out.
    explicit KorpProgramServices(SecurityStorageModule* store, Media::IBaseAudioAdaptor* media = nullptr);
    ~KorpProgramServices() override;
    KorpProgramServices(const KorpProgramServices&) = delete;
    KorpProgramServices& operator=(const KorpProgramServices&) = delete;

    KORPAdaptor* korpAdaptor() override { return &m_client; }
    std::unique_ptr<BREXNAccessor> createBREXNAccessor() override { return std::make_unique<Brexn::BREXNAccessor>(); }
    std::unique_ptr<BREXNAdaptor> createBREXNAdaptor() override { return std::make_unique<Brexn::BREXNAdaptor>(); }

private:
    KorpClient m_client;
    KorpPasswordStore m_passwords;
    KorpStartupSettings m_startup;
    std::unique_ptr<KorpPassRegistration> m_registration;
};
