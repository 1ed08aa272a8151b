/*
 * Builds an enrolment result that owns all its texts, and frees it again. The key and the request
 * become PEM texts first, then the record is allocated and the certificate text copied. A failure
 * on the way releases what was made before it, so the caller gets a whole record or null.
 */
#include "security/digcert/EnrollResult.h"

#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"

#include <cstring>
#include <openssl/crypto.h>

namespace {

void FreeKeyText(char* text)
{
    // The wipe covers strlen bytes, so the text must still have its NUL at the end.
    if (text)
        OPENSSL_clear_free(text, strlen(text));
}

} // namespace

DC_ENROLL_RESULT* s_newEnrollResult(const char* cert, EVP_PKEY* key, X509_REQ* request)
{
    char* keyText = nullptr;
    char* requestText = nullptr;
    char* certText = nullptr;
    int length = 0;
    if (key && keyToPEM(key, &keyText, &length) != 0) {
        dc_log(3, "s_newEnrollResult:Unable to extract private key");
        return nullptr;
    }
    if (request && csrToPEM(request, &requestText, &length) != 0) {
        dc_log(3, "s_newEnrollResult:Unable to extract certificate request");
        FreeKeyText(keyText);
        return nullptr;
    }
    auto* result = static_cast<DC_ENROLL_RESULT*>(OPENSSL_zalloc(sizeof(DC_ENROLL_RESULT)));
    if (cert)
        certText = OPENSSL_strdup(cert);
    // A certificate that was not given is no failure. OPENSSL_free accepts null, so the texts that
    // were never made need no test.
    if (!result || (cert && !certText)) {
        dc_log(1, "newEnrollResult:Memory allocation failure");
        FreeKeyText(keyText);
        OPENSSL_free(requestText);
        OPENSSL_free(certText);
        OPENSSL_free(result);
        return nullptr;
    }
    result->cert = certText;
    result->privateKey = keyText;
    result->certRequest = requestText;
    return result;
}

void freeEnrollResult(DC_ENROLL_RESULT** result)
{
    if (!result || !*result)
        return;
    OPENSSL_free((*result)->cert);
    FreeKeyText((*result)->privateKey);
    OPENSSL_free((*result)->certRequest);
    OPENSSL_free(*result);
    *result = nullptr;
}
