#include "util/Security.h"

#include "util/Resources.h"
#include "util/Logging.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

auto logger = logging::getLogger("Security");

std::string opensslError(const char* what)
{
    std::string text = what;
    const unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    ERR_clear_error();
    return text;
}

// Single DES lives in the legacy provider: it is loaded into a library context
// of our own, so the process's global context stays as it is.
struct CipherLibrary {
    OSSL_LIB_CTX* context = nullptr;
    EVP_MD* md5 = nullptr;
    EVP_CIPHER* desCbc = nullptr;
    std::string error;

    CipherLibrary()
    {
        context = OSSL_LIB_CTX_new();
        if (!context || !OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default")) {
            error = opensslError("Unable to load the cipher providers");
            return;
        }
        md5 = EVP_MD_fetch(context, "MD5", nullptr);
        desCbc = EVP_CIPHER_fetch(context, "DES-CBC", nullptr);
        if (!md5 || !desCbc)
            error = opensslError("MD5 or DES-CBC is not available");
    }
};

const CipherLibrary& library()
{
    static CipherLibrary lib;  // kept for the process; both algorithm objects are thread-safe
    if (!lib.error.empty())
        throw std::runtime_error(lib.error);
    return lib;
}

QByteArray runCipher(const QByteArray& data, const QByteArray& passPhrase, const QByteArray& salt, int iterations, bool encrypt)
{
    const QByteArray keyIv = Security::deriveKeyAndIv(passPhrase, salt, iterations);
    const CipherLibrary& lib = library();
    // No bytes decipher to no bytes (an unprotected network's empty password).
    if (!encrypt && data.isEmpty())
        return QByteArray();
    if (!encrypt && data.size() % 8 != 0)
        throw std::runtime_error("Input length must be multiple of 8 when decrypting with padded cipher");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto* key = reinterpret_cast<const unsigned char*>(keyIv.constData());
    if (!ctx || !EVP_CipherInit_ex2(ctx.get(), lib.desCbc, key, key + 8, encrypt ? 1 : 0, nullptr))
        throw std::runtime_error(opensslError("Unable to set up the cipher"));
    QByteArray out(data.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (!EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())))
        throw std::runtime_error(opensslError("Cipher failure"));
    if (!EVP_CipherFinal_ex(ctx.get(), o + written, &last))
        throw std::runtime_error(encrypt ? opensslError("Cipher failure") : opensslError("Given final block not properly padded"));
    out.resize(written + last);
    return out;
}

// Pass phrase and salt from the one place they are configured.
void parameters(QByteArray& passPhrase, QByteArray& salt)
{
    const Resources& r = Resources::getInstance();
    passPhrase = r.get(QStringLiteral("cipherPassPhrase")).toUtf8();
    const QString saltHex = r.get(QStringLiteral("cipherSalt"));
    bool valid = saltHex.size() == 16;
    for (QChar c : saltHex)
        valid = valid && (c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')) && c.unicode() < 128;
    if (!valid)
        throw std::runtime_error("The cipherSalt setting must be 16 hexadecimal digits");
    salt = QByteArray::fromHex(saltHex.toLatin1());
    if (passPhrase.isEmpty())
        throw std::runtime_error("The cipherPassPhrase setting is empty");
}

}  // namespace

QByteArray Security::deriveKeyAndIv(const QByteArray& passPhrase, const QByteArray& salt, int iterations)
{
    if (salt.size() != 8)
        throw std::runtime_error("Salt must be 8 bytes long");
    if (iterations < 1)
        throw std::runtime_error("Iteration count must be positive");
    const CipherLibrary& lib = library();
    QByteArray digest = passPhrase + salt;
    for (int i = 0; i < iterations; ++i) {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!EVP_Digest(digest.constData(), size_t(digest.size()), out, &length, lib.md5, nullptr))
            throw std::runtime_error(opensslError("MD5 failure"));
        digest = QByteArray(reinterpret_cast<const char*>(out), int(length));
    }
    return digest.left(16);
}

QByteArray Security::pbeEncrypt(const QByteArray& data, const QByteArray& passPhrase, const QByteArray& salt, int iterations)
{
    return runCipher(data, passPhrase, salt, iterations, true);
}

QByteArray Security::pbeDecrypt(const QByteArray& data, const QByteArray& passPhrase, const QByteArray& salt, int iterations)
{
    return runCipher(data, passPhrase, salt, iterations, false);
}

QByteArray Security::decodeBase64Lenient(const QByteArray& text)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    out.reserve(text.size() * 3 / 4 + 3);
    unsigned int buffer = 0;
    int bits = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 127)
            throw std::runtime_error("Illegal character in Base64 data");
        const char* at = (c == 0) ? nullptr : std::strchr(alphabet, c);
        if (!at)
            continue;
        buffer = (buffer << 6) | unsigned(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

QString Security::encrypt(const QString& plain)
{
    try {
        if (plain.isNull())
            throw std::invalid_argument("The text to encrypt is null");
        QByteArray passPhrase;
        QByteArray salt;
        parameters(passPhrase, salt);
        const QByteArray cipher = pbeEncrypt(plain.toUtf8(), passPhrase, salt, ITERATIONS);
        return QString::fromLatin1(cipher.toBase64());
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to encrypt due to error: ") + QString::fromUtf8(e.what()));
        return QString();
    }
}

QString Security::decrypt(const QString& base64)
{
    if (base64.isNull())
        return QString(QLatin1String(""));
    try {
        QByteArray passPhrase;
        QByteArray salt;
        parameters(passPhrase, salt);
        const QByteArray plain = pbeDecrypt(decodeBase64Lenient(base64.toUtf8()), passPhrase, salt, ITERATIONS);
        QString text = QString::fromUtf8(plain);
        return text.isNull() ? QString(QLatin1String("")) : text;
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to decrypt due to error: ") + QString::fromUtf8(e.what()));
        return QString();
    }
}

}  // namespace kv
