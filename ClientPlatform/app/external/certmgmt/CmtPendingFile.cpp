/*
 * Saves the pending requests as text and loads them again. Storing encrypts each private key,
 * gathers all blocks in memory and only then replaces the file, so a failure halfway leaves the
 * old file as it was. Loading passes one CCmtLineReader in turn to NextKeyBlock and
 * get_pendreq_values, which share its position: first the key block, then its value lines up to
 * the empty line. The pending list must have been initialized before loading, since lstAdd_pendreq
 * refuses entries otherwise.
 */
#include "external/certmgmt/CmtPendingFile.h"

#include "core/base/TextConversion.h"
#include "external/certmgmt/CmtPaths.h"
#include "external/certmgmt/CmtPendingList.h"
#include "external/certmgmt/CmtStationData.h"
#include "manager/config/ConfigurationManager.h"
#include "security/digcert/DcLog.h"

#include <cstring>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// No key here is the beginning of another, which the prefix comparison in get_pendreq_values
// relies on. retrieve_pendreqs handles "SEAL" in its final else, so a new key needs a branch of
// its own there.
const char* const kKeys[] = {"URL", "PROXY", "SUBJECT", "TYPE", "RENEW", "CA_ID", "SEAL"};

// Gives OpenSSL the passphrase from memory, in place of its default prompt on the terminal. The
// copy is cut at the buffer size and has no terminator; the returned length tells how much is
// valid.
int PassphraseCallback(char* buffer, int size, int, void* data)
{
    const char* passphrase = static_cast<const char*>(data);
    if (!passphrase || !*passphrase)
        return 0;
    const int length = static_cast<int>(strnlen(passphrase, static_cast<size_t>(size)));
    memcpy(buffer, passphrase, static_cast<size_t>(length));
    return length;
}

void Wipe(std::string& text)
{
    // Clearing alone would leave the characters in memory, and a plain memset before it could be
    // optimized away.
    OPENSSL_cleanse(&text[0], text.size());
    text.clear();
}

// The key as an encrypted PEM block; the sealed passphrase goes to `seal`
// when no password is given. False when the key cannot be protected.
bool EncryptedKeyBlock(EVP_PKEY* key, const char* password, std::string& block, std::string& seal)
{
    std::string passphrase;
    const EVP_CIPHER* cipher = EVP_des_ede3_cbc();
    if (password && *password) {
        passphrase = password;
    } else {
        // The 24 random bytes become 48 hex digits, for example 0xa7 becomes "a7". Raw bytes could
        // contain a zero, which would cut the passphrase short where it is passed as a C string.
        unsigned char random[24];
        if (RAND_bytes(random, sizeof random) != 1)
            return false;
        static const char kHex[] = "0123456789abcdef";
        for (unsigned char byte : random) {
            passphrase += kHex[byte >> 4];
            passphrase += kHex[byte & 15];
        }
        OPENSSL_cleanse(random, sizeof random);
        Utils::CStringW sealed = Utils::NarrowToWide(passphrase.c_str());
        // The call replaces the text in place, so afterwards it holds the sealed form. An empty
        // result counts as failure, because DecodeKey takes an empty seal to mean that the
        // password was used.
        if (!Config::CConfigurationManager::EncryptStringByMSCApi(sealed) || sealed.IsEmpty()) {
            Wipe(passphrase);
            return false;
        }
        seal = Utils::WideToNarrow(sealed).GetString();
        cipher = EVP_aes_256_cbc();
    }
    BIO* bio = BIO_new(BIO_s_mem());
    // With no callback, OpenSSL takes the last argument as a zero-terminated passphrase. The
    // cipher is recorded in the block, so DecodeKey need not know which of the two was used.
    const bool written = bio && PEM_write_bio_PKCS8PrivateKey(bio, key, cipher, nullptr, 0, nullptr,
                                                              const_cast<char*>(passphrase.c_str())) == 1;
    Wipe(passphrase);
    if (written) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        // The data belongs to the BIO and has to be copied before BIO_free.
        block.assign(data, static_cast<size_t>(length));
    }
    BIO_free(bio);
    return written;
}

EVP_PKEY* DecodeKey(const std::string& block, const std::string& seal)
{
    std::string passphrase;
    // The seal decides, not the present password: a sealed block can still be opened after a
    // password has been set. A block without a seal needs the password it was written under.
    if (!seal.empty()) {
        Utils::CStringW opened = Utils::NarrowToWide(seal.c_str());
        if (!Config::CConfigurationManager::DecryptStringByMSCApi(opened))
            return nullptr;
        passphrase = Utils::WideToNarrow(opened).GetString();
    } else if (const char* password = cmt_get_MyCertPassword()) {
        passphrase = password;
    }
    BIO* bio = BIO_new_mem_buf(block.data(), static_cast<int>(block.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, PassphraseCallback, &passphrase[0]) : nullptr;
    BIO_free(bio);
    Wipe(passphrase);
    return key;
}

void AddLine(std::string& text, const char* key, const std::string& value)
{
    // get_pendreq_values skips lines without a value, so a missing line and an empty value load
    // alike.
    if (!value.empty())
        text += std::string(key) + "=" + value + "\n";
}

// The next PEM block of the reader; false when there is none.
bool NextKeyBlock(CCmtLineReader& reader, std::string& block)
{
    std::string line;
    // Everything before the next BEGIN line is passed over, including spare empty lines. A block
    // with no END line gives false, which ends the loading.
    while (reader.Next(line))
        if (line.compare(0, 11, "-----BEGIN ") == 0) {
            block = line + "\n";
            while (reader.Next(line)) {
                block += line + "\n";
                if (line.compare(0, 9, "-----END ") == 0)
                    return true;
            }
            return false;
        }
    return false;
}

} // namespace

