// The stored-value operations of CConfigurationManager.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "credentials/KeyFile.h"
#include "credentials/LocalCipher.h"
#include "manager/config/Rc4.h"
#include "manager/config/StoredValueText.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"

#include <openssl/crypto.h>

#include <cstring>
#include <mutex>

namespace Config {
namespace {

constexpr size_t kDeploymentKeyBytes = 16;

// The keys and their states; one lock guards them all.
struct KeyStore {
    std::mutex lock;
    bool deploymentLoaded = false;
    uint8_t deploymentKey[kDeploymentKeyBytes] = {};
    bool localReady = false;
    uint8_t localKey[Credentials::kLocalKeyBytes] = {};
};

KeyStore& Keys()
{
    // Never deleted, so code that still runs while the process exits can use the lock and the
    // keys.
    static KeyStore* store = new KeyStore(); // lives as long as the process
    return *store;
}

using Utils::Log;

// Key bytes copied out of the store for one operation, wiped afterwards.
template <size_t N>
struct KeyCopy {
    uint8_t bytes[N] = {};
    // OPENSSL_cleanse is used because a plain memset on memory about to go out of scope may be
    // optimised away. The destructor runs on every return path, so the early returns of the
    // callers need no wiping of their own.
    ~KeyCopy() { OPENSSL_cleanse(bytes, N); }
};

// Takes a copy of the deployment key; false while none is loaded.
bool CopyDeploymentKey(KeyCopy<kDeploymentKeyBytes>& copy)
{
    KeyStore& keys = Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    if (keys.deploymentLoaded)
        std::memcpy(copy.bytes, keys.deploymentKey, kDeploymentKeyBytes);
    // The flag is read while the guard is still held, so the result always matches the bytes just
    // copied.
    return keys.deploymentLoaded;
}

// Takes a copy of the local key, running InitializeMSCApi first when needed.
bool CopyLocalKey(KeyCopy<Credentials::kLocalKeyBytes>& copy)
{
    KeyStore& keys = Keys();
    {
        // The inner block ends the lock before InitializeMSCApi is called; std::mutex is not
        // recursive, so calling it with the lock held would deadlock.
        std::lock_guard<std::mutex> guard(keys.lock);
        if (keys.localReady) {
            std::memcpy(copy.bytes, keys.localKey, Credentials::kLocalKeyBytes);
            return true;
        }
    }
    CConfigurationManager::InitializeMSCApi(); // takes the lock itself
    std::lock_guard<std::mutex> guard(keys.lock);
    // The state is tested again because the lock was free in between: the initialisation may have
    // failed, or another thread may have called ForgetKeys.
    if (keys.localReady)
        std::memcpy(copy.bytes, keys.localKey, Credentials::kLocalKeyBytes);
    return keys.localReady;
}

void Wipe(std::vector<uint8_t>& bytes)
{
    OPENSSL_cleanse(bytes.data(), bytes.size());
}

// RC4 under the deployment key, started afresh for the value.
void ApplyDeploymentCipher(const KeyCopy<kDeploymentKeyBytes>& key, std::vector<uint8_t>& bytes)
{
    // RC4 combines the data with a key stream, so this one function both enciphers and deciphers.
    // A new cipher object for each value lets values be read back singly and in any order.
    CRc4 cipher(key.bytes, kDeploymentKeyBytes);
    cipher.Apply(bytes.data(), bytes.size());
}

// A text from a store that was not written under this key deciphers to
// arbitrary characters; control characters are the usual sign of it.
bool HasControlCharacters(const Utils::CStringW& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t ch = text.GetAt(i);
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
            return true;
    }
    return false;
}

} // namespace

Utils::CStringW CConfigurationManager::DeploymentKeyPath()
{
    return Utils::GetConfigRoot() + L"/deployment.key";
}

