#pragma once
// Test certificates written as PEM files into a test's folder: CAs of the
// test's own, certificates they sign for a common name and subjectAltName,
// self-signed ones, any of them expired or not yet valid, and PKCS#12 files.
// Keys (RSA, 2,048 bits, shared between test programs: TestKeys.h), requests
// and the certificates themselves are made by the certificate library; what
// it has no call for (signing with a CA, a chosen validity, the CA and name
// extensions, PKCS#12) is done here with OpenSSL.
//
//   TestCa::CFolder certs(dir.Path());
//   certs.Ca("ca", "TestCA");
//   certs.Leaf("server", {"server.test", "DNS:server.test,IP:127.0.0.1"}, "ca");
//   ASSERT_TRUE(certs.Ok()) << certs.Error();
//   ... certs.Path("server.pem"), certs.Path("server.key"), certs.Path("ca.pem")
#include "security/digcert/CertRequest.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/RsaKey.h"
#include "testing/TestKeys.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>
#include <utility>

namespace TestCa {

// What a certificate states besides its key: its common name, its
// subjectAltName in OpenSSL's text form ("DNS:a.test,IP:127.0.0.1,URI:sip:a.test";
// empty for none) and its validity in seconds from now (an expired
// certificate ends before 0, one that is not yet valid begins after it).
struct Subject {
    Subject(std::string commonName, std::string alternativeNames = "", long from = -3600, long to = 30L * 86400)
        : cn(std::move(commonName)), altNames(std::move(alternativeNames)), validFrom(from), validTo(to)
    {
    }
    std::string cn;
    std::string altNames;
    long validFrom;
    long validTo;
};

// The certificates of one folder, each named by its files: <name>.pem (the
// certificate) and <name>.key (its private key, unencrypted PKCS#8).
class CFolder {
public:
    explicit CFolder(std::string folder) : m_folder(std::move(folder)) {}
    CFolder(const CFolder&) = delete;
    CFolder& operator=(const CFolder&) = delete;

    // A CA certificate for the common name.
    bool Ca(const std::string& name, const std::string& cn) { return Make(name, Subject(cn), "", true); }
    // A certificate for the subject, signed by the CA made before as `ca`.
    bool Leaf(const std::string& name, const Subject& subject, const std::string& ca)
    {
        return Make(name, subject, ca, false);
    }
    // A self-signed certificate for the subject, not a CA.
    bool SelfSigned(const std::string& name, const Subject& subject) { return Make(name, subject, "", false); }
    // <name>.p12: the key and certificate made as `name`, under the password.
    bool Pkcs12(const std::string& name, const std::string& password)
    {
        auto made = m_made.find(name);
        if (made == m_made.end())
            return Fail(name + ".p12: no certificate of that name");
        std::unique_ptr<PKCS12, decltype(&PKCS12_free)> file(
            PKCS12_create(password.c_str(), name.c_str(), made->second.key.get(), made->second.cert.get(), nullptr, 0,
                          0, 0, 0, 0),
            PKCS12_free);
        unsigned char* der = nullptr;
        const int length = file ? i2d_PKCS12(file.get(), &der) : -1;
        const bool written = length > 0 && Write(name + ".p12", reinterpret_cast<const char*>(der), length);
        OPENSSL_free(der);
        return written || Fail(name + ".p12 could not be made");
    }

    // A file of the folder.
    std::string Path(const std::string& file) const { return m_folder + "/" + file; }
    // True while every certificate asked for was made; else the first
    // failure.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertFree {
        void operator()(X509* cert) const { X509_free(cert); }
    };
    struct RequestFree {
        void operator()(X509_REQ* request) const { X509_REQ_free(request); }
    };
    struct Made {
        std::unique_ptr<EVP_PKEY, KeyFree> key;
        std::unique_ptr<X509, CertFree> cert;
    };

