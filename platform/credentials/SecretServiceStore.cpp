// The Secret Service store of CredentialStore.h, over libsecret.
#include "credentials/CredentialStore.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <libsecret/secret.h>

#include <cstring>

namespace Credentials {
namespace {

using Utils::Log;

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "com.qelto.agent.Credential",
        SECRET_SCHEMA_NONE,
        {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// The attributes that find the item of a name.
class CAttributes {
public:
    explicit CAttributes(const std::string& name) : m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table, const_cast<char*>("target"), const_cast<char*>(name.c_str()));
    }
    ~CAttributes() { g_hash_table_unref(m_table); }
    CAttributes(const CAttributes&) = delete;
    CAttributes& operator=(const CAttributes&) = delete;
    GHashTable* Get() const { return m_table; }

private:
    GHashTable* m_table;
};

// Logs a failure (its message, never a value) and gives CREDENTIAL_FAILED.
int Failed(const char* what, const std::string& name, GError* error)
{
    Log()->LogError(Utils::LOG_CAT_SECURITY, "Secret Service: cannot %s %s: %s.", what, name.c_str(),
                    error ? error->message : "no answer");
    if (error)
        g_error_free(error);
    return CREDENTIAL_FAILED;
}

class CSecretServiceStore : public ICredentialStore {
public:
    int Write(const std::string& name, const std::string& value) override
    {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Secret Service: write %s.", name.c_str());
        CAttributes attributes(name);
        SecretValue* secret = secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
        GError* error = nullptr;
        const gboolean stored = secret_password_storev_binary_sync(
            Schema(), attributes.Get(), SECRET_COLLECTION_DEFAULT, "Qelto Agent", secret, nullptr, &error);
        secret_value_unref(secret);
        return stored ? CREDENTIAL_OK : Failed("write", name, error);
    }

    int Read(const std::string& name, std::string& value) override
    {
        value.clear();
        CAttributes attributes(name);
        GError* error = nullptr;
        SecretValue* secret = secret_password_lookupv_binary_sync(Schema(), attributes.Get(), nullptr, &error);
        if (error)
            return Failed("read", name, error);
        if (!secret)
            return CREDENTIAL_NOT_FOUND;
        gsize length = 0;
        const gchar* bytes = secret_value_get(secret, &length);
        const void* nul = length > 0 ? std::memchr(bytes, 0, length) : nullptr;
        if (length > 0)
            value.assign(bytes, nul ? static_cast<const gchar*>(nul) - bytes : length);
        secret_value_unref(secret);
        return CREDENTIAL_OK;
    }

    int Delete(const std::string& name) override
    {
        Log()->LogDebug(Utils::LOG_CAT_SECURITY, "Secret Service: delete %s.", name.c_str());
        CAttributes attributes(name);
        GError* error = nullptr;
        const gboolean cleared = secret_password_clearv_sync(Schema(), attributes.Get(), nullptr, &error);
        if (error)
            return Failed("delete", name, error);
        return cleared ? CREDENTIAL_OK : CREDENTIAL_NOT_FOUND;
    }
};

} // namespace

std::unique_ptr<ICredentialStore> MakeSecretServiceStore()
{
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        Log()->LogInfo(Utils::LOG_CAT_SECURITY, "No Secret Service: %s.", error ? error->message : "no answer");
        if (error)
            g_error_free(error);
        return nullptr;
    }
    g_object_unref(service);
    return std::make_unique<CSecretServiceStore>();
}

} // namespace Credentials
