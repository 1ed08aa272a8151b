/*
 * Builds the request of a SCEP exchange and checks its reply, with ScepTransaction as the state
 * both sides share. buildPkiMessage draws a nonce, then encodes, envelopes, signs and
 * Base64-encodes the request into payload. decodeCertRep takes the DER reply, verifies the
 * signature, compares transaction id and nonce with the ones stored by the request side, and on
 * SUCCESS decrypts the content in place. The SCEP attributes must be registered beforehand, since
 * signing and checking both find them by NID. The helpers return 0 or -1 and log the cause.
 */
#include "security/digcert/ScepTransaction.h"

#include "security/digcert/DcLog.h"
#include "security/digcert/PemConvert.h"
#include "security/digcert/Pkcs7Certs.h"
#include "security/digcert/ScepAttributes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <openssl/pkcs7.h>
#include <openssl/rand.h>
#include <string>

namespace {

struct Pkcs7Free { void operator()(PKCS7* p) const { PKCS7_free(p); } };
// Frees a whole chain, as PKCS7_dataInit returns digest filters stacked on a content BIO.
struct BioFree { void operator()(BIO* p) const { BIO_free_all(p); } };
// Frees the stack but not its certificates, which still belong to the transaction.
struct CertStackFree { void operator()(STACK_OF(X509) * p) const { sk_X509_free(p); } };
struct OpensslFree { void operator()(unsigned char* p) const { OPENSSL_free(p); } };
using Pkcs7 = std::unique_ptr<PKCS7, Pkcs7Free>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bytes = std::unique_ptr<unsigned char, OpensslFree>;

// The inner request: the DER certificate request or IssuerAndSubject.
int EncodeInnerRequest(ScepTransaction& t, Bytes& der, int& length)
{
    // A null pointer makes the i2d functions allocate the buffer themselves, to be freed with
    // OPENSSL_free.
    unsigned char* out = nullptr;
    if (t.operation == SCEP_PKCSREQ) {
        length = i2d_X509_REQ(t.request, &out);
        if (length <= 0) {
            dc_log(1, "Unable to encode PKCSREQ request");
            return -1;
        }
    } else if (t.operation == SCEP_GETCERTINITIAL) {
        // Polling needs buildIssuerAndSubject to have succeeded first.
        if (!t.issuerAndSubject) {
            dc_log(1, "Unable to encode GETCERTINIT request");
            return -1;
        }
        length = t.issuerAndSubjectLength;
        // A copy, because der frees what it holds while the transaction keeps its own buffer for
        // later polls.
        out = static_cast<unsigned char*>(OPENSSL_memdup(t.issuerAndSubject, static_cast<size_t>(length)));
        if (!out) {
            dc_log(1, "Memory allocation failure");
            return -1;
        }
    } else {
        dc_log(1, "Unknown operation %u", t.operation);
        return -1;
    }
    der.reset(out);
    return 0;
}

// The inner request enveloped for the CA (or its encryption certificate).
int Envelope(ScepTransaction& t, const Bytes& inner, int innerLength, Bytes& der, int& length)
{
    std::unique_ptr<STACK_OF(X509), CertStackFree> recipients(sk_X509_new_null());
    // The BIO reads straight from inner without copying it, so inner has to outlive the
    // encryption.
    Bio in(BIO_new_mem_buf(inner.get(), innerLength));
    if (!recipients || !in ||
        !sk_X509_push(recipients.get(), t.caEncryptionCert ? t.caEncryptionCert : t.caCert)) {
        dc_log(1, "Memory allocation failure");
        return -1;
    }
    // PKCS7_BINARY turns off the text conversion of line ends, which would alter 0x0A bytes inside
    // the DER.
    Pkcs7 enveloped(PKCS7_encrypt(recipients.get(), in.get(), t.cipher, PKCS7_BINARY));
    unsigned char* out = nullptr;
    if (!enveloped || (length = i2d_PKCS7(enveloped.get(), &out)) <= 0) {
        dc_log(1, "Unable to encrypt request data");
        logOpenSSLErrors(3);
        return -1;
    }
    der.reset(out);
    return 0;
}

// Adds one signed attribute of type PrintableString. Once PKCS7_add_signed_attribute succeeds the
// signer info owns the value, so it is freed here only on the failure paths.
bool AddPrintable(PKCS7_SIGNER_INFO* si, ScepAttribute attribute, const char* text)
{
    ASN1_PRINTABLESTRING* value = ASN1_PRINTABLESTRING_new();
    // Length -1 means up to the NUL, so the text must be terminated.
    if (!value || !ASN1_STRING_set(value, text, -1)) {
        ASN1_PRINTABLESTRING_free(value);
        dc_log(1, "Unable to set signed attributes");
        return false;
    }
    if (!PKCS7_add_signed_attribute(si, scepAttributeNid(attribute), V_ASN1_PRINTABLESTRING, value)) {
        ASN1_PRINTABLESTRING_free(value);
        dc_log(1, "Unable to add signed attributes");
        return false;
    }
    return true;
}

// The counterpart of AddPrintable for binary values, with the same ownership. The length is
// explicit because a random nonce may contain zero bytes.
bool AddOctets(PKCS7_SIGNER_INFO* si, ScepAttribute attribute, const unsigned char* bytes, int length)
{
    ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
    if (!value || !ASN1_OCTET_STRING_set(value, bytes, length)) {
        ASN1_OCTET_STRING_free(value);
        dc_log(1, "Unable to set signed attributes");
        return false;
    }
    if (!PKCS7_add_signed_attribute(si, scepAttributeNid(attribute), V_ASN1_OCTET_STRING, value)) {
        ASN1_OCTET_STRING_free(value);
        dc_log(1, "Unable to add signed attributes");
        return false;
    }
    return true;
}

// The signed message around the enveloped request, as DER.
int Sign(ScepTransaction& t, const Bytes& enveloped, int envelopedLength, Bytes& der, int& length)
{
    Pkcs7 p7(PKCS7_new());
    if (!p7 || !PKCS7_set_type(p7.get(), NID_pkcs7_signed)) {
        dc_log(1, "Error setting PKCS#7 type");
        return -1;
    }
    // This only prepares the signer; the signature itself is made by PKCS7_dataFinal. Signed
    // attributes therefore have to be added between the two calls, or the signature will not cover
    // them.
    PKCS7_SIGNER_INFO* si = PKCS7_add_signature(p7.get(), t.signerCert, t.privateKey, t.digest);
    if (!si) {
        dc_log(1, "Unable to add signature to PKCS#7");
        logOpenSSLErrors(3);
        return -1;
    }
    // The signer certificate travels in the message, so that the receiver has the public key to
    // check the signature with.
    if (!PKCS7_add_certificate(p7.get(), t.signerCert)) {
        dc_log(1, "Unable to add signer certificate to PKCS#7");
        return -1;
    }
    char messageType[16];
    // SCEP carries the message type as decimal text: operation 19 becomes "19".
    snprintf(messageType, sizeof messageType, "%u", t.operation);
    if (!AddPrintable(si, SCEP_ATTR_TRANS_ID, t.transId) || !AddPrintable(si, SCEP_ATTR_MESSAGE_TYPE, messageType) ||
        !AddOctets(si, SCEP_ATTR_SENDER_NONCE, t.senderNonce, t.senderNonceLength))
        return -1;
    // The null type stands for PKCS#7 data, which agrees with the content created by the second
    // call.
    if (!PKCS7_add_attrib_content_type(si, nullptr) || !PKCS7_content_new(p7.get(), NID_pkcs7_data)) {
        dc_log(1, "Unable to add signed attributes");
        return -1;
    }
    // Bytes written to this BIO are digested and collected as the content in one go.
    Bio data(PKCS7_dataInit(p7.get(), nullptr));
    // The flush pushes the last bytes through the filters before the digest is taken.
    if (!data || BIO_write(data.get(), enveloped.get(), envelopedLength) != envelopedLength ||
        BIO_flush(data.get()) <= 0) {
        dc_log(1, "Unable to write PKCS7 data to BIO");
        return -1;
    }
    // Adds the digest of the content to the signed attributes, signs them, and stores the content
    // in the message.
    if (!PKCS7_dataFinal(p7.get(), data.get())) {
        dc_log(1, "Unable to finalize outer PKCS7");
        logOpenSSLErrors(3);
        return -1;
    }
    unsigned char* out = nullptr;
    if ((length = i2d_PKCS7(p7.get(), &out)) <= 0) {
        dc_log(1, "Encode failure in PKCS#7");
        return -1;
    }
    der.reset(out);
    return 0;
}

// Base64 with a line feed after every 64 characters and at the end.
int ToBase64Lines(const Bytes& der, int length, char** text, int* textLength)
{
    // Room for 100 bytes is 100 / 48 * 65 + 72 = 202. The output is two full lines of 65, then 8
    // characters and a line feed for the last 4 bytes, 139 in all, plus the NUL.
    EVP_ENCODE_CTX* context = EVP_ENCODE_CTX_new();
    // 65 characters per 48 bytes, a last line, a NUL.
    size_t room = static_cast<size_t>(length) / 48 * 65 + 72;
    char* out = static_cast<char*>(OPENSSL_malloc(room));
    int written = 0;
    int last = 0;
    if (!context || !out) {
        EVP_ENCODE_CTX_free(context);
        OPENSSL_free(out);
        dc_log(1, "Unable to extract request payload");
        return -1;
    }
    EVP_EncodeInit(context);
    if (EVP_EncodeUpdate(context, reinterpret_cast<unsigned char*>(out), &written, der.get(), length) != 1) {
        EVP_ENCODE_CTX_free(context);
        OPENSSL_free(out);
        dc_log(1, "Unable to extract request payload");
        return -1;
    }
    // Writes the bytes that did not fill a line, so its output has to follow directly on what
    // EVP_EncodeUpdate wrote.
    EVP_EncodeFinal(context, reinterpret_cast<unsigned char*>(out) + written, &last);
    EVP_ENCODE_CTX_free(context);
    // The terminator is not counted in the length handed back.
    out[written + last] = '\0';
    *text = out;
    *textLength = written + last;
    return 0;
}

// A PrintableString attribute as text; false when absent or of another type.
bool PrintableAttribute(PKCS7_SIGNER_INFO* si, ScepAttribute attribute, std::string& text)
{
    // The value stays owned by the signer info, hence the copy into text and no free.
    ASN1_TYPE* value = PKCS7_get_signed_attribute(si, scepAttributeNid(attribute));
    if (!value || value->type != V_ASN1_PRINTABLESTRING)
        return false;
    const ASN1_STRING* string = value->value.printablestring;
    // Copied by length, so a NUL inside the attribute is kept and makes a later comparison with a
    // C string fail instead of cutting the text short.
    text.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(string)),
                static_cast<size_t>(ASN1_STRING_length(string)));
    return true;
}

