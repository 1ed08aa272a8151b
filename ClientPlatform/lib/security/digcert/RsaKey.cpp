#include "security/digcert/RsaKey.h"

#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace {

// Writes a key in PEM form with `write` into the text of DC_KEY_TEXT_SIZE
// bytes; the stream is wiped before it is freed.
template <typename Write>
bool WriteKeyText(Write write, char* text, const char* unable, const char* failure)
{
    BIO* bio = BIO_new(BIO_s_secmem());
    if (!bio || write(bio) != 1) {
        dc_log(3, "%s", unable);
        logOpenSSLErrors(3);
        BIO_free(bio);
        return false;
    }
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    bool done = length > 0 && BIO_ctrl_pending(bio) < static_cast<size_t>(DC_KEY_TEXT_SIZE) &&
                readBIOText(bio, text, DC_KEY_TEXT_SIZE) == 0;
    if (!done)
        dc_log(3, "%s", failure);
    if (data && length > 0)
        OPENSSL_cleanse(data, static_cast<size_t>(length));
    BIO_free(bio);
    return done;
}

} // namespace

int generateRSAKey(int bits, char* privateKey, char* publicKey)
{
    if (!privateKey) {
        dc_log(3, "generateRSAKey:No buffer for the private key");
        return -1;
    }
    if (bits == 0)
        bits = DC_RSA_DEFAULT_BITS;
    if (bits < DC_RSA_MIN_BITS || bits > DC_RSA_MAX_BITS) {
        dc_log(3, "Length out of range (%d-%d)", DC_RSA_MIN_BITS, DC_RSA_MAX_BITS);
        return -1;
    }
    // The generator seeds itself from the system; one that is not seeded is
    // not fit for a key.
    if (RAND_status() != 1) {
        dc_log(1, "Unable to seed PRNG of length %d", bits);
        logOpenSSLErrors(1);
        return -1;
    }

    EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
    if (!key) {
        dc_log(3, "RSA private key generation failed");
        logOpenSSLErrors(1);
        return -1;
    }
    bool done = WriteKeyText(
        [key](BIO* bio) {
            return PEM_write_bio_PrivateKey_traditional(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
        },
        privateKey, "Unable to extract the private key", "Failure extracting the private key");
    if (done && publicKey) {
        done = WriteKeyText([key](BIO* bio) { return PEM_write_bio_PUBKEY(bio, key); }, publicKey,
                            "Unable to extract the public key", "Failure extracting the public key");
        if (!done)
            OPENSSL_cleanse(privateKey, DC_KEY_TEXT_SIZE);
    }
    EVP_PKEY_free(key);
    return done ? 0 : -1;
}
