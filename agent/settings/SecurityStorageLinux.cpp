/*
 * Translates vault operations into calls on the user's credential store, converting names and
 * passwords to UTF-8. Each operation runs its completion once, on the calling thread, before
 * returning. The only member is the store pointer, set at construction, so results travel through
 * locals and the completion alone.
 */
#include "agent/settings/SecurityStorageLinux.h"

#include "agent/settings/SettingsLog.h"
#include "credentials/CredentialStore.h"

#include <openssl/crypto.h>

namespace {

// The store's result as a vault error code.
int ErrorOf(int result)
{
    switch (result) {
    case Credentials::CREDENTIAL_OK:
        return SecurityStorageInterface::NoError;
    case Credentials::CREDENTIAL_NOT_FOUND:
        return SecurityStorageInterface::NotFound;
    default:
        // Any result without a code of its own becomes 7, so callers can tell a missing credential
        // from a store that does not work.
        return SecurityStorageInterface::Failed;
    }
}

// UTF-8 bytes that are wiped when they go.
struct Utf8 {
    std::string bytes;
    // OPENSSL_cleanse is used because a plain memset before destruction may be optimised away. For
    // an empty string the length is 0 and nothing is written.
    ~Utf8() { OPENSSL_cleanse(&bytes[0], bytes.size()); }
};

} // namespace

SecurityStorageLinux::SecurityStorageLinux(std::unique_ptr<Credentials::ICredentialStore> store)
    : m_store(store ? std::move(store) : Credentials::OpenUserStore())
{
}

// Defined here, where ICredentialStore is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
SecurityStorageLinux::~SecurityStorageLinux() = default;

void SecurityStorageLinux::writePassword(const QString& name, const QString& password, const Completion& completion)
{
    SettingsLog::Write("SecurityStorageLinux::writePassword", SettingsLog::DBG, "key/name = " + name);
    Utf8 value;
    value.bytes = password.toStdString();
    // Every failure counts as Failed, without ErrorOf, because NotFound has no meaning for a
    // write.
    const int error = m_store->Write(name.toStdString(), value.bytes) == Credentials::CREDENTIAL_OK ? NoError : Failed;
    completion(error);
}

void SecurityStorageLinux::readPassword(const QString& name, const ReadCompletion& completion)
{
    Utf8 value;
    // The store fills value.bytes, which the destructor wipes on both return paths.
    const int error = ErrorOf(m_store->Read(name.toStdString(), value.bytes));
    if (error == NoError) {
        SettingsLog::Write("SecurityStorageLinux::readPassword", SettingsLog::DBG,
                           "Emit readPasswordFinished for key/name = " + name + " with password. No error.");
        completion(NoError, QString::fromStdString(value.bytes));
        return;
    }
    SettingsLog::Write("SecurityStorageLinux::readPassword", SettingsLog::DBG,
                       "Emit readPasswordFinished for key/name = " + name +
                           " with empty string. Error = " + QString::number(error));
    completion(error, QString());
}

void SecurityStorageLinux::deletePassword(const QString& name, const Completion& completion)
{
    SettingsLog::Write("SecurityStorageLinux::deletePassword", SettingsLog::DBG, "key/name = " + name);
    // Deleting a name that does not exist gives NotFound, not NoError.
    completion(ErrorOf(m_store->Delete(name.toStdString())));
}