// A decimal PrintableString attribute; false when absent or not a number.
bool NumberAttribute(PKCS7_SIGNER_INFO* si, ScepAttribute attribute, int& number)
{
    std::string text;
    // Nine digits at most keep the value within a 32-bit int (999999999), where atoi is well
    // defined. Signs and blanks are refused, so "-1" and " 3" fail, while "03" is read as 3.
    if (!PrintableAttribute(si, attribute, text) || text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = atoi(text.c_str());
    return true;
}

// Every byte of the signed message's content, read through the digest
// streams that the signature check needs.
void ReadContent(BIO* data, std::string& content)
{
    char chunk[4096];
    int n;
    while ((n = BIO_read(data, chunk, sizeof chunk)) > 0)
        content.append(chunk, static_cast<size_t>(n));
}

// The checks of the signed attributes, in order.
int CheckAttributes(ScepTransaction& t, PKCS7_SIGNER_INFO* si, bool emptyContent)
{
    // Called after the signature has been verified, so the values read here are the ones the
    // signer vouched for.
    STACK_OF(X509_ATTRIBUTE)* attributes = PKCS7_get_signed_attributes(si);
    if (!attributes || sk_X509_ATTRIBUTE_num(attributes) == 0) {
        dc_log(1, "No attributes found");
        return -1;
    }
    std::string transId;
    if (!PrintableAttribute(si, SCEP_ATTR_TRANS_ID, transId)) {
        dc_log(1, "Unable to find transaction ID");
        return -1;
    }
    // Ties the reply to this transaction; a correctly signed reply to another one stops here.
    if (transId != t.transId) {
        dc_log(1, "Transaction ID does not match");
        return -1;
    }
    int messageType = 0;
    if (!NumberAttribute(si, SCEP_ATTR_MESSAGE_TYPE, messageType)) {
        dc_log(1, "Unable to find message type");
        return -1;
    }
    if (messageType != SCEP_CERTREP) {
        dc_log(1, "Wrong message type - %d", messageType);
        return -1;
    }
    // The recipientNonce of a reply must echo the senderNonce of the request, although the log
    // text below speaks of senderNonce.
    ASN1_TYPE* nonce = PKCS7_get_signed_attribute(si, scepAttributeNid(SCEP_ATTR_RECIPIENT_NONCE));
    if (!nonce || nonce->type != V_ASN1_OCTET_STRING) {
        dc_log(1, "Unable to find senderNonce");
        return -1;
    }
    // The length is compared first, so memcmp never reads past a shorter nonce.
    if (ASN1_STRING_length(nonce->value.octet_string) != t.senderNonceLength ||
        memcmp(ASN1_STRING_get0_data(nonce->value.octet_string), t.senderNonce,
               static_cast<size_t>(t.senderNonceLength)) != 0) {
        dc_log(1, "Nonce mismatch");
        return -1;
    }
    int status = -1;
    if (!NumberAttribute(si, SCEP_ATTR_PKI_STATUS, status)) {
        dc_log(1, "Unable to retrieve PKI status");
        return -1;
    }
    // A FAILURE, like a PENDING, carries no content by the protocol: only
    // SUCCESS needs one.
    if (emptyContent && status == SCEP_STATUS_SUCCESS) {
        dc_log(1, "Zero length payload in PKCS#7 and pki_status != PENDING");
        return -1;
    }
    // Stored before the value is judged, so after a -1 from the checks below pkiStatus can already
    // hold the status of the refused reply.
    t.pkiStatus = status;
    if (status == SCEP_STATUS_FAILURE) {
        int failInfo = -1;
        if (!NumberAttribute(si, SCEP_ATTR_FAIL_INFO, failInfo)) {
            dc_log(3, "Unable to find PKI fail information");
            return -1;
        }
        // An unknown code, such as 7, is logged but still kept in failInfo and does not make the
        // reply invalid; a missing one does.
        if (!scepFailInfoText(failInfo))
            dc_log(3, "Unknown PKI fail information");
        t.failInfo = failInfo;
    } else if (status != SCEP_STATUS_SUCCESS && status != SCEP_STATUS_PENDING) {
        dc_log(1, "Unable to find message type");
        return -1;
    }
    return 0;
}

// The enveloped content of a SUCCESS reply, decrypted for the signer.
int Decrypt(ScepTransaction& t, const std::string& content)
{
    // d2i_PKCS7 advances the pointer it is given, so it works on a local one.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(content.data());
    Pkcs7 enveloped(d2i_PKCS7(nullptr, &p, static_cast<long>(content.size())));
    if (!enveloped || !PKCS7_type_is_enveloped(enveloped.get())) {
        dc_log(1, "Unable to decode PKCS#7 reply");
        return -1;
    }
    Bio out(BIO_new(BIO_s_mem()));
    // The certificate selects the matching recipient entry and the key opens it, so this must be
    // the pair the request was signed with.
    if (!out || PKCS7_decrypt(enveloped.get(), t.privateKey, t.signerCert, out.get(), 0) != 1) {
        dc_log(1, "Unable to decrypt innert PKCS#7 data");
        logOpenSSLErrors(3);
        return -1;
    }
    char* decrypted = nullptr;
    int length = 0;
    if (readBIOAlloc(out.get(), 0, &decrypted, &length) != 0) {
        dc_log(1, "Unable to extract decrypted data");
        return -1;
    }
    // The old reply is released only now, after decryption succeeded, so a failure leaves the
    // signed message in place. The new buffer is later released with OPENSSL_free as well.
    OPENSSL_free(t.reply);
    t.reply = reinterpret_cast<unsigned char*>(decrypted);
    t.replyLength = length;
    return 0;
}

} // namespace