// Reads the key into a local copy first, so the lock is not held during file access, and then
// publishes bytes and flag together.
bool CConfigurationManager::LoadDeploymentKey(bool createWhenMissing)
{
    KeyCopy<kDeploymentKeyBytes> key;
    const Utils::CStringW path = DeploymentKeyPath();
    Credentials::eKeyFileResult result = Credentials::ReadKeyFile(path, key.bytes, kDeploymentKeyBytes);
    // Only a missing file leads to a new key. With any other read failure nothing is created here,
    // and the load simply ends as not loaded.
    if (result == Credentials::KEY_FILE_MISSING && createWhenMissing) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG,
                       L"CConfigurationManager::LoadDeploymentKey() : No key file %s, this installation's own key "
                       L"is created.\n",
                       path.GetString());
        if (Credentials::ReadOrCreateKeyFile(path, key.bytes, kDeploymentKeyBytes))
            result = Credentials::KEY_FILE_OK;
    } else if (result == Credentials::KEY_FILE_MISSING) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::LoadDeploymentKey() : No key file %s.\n",
                        path.GetString());
    }
    KeyStore& keys = Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    // A failed load also withdraws a key loaded earlier: the flag turns false, and EncryptString
    // and DecryptString refuse until a later load succeeds.
    keys.deploymentLoaded = result == Credentials::KEY_FILE_OK;
    std::memcpy(keys.deploymentKey, key.bytes, kDeploymentKeyBytes);
    return keys.deploymentLoaded;
}

// Both flags are cleared under the same lock as the bytes, so no copy can pick up a wiped key as a
// valid one. Afterwards the local key comes back by itself through CopyLocalKey, while the
// deployment key needs a new LoadDeploymentKey call.
void CConfigurationManager::ForgetKeys()
{
    KeyStore& keys = Keys();
    std::lock_guard<std::mutex> guard(keys.lock);
    keys.deploymentLoaded = false;
    keys.localReady = false;
    OPENSSL_cleanse(keys.deploymentKey, sizeof keys.deploymentKey);
    OPENSSL_cleanse(keys.localKey, sizeof keys.localKey);
}

bool CConfigurationManager::EncryptString(Utils::CStringW& value)
{
    KeyCopy<kDeploymentKeyBytes> key;
    if (!CopyDeploymentKey(key)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::EncryptString() The object isn't initialized.\n");
        return false;
    }
    // An empty value is refused with false here, whereas the local scheme below returns true for
    // it.
    if (value.IsEmpty()) {
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::EncryptString() : Length for sInput is zero.");
        return false;
    }
    std::vector<uint8_t> bytes = TextToUtf16Bytes(value);
    // The cipher works in place, so from here on the buffer holds enciphered bytes. At four digits
    // a unit, a two-letter value is two units and becomes eight digits.
    ApplyDeploymentCipher(key, bytes);
    value = UnitsToBase36Text(BytesToUnits(bytes));
    return true;
}

bool CConfigurationManager::DecryptString(Utils::CStringW& value)
{
    KeyCopy<kDeploymentKeyBytes> key;
    if (!CopyDeploymentKey(key)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::DecryptString() The object isn't initialized.\n");
        return false;
    }
    if (value.IsEmpty()) {
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::DecryptString() : Length for sInput is zero.");
        return false;
    }
    // Undoes EncryptString in reverse order: digits to units, units to bytes, then the cipher.
    // This time the buffer ends up holding the plain text, which is why it is wiped after the
    // conversion.
    std::vector<uint8_t> bytes = UnitsToBytes(Base36TextToUnits(value));
    ApplyDeploymentCipher(key, bytes);
    value = Utils::Utf16BytesToWide(bytes.data(), bytes.size(), false);
    Wipe(bytes);
    // RC4 itself does not report a wrong key, so this is only a hint in the log; the deciphered
    // text is still handed back with true.
    if (HasControlCharacters(value))
        Log()->LogWarning(Utils::LOG_CAT_CONFIG,
                          L"CConfigurationManager::DecryptString() : The value holds control characters; it may "
                          L"not have been encrypted under this deployment key.\n");
    return true;
}

Utils::CStringW CConfigurationManager::LocalKeyPath()
{
    return Utils::GetDataRoot() + L"/keys/local.key";
}

