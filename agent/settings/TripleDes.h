#pragma once
// The decryption of encrypted values in downloaded configuration files:
// Base64 of triple DES (three keys, CBC) over "<enc>" value "</enc>" or over
// the value followed by zero bytes. A value behind the ten-character version
// marker uses the second key set.
//
// The keys, the initialization vector and the marker must equal those of
// the files' issuer; they are deployment configuration, read from the file
// "decryption.keys" in the configuration folder (INI keys set1 and set2: 48
// hexadecimal digits each, iv: 16, marker: the text), never built in and
// never logged.
#include <QByteArray>
#include <QString>

namespace WEQUtils {

struct TripleDesKeys {
    QByteArray set1; // three 8-byte keys
    QByteArray set2;
    QByteArray iv; // 8 bytes, shared by both sets
    QString marker;

    bool IsValid() const;
};

// The keys of the file; invalid (logged without any key) when the file is
// missing or a value is malformed.
TripleDesKeys LoadTripleDesKeys(const QString& path);
// The deployment's file: "decryption.keys" in the configuration folder.
QString DeploymentKeysFile();

// The plain value. Empty when a key (after odd parity) is weak or
// semi-weak ("Incorrect keys"), or when the keys are invalid. A last partial
// cipher block is not decrypted.
QString TripleDesDecryptString(const QString& text, const TripleDesKeys& keys);
// The same with the deployment's keys.
QString TripleDesDecryptString(const QString& text);

} // namespace WEQUtils
