#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// Enciphers texts (network-file passwords) with password-based encryption
// after PKCS #5 v1.5 (PBEWithMD5AndDES: MD5 key derivation, DES-CBC, PKCS #5
// padding) and writes them as Base64. The pass phrase and salt are the UI
// bundle's settings "cipherPassPhrase" and "cipherSalt" (16 hex digits).
class Security {
public:
    Security() = default;

    // Base64 of the enciphered UTF-8 bytes, or a null QString on failure.
    static QString encrypt(const QString& plain);
    // The plain text; the empty text for a null argument; a null QString on failure.
    static QString decrypt(const QString& base64);

    static constexpr int ITERATIONS = 5;

    // The cipher itself with explicit parameters. Throws std::runtime_error
    // (wrong length, bad padding, an unusable salt, a library failure).
    static QByteArray pbeEncrypt(const QByteArray& data, const QByteArray& passPhrase, const QByteArray& salt, int iterations);
    static QByteArray pbeDecrypt(const QByteArray& data, const QByteArray& passPhrase, const QByteArray& salt, int iterations);
    // The 8-byte DES key followed by the 8-byte IV.
    static QByteArray deriveKeyAndIv(const QByteArray& passPhrase, const QByteArray& salt, int iterations);

    // Base64 as the cipher text is read: characters outside the alphabet are
    // skipped ('=' and white space included); a byte above 127 throws.
    static QByteArray decodeBase64Lenient(const QByteArray& text);
};

}  // namespace kv
