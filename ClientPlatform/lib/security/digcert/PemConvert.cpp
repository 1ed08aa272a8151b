#include "security/digcert/PemConvert.h"

#include "security/digcert/DcLog.h"

#include <cstdint>
#include <cstring>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/pem.h>

namespace {

// Writes an object in PEM form with `write` and copies it into a new text.
// What the stream held is wiped before it is freed: it may be a key.
template <typename Write>
int ToPem(const char* what, Write write, char** text, int* length)
{
    if (!text) {
        dc_log(3, "%s:No output buffer", what);
        return -1;
    }
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) {
        dc_log(1, "%s:Memory allocation failure for BIO", what);
        return -1;
    }
    int result = -1;
    char* buffer = nullptr;
    int size = 0;
    char* held = nullptr;
    long heldLength = 0;
    if (write(bio) != 1) {
        dc_log(3, "%s:Unable to write PEM data", what);
        logOpenSSLErrors(3);
    } else {
        heldLength = BIO_get_mem_data(bio, &held);
        if (readBIOAlloc(bio, 1, &buffer, &size) == 0) {
            *text = buffer;
            if (length)
                *length = size;
            result = 0;
        }
    }
    if (held && heldLength > 0)
        OPENSSL_cleanse(held, static_cast<size_t>(heldLength));
    BIO_free(bio);
    return result;
}

// A read-only memory stream over the text.
BIO* TextBio(const char* what, const char* text, int length)
{
    if (!text || length == 0) {
        dc_log(3, "%s:No PEM text", what);
        return nullptr;
    }
    BIO* bio = BIO_new_mem_buf(text, length < 0 ? -1 : length);
    if (!bio)
        dc_log(1, "%s:Memory allocation failure for BIO", what);
    return bio;
}

// Refuses to give a password: an encrypted key fails instead of prompting.
int NoPassword(char*, int, int, void*)
{
    return -1;
}

} // namespace

int readBIOdata(BIO* bio, unsigned char* buffer, int* size)
{
    if (!bio || !buffer || !size || *size <= 0) {
        dc_log(1, "readBIOdata:Unable to read BIO");
        return -1;
    }
    int total = 0;
    while (total < *size) {
        int n = BIO_read(bio, buffer + total, *size - total);
        if (n <= 0)
            break;
        total += n;
    }
    if (total == 0) {
        dc_log(1, "readBIOdata:Unable to read BIO");
        return -1;
    }
    *size = total;
    return 0;
}

int readBIOText(BIO* bio, char* buffer, int size)
{
    int count = size - 1;
    if (!buffer || count <= 0 || readBIOdata(bio, reinterpret_cast<unsigned char*>(buffer), &count) != 0) {
        dc_log(3, "Unable to read BIO data");
        return -1;
    }
    buffer[count] = '\0';
    return 0;
}

int readBIOAlloc(BIO* bio, int addNul, char** buffer, int* size)
{
    if (!bio || !buffer || !size) {
        dc_log(3, "readBIOAlloc:Invalid arguments");
        return -1;
    }
    size_t pending = BIO_ctrl_pending(bio);
    if (pending == 0) {
        dc_log(3, "No data in BIO to read");
        return -1;
    }
    if (pending > static_cast<size_t>(INT32_MAX - 8)) {
        dc_log(3, "readBIOAlloc:Too much data in BIO (%zu bytes)", pending);
        return -1;
    }
    const size_t room = pending + 8;
    unsigned char* data = static_cast<unsigned char*>(OPENSSL_malloc(room));
    if (!data) {
        dc_log(1, "Memory allocation failure");
        return -1;
    }
    int count = static_cast<int>(pending);
    if (readBIOdata(bio, data, &count) != 0) {
        dc_log(3, "readBIOdata failed");
        OPENSSL_clear_free(data, room);
        return -1;
    }
    if (addNul)
        data[count] = '\0';
    *buffer = reinterpret_cast<char*>(data);
    *size = count;
    return 0;
}

int certToPEM(X509* cert, char** text, int* length)
{
    if (!cert) {
        dc_log(3, "certToPEM:No certificate");
        return -1;
    }
    return ToPem("certToPEM", [cert](BIO* bio) { return PEM_write_bio_X509(bio, cert); }, text, length);
}

int csrToPEM(X509_REQ* request, char** text, int* length)
{
    if (!request) {
        dc_log(3, "csrToPEM:No certificate request");
        return -1;
    }
    return ToPem("csrToPEM", [request](BIO* bio) { return PEM_write_bio_X509_REQ(bio, request); }, text, length);
}

int keyToPEM(EVP_PKEY* key, char** text, int* length)
{
    if (!key) {
        dc_log(3, "keyToPEM:No private key");
        return -1;
    }
    return ToPem(
        "keyToPEM",
        [key](BIO* bio) { return PEM_write_bio_PKCS8PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); },
        text, length);
}

int pemToCert(const char* text, int length, X509** cert)
{
    BIO* bio = TextBio("pemToCert", text, length);
    if (!bio || !cert) {
        BIO_free(bio);
        return -1;
    }
    X509* parsed = PEM_read_bio_X509(bio, nullptr, NoPassword, nullptr);
    BIO_free(bio);
    if (!parsed) {
        dc_log(3, "PEM_read_bio_X509 failed");
        logOpenSSLErrors(3);
        return -1;
    }
    *cert = parsed;
    return 0;
}

int pemToCSR(const char* text, int length, X509_REQ** request)
{
    BIO* bio = TextBio("pemToCSR", text, length);
    if (!bio || !request) {
        BIO_free(bio);
        return -1;
    }
    X509_REQ* parsed = PEM_read_bio_X509_REQ(bio, nullptr, NoPassword, nullptr);
    BIO_free(bio);
    if (!parsed) {
        dc_log(3, "PEM_read_bio_X509_REQ failed");
        logOpenSSLErrors(3);
        return -1;
    }
    *request = parsed;
    return 0;
}

int pemToKey(const char* text, int length, EVP_PKEY** key)
{
    BIO* bio = TextBio("pemToKey", text, length);
    if (!bio || !key) {
        BIO_free(bio);
        return -1;
    }
    EVP_PKEY* parsed = PEM_read_bio_PrivateKey(bio, nullptr, NoPassword, nullptr);
    BIO_free(bio);
    if (!parsed) {
        dc_log(3, "PEM_read_bio_PrivateKey failed");
        logOpenSSLErrors(5);
        return -1;
    }
    *key = parsed;
    return 0;
}
