#pragma once
// The private keys of test certificates, made by the certificate library's
// generator. A 2,048-bit RSA key takes about a third of a second to make, and
// the programs of a test run make hundreds, so they share them: where
// QELTO_TEST_KEYS_DIR names a folder (CTest gives every test program the
// build's own), the n-th key a program asks for is kept there as
// key-<n>.pem, and the n-th key of every later program is read from that
// file. Within one program every key is a new one, so certificates meant to
// differ (another CA of the same name, a forged issuer) never share a key.
#include "security/digcert/PemConvert.h"
#include "security/digcert/RsaKey.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace TestKeys {

// The program's next key (the caller frees it), or null when none could be
// made.
inline EVP_PKEY* Next()
{
    static std::atomic<int> count{0};
    const int index = count++;
    const char* folder = std::getenv("QELTO_TEST_KEYS_DIR");
    const std::string path = folder && *folder ? std::string(folder) + "/key-" + std::to_string(index) + ".pem" : "";
    EVP_PKEY* key = nullptr;
    if (!path.empty()) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        const std::string kept = text.str();
        if (!kept.empty() && pemToKey(kept.c_str(), static_cast<int>(kept.size()), &key) == 0)
            return key;
        key = nullptr;
    }
    char text[DC_KEY_TEXT_SIZE];
    if (generateRSAKey(0, text, nullptr) != 0 || pemToKey(text, -1, &key) != 0)
        key = nullptr;
    if (key && !path.empty()) {
        // Written whole under a name of this process's, then renamed: a
        // program reading the file meanwhile finds none or all of it.
        mkdir(folder, 0700);
        const std::string part = path + "." + std::to_string(getpid());
        const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const size_t length = std::char_traits<char>::length(text);
        const bool written = fd >= 0 && write(fd, text, length) == static_cast<ssize_t>(length);
        if (fd >= 0)
            close(fd);
        if (!written || std::rename(part.c_str(), path.c_str()) != 0)
            std::remove(part.c_str());
    }
    OPENSSL_cleanse(text, sizeof text);
    return key;
}

} // namespace TestKeys