// For "ab\r\ncd" the first call gives "ab" and moves to 4; the second finds no LF, gives "cd" and
// moves to 7, past the size of 6, so the third gives false. A final LF adds no extra empty line.
bool CCmtLineReader::Next(std::string& line)
{
    if (m_at >= m_text.size())
        return false;
    size_t end = m_text.find('\n', m_at);
    if (end == std::string::npos)
        end = m_text.size();
    line = m_text.substr(m_at, end - m_at);
    m_at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return true;
}

int get_pendreq_values(CCmtLineReader& reader, const char* const* keys, size_t keyCount, std::string& key,
                       std::string& value)
{
    std::string line;
    while (reader.Next(line) && !line.empty()) {
        for (size_t i = 0; i < keyCount; ++i) {
            const size_t length = strlen(keys[i]);
            if (line.compare(0, length, keys[i]) != 0)
                continue;
            size_t at = length;
            at = line.find_first_not_of(" \t", at);
            // Only the first "=" is dropped, so "SUBJECT=CN=ws1" gives "CN=ws1". For "TYPE = 3"
            // the position goes from 4 to the "=" at 5 and on to the value at 7.
            if (at != std::string::npos && line[at] == '=')
                at = line.find_first_not_of(" \t", at + 1);
            if (at == std::string::npos)
                break;
            key = keys[i];
            value = line.substr(at);
            return 0;
        }
    }
    return -1;
}

int store_pendreqs()
{
    std::string path;
    if (cmt_file_path(CMT_PENDING_FILE, path) != 0)
        return -1;
    const int count = lstCount_pendreqs();
    if (count == 0) {
        unlink(path.c_str());
        dc_log(3, "store_pendreqs:Pending requests list empty");
        return 0;
    }
    const char* password = cmt_get_MyCertPassword();
    std::string text;
    for (int i = 0; i < count; ++i) {
        const CMT_PENDREQ* request = lstGet_pendreq(i);
        // Null is possible when the list has become shorter since the count was taken.
        if (!request) {
            dc_log(1, "store_pendreqs:Unable to find %dth object in pendingrequests list", i);
            Wipe(text);
            return -1;
        }
        std::string block;
        std::string seal;
        if (!EncryptedKeyBlock(request->key, password, block, seal)) {
            dc_log(1, "store_pendreqs:Unable to write private key topending requests file");
            Wipe(text);
            return -1;
        }
        text += block;
        AddLine(text, "SEAL", seal);
        AddLine(text, "URL", request->url);
        AddLine(text, "PROXY", request->proxy);
        AddLine(text, "SUBJECT", request->subject);
        AddLine(text, "TYPE", std::to_string(request->type));
        AddLine(text, "RENEW", std::to_string(request->renew));
        // With a CA identifier the block ends in two empty lines. The first ends the values, and
        // NextKeyBlock skips the second.
        if (!request->caId.empty())
            text += "CA_ID=" + request->caId + "\n\n";
        text += "\n";
    }
    std::string failure;
    if (!cmt_replace_file(path, text, failure)) {
        dc_log(1, "store_pendreqs:Unable to open file \"%s\":%s", CMT_PENDING_FILE, failure.c_str());
        return -1;
    }
    return 0;
}

int retrieve_pendreqs()
{
    std::string path;
    if (cmt_file_path(CMT_PENDING_FILE, path) != 0)
        return -1;
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    std::string text;
    if (!cmt_read_file(path, text)) {
        dc_log(1, "retrieve_pendreqs:Unable to open file \"%s\"", CMT_PENDING_FILE);
        return -1;
    }
    CCmtLineReader reader(text);
    std::string block;
    while (NextKeyBlock(reader, block)) {
        // Declared inside the loop so that a block lacking a line does not inherit the value of
        // the block before it.
        std::string url, proxy, subject, caId, seal;
        uint32_t type = 0;
        int renew = 0;
        std::string key, value;
        while (get_pendreq_values(reader, kKeys, sizeof kKeys / sizeof kKeys[0], key, value) == 0) {
            if (key == "URL")
                url = value;
            else if (key == "PROXY")
                proxy = value;
            else if (key == "SUBJECT")
                subject = value;
            else if (key == "TYPE")
                type = static_cast<uint32_t>(strtoul(value.c_str(), nullptr, 10));
            else if (key == "RENEW")
                renew = static_cast<int>(strtol(value.c_str(), nullptr, 10));
            else if (key == "CA_ID")
                caId = value;
            else
                seal = value;
        }
        // The key can be decoded only now, because its seal comes after the PEM block among the
        // value lines.
        EVP_PKEY* privateKey = DecodeKey(block, seal);
        Wipe(block);
        if (!privateKey) {
            dc_log(1, "%s:Unable to read the private key of a pending request", "retrieve_pendreqs");
            continue;
        }
        // The list takes over the key, so it is not freed here even on failure. A block without a
        // URL is refused and logged, and loading goes on.
        if (lstAdd_pendreq(url.empty() ? nullptr : url.c_str(), proxy.empty() ? nullptr : proxy.c_str(),
                           subject.c_str(), caId.empty() ? nullptr : caId.c_str(), type, privateKey, renew) != 0)
            dc_log(1, "%s:Unable to add entry to pending requests list", "retrieve_pendreqs");
    }
    Wipe(text);
    dc_log(9, "retrieve_pendreqs:We have %d pending requests", lstCount_pendreqs());
    return 0;
}