// The transaction owns all its pointers except digest, which is not freed. The free functions
// accept null, so a partly filled transaction can be destroyed too.
ScepTransaction::~ScepTransaction()
{
    dropExchange();
    EVP_CIPHER_free(cipher);
    X509_free(caCert);
    X509_free(caEncryptionCert);
    X509_free(signerCert);
    EVP_PKEY_free(privateKey);
    X509_REQ_free(request);
    OPENSSL_free(issuerAndSubject);
}

// Resetting the pointers makes a second call, or the destructor after it, harmless. Transaction
// id, nonce, status and keys are kept for the next request.
void ScepTransaction::dropExchange()
{
    OPENSSL_free(payload);
    OPENSSL_free(reply);
    payload = nullptr;
    reply = nullptr;
    payloadLength = 0;
    replyLength = 0;
}

int buildIssuerAndSubject(ScepTransaction& t)
{
    if (!t.caCert || !t.request) {
        dc_log(1, "CA Cert and CSR must be populated for creating IAS");
        return -1;
    }
    OPENSSL_free(t.issuerAndSubject);
    // Cleared before encoding, so that a failure cannot leave the freed pointer for the destructor
    // or the next poll.
    t.issuerAndSubject = nullptr;
    return encodeIssuerAndSubject(X509_get_issuer_name(t.caCert), X509_REQ_get_subject_name(t.request),
                                  &t.issuerAndSubject, &t.issuerAndSubjectLength);
}