void CConfigurationManager::InitializeMSCApi()
{
    const Utils::CStringW path = LocalKeyPath();
    KeyStore& keys = Keys();
    // The lock is held across the file access, so two threads of this process cannot read or
    // create the key at the same time. It is a unique_lock because the failure path has to release
    // it early.
    std::unique_lock<std::mutex> guard(keys.lock);
    keys.localReady = Credentials::ReadOrCreateKeyFile(path, keys.localKey, Credentials::kLocalKeyBytes);
    if (keys.localReady) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::InitializeMSCApi() : Local key %s ready.\n",
                       path.GetString());
        return;
    }
    OPENSSL_cleanse(keys.localKey, sizeof keys.localKey);
    Log()->LogError(Utils::LOG_CAT_CONFIG,
                    L"CConfigurationManager::InitializeMSCApi() : Cannot read or create the local key %s.\n",
                    path.GetString());
    // Released before the message is sent, so that a receiver which comes back to the key
    // functions does not block on this lock.
    guard.unlock();
    const Msg::CEncryptionErrorEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

bool CConfigurationManager::EncryptStringByMSCApi(Utils::CStringW& value)
{
    KeyCopy<Credentials::kLocalKeyBytes> key;
    if (!CopyLocalKey(key)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"CConfigurationManager::EncryptStringByMSCApi() : InitializeMSCApi() Failed.\n");
        return false;
    }
    std::vector<uint8_t> plain = TextToUtf16Bytes(value);
    // The limit counts UTF-16 units, so a character outside the basic plane counts as two. A value
    // that is too long is emptied and reported as true, not as a failure.
    if (plain.size() / 2 > static_cast<size_t>(kMaxLocalValueUnits)) {
        Wipe(plain);
        value.Empty();
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::EncryptStringByMSCApi() : Length for sInput "
                                               L"is more than expected. Clearing the sInput");
        return true;
    }
    if (value.IsEmpty())
        return true;
    std::vector<uint8_t> sealed;
    // The plain bytes are wiped whether or not sealing worked; on failure the caller's value is
    // left unchanged.
    const bool sealedOk = Credentials::SealLocal(key.bytes, plain, sealed);
    Wipe(plain);
    if (!sealedOk) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::EncryptStringByMSCApi() : CryptEncrypt() Failed.\n");
        return false;
    }
    value = UnitsToBase36Text(BytesToUnits(sealed));
    return true;
}

bool CConfigurationManager::DecryptStringByMSCApi(Utils::CStringW& value)
{
    KeyCopy<Credentials::kLocalKeyBytes> key;
    if (!CopyLocalKey(key)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"CConfigurationManager::DecryptStringByMSCApi() : InitializeMSCApi() Failed.\n");
        return false;
    }
    // The longest text the local scheme writes: the limit's units plus the
    // nonce and tag, four digits each.
    constexpr int kMaxTextLength =
        (kMaxLocalValueUnits + static_cast<int>(Credentials::kLocalSealOverhead / 2)) * kDigitsPerUnit;
    // Tested before any decoding, so an oversized text costs no conversion; like an oversized
    // input to EncryptStringByMSCApi it is emptied and reported as true.
    if (value.GetLength() > kMaxTextLength) {
        value.Empty();
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::DecryptStringByMSCApi() : Length for sInput "
                                               L"is more than expected. Clearing the sInput");
        return true;
    }
    if (value.IsEmpty())
        return true;
    std::vector<uint8_t> plain;
    // The length test comes first and short-circuits: at four digits a unit, a text of 10 digits
    // ends in a partial unit and is refused without being decoded. On either failure the value
    // keeps its stored text.
    if (value.GetLength() % kDigitsPerUnit != 0 ||
        !Credentials::OpenLocal(key.bytes, UnitsToBytes(Base36TextToUnits(value)), plain)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"CConfigurationManager::DecryptStringByMSCApi() : CryptDecrypt() Failed.\n");
        return false;
    }
    value = Utils::Utf16BytesToWide(plain.data(), plain.size(), false);
    Wipe(plain);
    return true;
}

} // namespace Config
