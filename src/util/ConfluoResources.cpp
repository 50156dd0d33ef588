/*
 * Keeps the remembered password sealed under a random key that lies in its own file in the
 * settings folder. Storing goes from the clear text through seal() to a Base64 text with a marking
 * prefix; reading goes back through unseal(). Both fetch the key from disk for each call, so a
 * value opens only while the same key file is in place. A password that cannot be sealed is
 * forgotten.
 */
#include "util/ConfluoResources.h"

#include "util/AtomicFile.h"
#include "util/Logging.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <optional>

namespace kv {

namespace {

auto logger = logging::getLogger("ConfluoResources");

constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 12;
constexpr int kTagBytes = 16;

// The key that protects the remembered password: random, made on first use,
// kept beside the per-user settings and readable by the user only. The
// settings file alone then gives nobody the password.
QByteArray protectionKey(const QString& folder)
{
    const QString path = folder + QStringLiteral("/confluo.key");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        // A file of any other size is not taken as a key. A new one then replaces it, and values
        // sealed under an earlier key no longer open.
        if (key.size() == kKeyBytes)
            return key;
    }
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
        return {};
    // The key may be wanted before anything else has created the settings folder.
    QDir().mkpath(folder);
    // A key that could not be stored is not handed out: the next call would not find it, and a
    // password sealed with it could not be read again.
    if (!AtomicFile::replace(path, key, nullptr, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    return key;
}

// Owns the OpenSSL context, so every early return frees it. The context may be null after a failed
// allocation; users test it before the first call, and freeing null does nothing.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

// AES-256-GCM: IV, cipher text and tag, as Base64; null on failure.
QString seal(const QByteArray& key, const QByteArray& plain)
{
    // GCM needs a different IV for each sealing under one key, so a fresh one is drawn every time
    // and stored in front of the cipher text.
    QByteArray iv(kIvBytes, '\0');
    if (key.size() != kKeyBytes || RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), kIvBytes) != 1)
        return {};
    CipherContext c;
    QByteArray out(plain.size() + 16, '\0');
    int n = 0, m = 0;
    QByteArray tag(kTagBytes, '\0');
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, k, v) != 1
        || EVP_EncryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                             reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
        return {};
    // GCM adds no padding, so n + m equals the plain length. A password of 8 bytes gives 12 + 8 +
    // 16 = 36 bytes, which are 48 Base64 characters.
    out.truncate(n + m);
    return QString::fromLatin1((iv + out + tag).toBase64());
}

// Takes apart what seal() put together; nullopt for a wrong key, a changed text or one that is too
// short. An empty but valid content is a result and not a failure, hence the optional.
std::optional<QByteArray> unseal(const QByteArray& key, const QString& text)
{
    const QByteArray all = QByteArray::fromBase64(text.toLatin1());
    // Of 36 bytes the first 12 are the IV, the last 16 the tag and the 8 between them the body.
    // Exactly 28 bytes mean an empty body.
    if (key.size() != kKeyBytes || all.size() < kIvBytes + kTagBytes)
        return std::nullopt;
    const QByteArray iv = all.left(kIvBytes);
    QByteArray tag = all.right(kTagBytes);
    const QByteArray body = all.mid(kIvBytes, all.size() - kIvBytes - kTagBytes);
    CipherContext c;
    QByteArray out(body.size() + 16, '\0');
    int n = 0, m = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    // The tag must be set before the final call, which checks it. Until that call succeeds the
    // bytes in out are unverified, so they are returned only after it.
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, k, v) != 1
        || EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                             reinterpret_cast<const unsigned char*>(body.constData()), int(body.size())) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m) != 1)
        return std::nullopt;
    out.truncate(n + m);
    return out;
}

}  // namespace

ConfluoResources& ConfluoResources::getInstance()
{
    // The holder frees the object if initialise() throws, and the next call then tries again. The
    // released object is never destroyed, so it can still be used while the process shuts down.
    static ConfluoResources* resources = [] {
        std::unique_ptr<ConfluoResources> r(new ConfluoResources(QStringLiteral("confluo")));
        r->initialise();
        return r.release();
    }();
    return *resources;
}

QString ConfluoResources::rememberedPassword()
{
    const QString stored = get(CONFLUO_PASSWORD);
    if (stored.isEmpty())
        return stored;
    if (!stored.startsWith(PROTECTED_PREFIX)) {
        // Stored in clear by an earlier installation: protect it now.
        setRememberedPassword(stored, true);
        return stored;
    }
    const auto plain = unseal(protectionKey(getSavedPropFileDir()), stored.mid(PROTECTED_PREFIX.size()));
    if (!plain) {
        KV_LOG_WARN(logger, "The remembered password cannot be read; it must be typed again");
        return {};
    }
    return QString::fromUtf8(*plain);
}

void ConfluoResources::setRememberedPassword(const QString& password, bool persist)
{
    if (password.isEmpty()) {
        add(CONFLUO_PASSWORD, QString(), persist);
        return;
    }
    // The text is sealed as UTF-8, and rememberedPassword() decodes it the same way.
    const QString sealed = seal(protectionKey(getSavedPropFileDir()), password.toUtf8());
    if (sealed.isNull()) {
        // Better forgotten than written in clear.
        KV_LOG_WARN(logger, "The password could not be protected and is not remembered");
        add(CONFLUO_PASSWORD, QString(), persist);
        return;
    }
    add(CONFLUO_PASSWORD, PROTECTED_PREFIX + sealed, persist);
}

}  // namespace kv