int buildPkiMessage(ScepTransaction& t)
{
    t.senderNonceLength = sizeof t.senderNonce;
    // Each message gets a fresh nonce, and decodeCertRep accepts only the newest: a late reply to
    // an earlier poll fails with a nonce mismatch.
    if (RAND_bytes(t.senderNonce, t.senderNonceLength) != 1) {
        dc_log(1, "Unable to create sender nonce");
        return -1;
    }
    Bytes inner, enveloped, signedMessage;
    int innerLength = 0, envelopedLength = 0, signedLength = 0;
    if (EncodeInnerRequest(t, inner, innerLength) != 0 ||
        Envelope(t, inner, innerLength, enveloped, envelopedLength) != 0 ||
        Sign(t, enveloped, envelopedLength, signedMessage, signedLength) != 0)
        return -1;
    // Up to here a failure leaves the previous payload untouched, though its nonce has already
    // been replaced. Clearing the pointer matters because ToBase64Lines sets it on success only.
    OPENSSL_free(t.payload);
    t.payload = nullptr;
    return ToBase64Lines(signedMessage, signedLength, &t.payload, &t.payloadLength);
}

int decodeCertRep(ScepTransaction& t)
{
    const unsigned char* p = t.reply;
    Pkcs7 reply(d2i_PKCS7(nullptr, &p, t.replyLength));
    if (!reply) {
        dc_log(1, "Unable to decode PKCS#7 reply");
        return -1;
    }
    if (!PKCS7_type_is_signed(reply.get())) {
        dc_log(1, "PKCS#7 reply is not signed");
        return -1;
    }
    // With no BIO passed in, the content embedded in the message is read.
    Bio data(PKCS7_dataInit(reply.get(), nullptr));
    std::string content;
    if (!data) {
        dc_log(1, "Unable to read PKCS#7 reply content");
        logOpenSSLErrors(3);
        return -1;
    }
    // Reading must come before PKCS7_signatureVerify, which takes the content digest from the
    // filters this data has passed through.
    ReadContent(data.get(), content);
    if (content.empty())
        dc_log(5, "Zero length payload in PKCS#7");
    STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(reply.get());
    if (!signers || sk_PKCS7_SIGNER_INFO_num(signers) == 0) {
        dc_log(1, "Unable to get signer info");
        return -1;
    }
    // Only the first signer is considered. It belongs to reply and is not freed separately.
    PKCS7_SIGNER_INFO* si = sk_PKCS7_SIGNER_INFO_value(signers, 0);
    if (!si) {
        dc_log(1, "Unable to get signer info value");
        return -1;
    }
    // The signature is checked with caCert's key and not with a certificate carried in the reply,
    // so caCert must be the one the reply is signed with. Errors can be negative, hence the
    // comparison with <= 0.
    if (PKCS7_signatureVerify(data.get(), reply.get(), si, t.caCert) <= 0) {
        dc_log(1, "Error verifying signature");
        logOpenSSLErrors(3);
        return -1;
    }
    if (CheckAttributes(t, si, content.empty()) != 0)
        return -1;
    // PENDING and FAILURE also return 0: the result says that the reply is valid, and pkiStatus
    // says what it means. Their t.reply stays the signed message.
    if (t.pkiStatus != SCEP_STATUS_SUCCESS)
        return 0;
    // Afterwards t.reply no longer holds the CertRep, so this function cannot be repeated on the
    // same reply.
    return Decrypt(t, content);
}