    bool Make(const std::string& name, const Subject& subject, const std::string& ca, bool isCa)
    {
        const Made* issuer = nullptr;
        if (!ca.empty()) {
            auto found = m_made.find(ca);
            if (found == m_made.end())
                return Fail(name + ": no CA named " + ca);
            issuer = &found->second;
        }
        Made made;
        made.key.reset(TestKeys::Next());
        if (!made.key)
            return Fail(name + ": the certificate library made no key");
        std::unique_ptr<X509_REQ, RequestFree> request;
        X509_REQ* madeRequest = nullptr;
        const char* keyUsage = isCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment";
        if (createCSR(made.key.get(), SubjectText(subject.cn).c_str(), nullptr, EVP_sha256(), keyUsage, nullptr,
                      &madeRequest) != 0)
            return Fail(name + ": the certificate library made no request");
        request.reset(madeRequest);
        // The library's self-signed certificate of the request is the
        // start: its names, key and serial number stay.
        X509* cert = nullptr;
        if (createSelfSignedCert(request.get(), NewSerial().c_str(), made.key.get(), EVP_sha256(), &cert) != 0)
            return Fail(name + ": the certificate library made no certificate");
        made.cert.reset(cert);
        X509* signer = issuer ? issuer->cert.get() : cert;
        EVP_PKEY* signerKey = issuer ? issuer->key.get() : made.key.get();
        if (!Certify(cert, request.get(), signer, subject, isCa) || X509_sign(cert, signerKey, EVP_sha256()) <= 0)
            return Fail(name + ": the certificate could not be completed");
        char* certText = nullptr;
        char* keyText = nullptr;
        int certLength = 0;
        int keyLength = 0;
        const bool converted =
            certToPEM(cert, &certText, &certLength) == 0 && keyToPEM(made.key.get(), &keyText, &keyLength) == 0;
        const bool written =
            converted && Write(name + ".pem", certText, certLength) && Write(name + ".key", keyText, keyLength);
        OPENSSL_free(certText);
        if (keyText)
            OPENSSL_clear_free(keyText, static_cast<size_t>(keyLength));
        if (!written)
            return Fail(name + ": the PEM files could not be written");
        m_made[name] = std::move(made);
        return true;
    }

    // The library's subject text: "/CN=" and the name, its "/" and "\"
    // made literal.
    static std::string SubjectText(const std::string& cn)
    {
        std::string text = "/CN=";
        for (char c : cn) {
            if (c == '/' || c == '\\')
                text += '\\';
            text += c;
        }
        return text;
    }

    // A random positive serial number in hexadecimal.
    static std::string NewSerial()
    {
        unsigned char bytes[8];
        RAND_bytes(bytes, sizeof bytes);
        bytes[0] = static_cast<unsigned char>((bytes[0] & 0x7f) | 0x10);
        std::string hex;
        char digits[3];
        for (unsigned char b : bytes) {
            snprintf(digits, sizeof digits, "%02X", b);
            hex += digits;
        }
        return hex;
    }

    // The issuer, the validity and the extensions: those the request asks
    // for (key usage), the CA flag, the subject's alternative names and the
    // key identifiers that link a certificate to its issuer's.
    static bool Certify(X509* cert, X509_REQ* request, X509* issuer, const Subject& subject, bool isCa)
    {
        if (X509_set_issuer_name(cert, X509_get_subject_name(issuer)) != 1 ||
            !X509_gmtime_adj(X509_getm_notBefore(cert), subject.validFrom) ||
            !X509_gmtime_adj(X509_getm_notAfter(cert), subject.validTo))
            return false;
        STACK_OF(X509_EXTENSION)* requested = X509_REQ_get_extensions(request);
        bool done = true;
        for (int i = 0; done && i < sk_X509_EXTENSION_num(requested); ++i)
            done = X509_add_ext(cert, sk_X509_EXTENSION_value(requested, i), -1) == 1;
        sk_X509_EXTENSION_pop_free(requested, X509_EXTENSION_free);
        X509V3_CTX context;
        X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
        const auto add = [&](int nid, const std::string& value) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
            done = done && extension && X509_add_ext(cert, extension, -1) == 1;
            X509_EXTENSION_free(extension);
        };
        add(NID_basic_constraints, isCa ? "critical,CA:TRUE" : "CA:FALSE");
        if (!subject.altNames.empty())
            add(NID_subject_alt_name, subject.altNames);
        add(NID_subject_key_identifier, "hash");
        if (issuer != cert)
            add(NID_authority_key_identifier, "keyid:always");
        return done;
    }

    bool Write(const std::string& file, const char* data, int length)
    {
        std::ofstream out(Path(file), std::ios::binary | std::ios::trunc);
        out.write(data, length);
        return static_cast<bool>(out.flush());
    }

    bool Fail(const std::string& what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    std::string m_folder;
    std::map<std::string, Made> m_made;
    std::string m_error;
};

} // namespace TestCa
