#pragma once
// SecurityStorageLinux: the vault over the user's credential store
// (platform/credentials: the Secret Service, or the sealed file store).
// Logs the credential name at DBG, never the password.
#include "agent/settings/SecurityStorageInterface.h"

#include <memory>

namespace Credentials {
class ICredentialStore;
}

class SecurityStorageLinux : public SecurityStorageInterface {
    Q_OBJECT
public:
    // Over the given store; without one, over Credentials::OpenUserStore().
    explicit SecurityStorageLinux(std::unique_ptr<Credentials::ICredentialStore> store = nullptr);
    ~SecurityStorageLinux() override;

    void writePassword(const QString& name, const QString& password, const Completion& completion) override;
    void readPassword(const QString& name, const ReadCompletion& completion) override;
    void deletePassword(const QString& name, const Completion& completion) override;

private:
    std::unique_ptr<Credentials::ICredentialStore> m_store;
};
