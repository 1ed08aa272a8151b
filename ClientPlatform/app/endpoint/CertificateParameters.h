#pragma once
// Numbers of the configuration parameters that the security manager and the
// certificate settings read.
#include <cstdint>

namespace SecurityUtils {

enum eCertificateParameter : int32_t {
    PARAM_LANGUAGE_IN_USE = 155,
    PARAM_MY_CERT_WAIT = 394,
    PARAM_MY_CERT_RENEW = 395,
    PARAM_TRUST_CERTS = 396,
    PARAM_MY_CERT_URL = 399,
    PARAM_MY_CERT_CN = 400,
    PARAM_MY_CERT_DN = 401,
    PARAM_MY_CERT_KEY_LEN = 402,
    PARAM_MY_CERT_CA_IDENTIFIER = 403,
    PARAM_HTTP_PROXY = 404,
    PARAM_HTTP_EXCEPTION_DOMAINS = 405,
    PARAM_MAX_TRUST_CERTS = 406,
    PARAM_SCEP_PASSWORD = 407,
    PARAM_IDENTITY_CERT_TYPE = 704,
    PARAM_IDENTITY_CERT_PATH = 705,
    PARAM_IDENTITY_CERT_URL = 706,
    PARAM_IDENTITY_CERT_PASSWORD = 707,
};

} // namespace SecurityUtils
