// The file store of CredentialStore.h.
#include "credentials/CredentialStore.h"

#include "core/base/Dir.h"
#include "core/base/FileReplace.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Paths.h"
#include "core/base/TextConversion.h"
#include "credentials/KeyFile.h"
#include "credentials/LocalCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Credentials {
namespace {

using Utils::Log;

struct Key {
    uint8_t bytes[kLocalKeyBytes] = {};
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// Wipes the bytes it holds when it goes.
struct Plain {
    std::vector<uint8_t> bytes;
    ~Plain() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

bool LoadKey(const std::string& keyPath, Key& key)
{
    return ReadOrCreateKeyFile(Utils::MultiByteToWideString(keyPath.c_str()), key.bytes, sizeof key.bytes);
}

std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// The file name of a credential: the SHA-256 of its name in hex, so that any
// name (slashes, dots, any length) gives one plain file name.
std::string FileNameOf(const std::string& name)
{
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(name.data(), name.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// The bytes up to the first NUL.
std::string UpToNul(const uint8_t* bytes, size_t count)
{
    if (count == 0)
        return std::string();
    const void* nul = std::memchr(bytes, 0, count);
    return std::string(reinterpret_cast<const char*>(bytes), nul ? static_cast<const uint8_t*>(nul) - bytes : count);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return false;
    }
    bytes.clear();
    uint8_t chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            close(fd);
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fd);
    return true;
}

class CFileCredentialStore : public ICredentialStore {
public:
    CFileCredentialStore(const std::string& folder, const std::string& keyPath) : m_folder(folder), m_keyPath(keyPath)
    {
    }

    int Write(const std::string& name, const std::string& value) override
    {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Credential file store: write %s.", name.c_str());
        Key key;
        Plain plain;
        plain.bytes.assign(value.begin(), value.end());
        std::vector<uint8_t> sealed;
        if (!EnsureFolder() || !LoadKey(m_keyPath, key) || !SealLocal(key.bytes, plain.bytes, sealed))
            return CREDENTIAL_FAILED;
        Utils::CStringW failure;
        if (!Utils::ReplaceFileContent(Utils::MultiByteToWideString(PathOf(name).c_str()), sealed.data(), sealed.size(),
                                       failure)) {
            Log()->LogError(Utils::LOG_CAT_SECURITY, L"Credential file store: cannot write %ls: %ls.",
                            Utils::MultiByteToWideString(name.c_str()).GetString(), failure.GetString());
            return CREDENTIAL_FAILED;
        }
        return CREDENTIAL_OK;
    }

    int Read(const std::string& name, std::string& value) override
    {
        value.clear();
        std::vector<uint8_t> sealed;
        int error = 0;
        if (!ReadWholeFile(PathOf(name), sealed, error)) {
            if (error == ENOENT)
                return CREDENTIAL_NOT_FOUND;
            Log()->LogError(Utils::LOG_CAT_SECURITY, "Credential file store: cannot read %s: %s.", name.c_str(),
                            std::strerror(error));
            return CREDENTIAL_FAILED;
        }
        Key key;
        Plain plain;
        if (!LoadKey(m_keyPath, key) || !OpenLocal(key.bytes, sealed, plain.bytes)) {
            Log()->LogError(Utils::LOG_CAT_SECURITY, "Credential file store: the value of %s does not open.",
                            name.c_str());
            return CREDENTIAL_FAILED;
        }
        value = UpToNul(plain.bytes.data(), plain.bytes.size());
        return CREDENTIAL_OK;
    }

    int Delete(const std::string& name) override
    {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Credential file store: delete %s.", name.c_str());
        if (unlink(PathOf(name).c_str()) == 0)
            return CREDENTIAL_OK;
        if (errno == ENOENT)
            return CREDENTIAL_NOT_FOUND;
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Credential file store: cannot delete %s: %s.", name.c_str(),
                        std::strerror(errno));
        return CREDENTIAL_FAILED;
    }

private:
    std::string PathOf(const std::string& name) const { return m_folder + "/" + FileNameOf(name); }

    bool EnsureFolder() const
    {
        const size_t slash = m_folder.rfind('/');
        if (slash != std::string::npos && slash > 0)
            Utils::CDir::CreateDirectoryTree(Utils::MultiByteToWideString(m_folder.substr(0, slash).c_str()));
        if (mkdir(m_folder.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat info {};
            if (lstat(m_folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                (info.st_mode & 077) == 0)
                return true;
            Log()->LogError(Utils::LOG_CAT_SECURITY,
                            "Credential file store: refusing %s: not a folder of this user alone.", m_folder.c_str());
            return false;
        }
        Log()->LogError(Utils::LOG_CAT_SECURITY, "Credential file store: cannot create %s: %s.", m_folder.c_str(),
                        std::strerror(errno));
        return false;
    }

    const std::string m_folder;
    const std::string m_keyPath;
};

std::string DataRoot()
{
    return Utils::ToNativePath(Utils::GetDataRoot()).GetString();
}

std::string UserKeyPath()
{
    return DataRoot() + "/keys/credentials.key";
}

} // namespace

std::unique_ptr<ICredentialStore> MakeFileStore(const std::string& folder, const std::string& keyPath)
{
    return std::make_unique<CFileCredentialStore>(folder, keyPath);
}

std::unique_ptr<ICredentialStore> OpenUserStore()
{
    if (auto store = MakeSecretServiceStore())
        return store;
    Log()->LogInfo(Utils::LOG_CAT_SECURITY, "No Secret Service answers: credentials are kept in the file store.");
    return MakeFileStore(DataRoot() + "/credentials", UserKeyPath());
}

bool SealText(const std::string& plain, std::string& sealedHex)
{
    Key key;
    Plain bytes;
    bytes.bytes.assign(plain.begin(), plain.end());
    std::vector<uint8_t> sealed;
    if (!LoadKey(UserKeyPath(), key) || !SealLocal(key.bytes, bytes.bytes, sealed))
        return false;
    sealedHex = Hex(sealed.data(), sealed.size());
    return true;
}

bool OpenText(const std::string& sealedHex, std::string& plain)
{
    Key key;
    Plain bytes;
    std::vector<uint8_t> sealed;
    if (!FromHex(sealedHex, sealed) || sealed.size() < kLocalSealOverhead || !LoadKey(UserKeyPath(), key) ||
        !OpenLocal(key.bytes, sealed, bytes.bytes))
        return false;
    plain.assign(bytes.bytes.begin(), bytes.bytes.end());
    return true;
}

} // namespace Credentials
