#pragma once
// RSA key generation into PEM texts.

// Room of each key text, in bytes (the NUL included).
constexpr int DC_KEY_TEXT_SIZE = 2048;
// Bounds of an explicit key length, in bits, and the length used for 0.
constexpr int DC_RSA_MIN_BITS = 1024;
constexpr int DC_RSA_MAX_BITS = 2048;
constexpr int DC_RSA_DEFAULT_BITS = 2048;

// A new RSA key (public exponent 65,537) of `bits` bits (0: the default):
// the private key in the unencrypted PKCS#1 PEM form into privateKey and,
// when publicKey is given, the public key in PEM form into publicKey, each
// DC_KEY_TEXT_SIZE bytes of room. 0 success, -1 failure.
int generateRSAKey(int bits, char* privateKey, char* publicKey);
