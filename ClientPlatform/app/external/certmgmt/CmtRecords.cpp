#include "external/certmgmt/CmtRecords.h"

#include <openssl/evp.h>

const uint32_t kCmtCertTypes[] = {CMT_TYPE_ANY, CMT_TYPE_IKE, CMT_TYPE_SIP, CMT_TYPE_8021X};
const int kCmtCertTypeCount = static_cast<int>(sizeof kCmtCertTypes / sizeof kCmtCertTypes[0]);

const char* cmt_type_name(uint32_t type)
{
    switch (type) {
    case CMT_TYPE_ANY: return "ANY";
    case CMT_TYPE_IKE: return "IKE";
    case CMT_TYPE_SIP: return "SIP";
    case CMT_TYPE_8021X: return "8021X";
    default: return nullptr;
    }
}

CMT_MYCERT::~CMT_MYCERT()
{
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(chain, X509_free);
}

CMT_PENDREQ::~CMT_PENDREQ()
{
    EVP_PKEY_free(key);
}

bool cmt_keys_match(const EVP_PKEY* first, const EVP_PKEY* second)
{
    return first && second && EVP_PKEY_eq(first, second) == 1;
}

std::string cmt_oneline(const X509_NAME* name)
{
    char text[256] = {};
    if (name)
        X509_NAME_oneline(name, text, sizeof text);
    return text;
}
