#pragma once
// Credentials: the user's secret store, one value (a password as UTF-8
// bytes) under one credential name.
//
// Two stores keep the same contract:
// - the session's Secret Service (libsecret): items of the schema
//   "com.qelto.agent.Credential" with the attribute "target" = the name and
//   the label "Qelto Agent", in the default collection;
// - a file store for a session without one: one file per name (named by the
//   SHA-256 of the name) in a folder only the user may open (0700), each file
//   0600 and holding the value sealed with AES-256-GCM under a random key of
//   the user (KeyFile.h); a file is replaced in one step (temporary file and
//   rename), so a reader sees the old value or the new one.
//
// Results: CREDENTIAL_OK, CREDENTIAL_NOT_FOUND when nothing is stored under
// the name, CREDENTIAL_FAILED for any other failure. A read gives the stored
// bytes up to the first NUL byte. Every operation may be called from several
// threads at once; each call's result goes to its caller alone. Log lines
// name the credential, never its value.
#include <memory>
#include <string>

namespace Credentials {

enum eCredentialResult : int {
    CREDENTIAL_OK = 0,
    CREDENTIAL_NOT_FOUND = 1,
    CREDENTIAL_FAILED = 7,
};

class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;
    // Stores the value under the name, replacing what was there.
    virtual int Write(const std::string& name, const std::string& value) = 0;
    // The value under the name; empty unless the result is CREDENTIAL_OK.
    virtual int Read(const std::string& name, std::string& value) = 0;
    virtual int Delete(const std::string& name) = 0;
};

// The file store in `folder` (created 0700 when missing), its values sealed
// under the key in `keyPath` (created with a random key when missing).
std::unique_ptr<ICredentialStore> MakeFileStore(const std::string& folder, const std::string& keyPath);

// The session's Secret Service; null (logged) when none answers.
std::unique_ptr<ICredentialStore> MakeSecretServiceStore();

// The user's store: the Secret Service when one answers, otherwise the file
// store in <data root>/credentials under <data root>/keys/credentials.key.
std::unique_ptr<ICredentialStore> OpenUserStore();

// Seals a text for a store of this user that keeps it on disk in another
// form (e.g. a settings file): lower-case hex of the value sealed under the
// file store's key. False when the key cannot be had or sealing fails.
bool SealText(const std::string& plain, std::string& sealedHex);
// The inverse; false when the text is not a value sealed under that key.
bool OpenText(const std::string& sealedHex, std::string& plain);

} // namespace Credentials
