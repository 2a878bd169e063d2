/*
 * Hashes and checks passwords through libsodium, with both functions trimming and UTF-8 encoding
 * the input alike: change one alone and stored hashes may stop matching.
 */
#include "data/password.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void ensureSodium()
{
    // sodium_init() gives 1 when already started, so only a negative result is a failure; the
    // static runs it once.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not start");
}
}

namespace Password {

QString hash(const QString &password)
{
    ensureSodium();
    const QByteArray plain = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verify(const QString &typed, const QString &stored)
{
    if (!stored.startsWith(QLatin1String("$argon2id$")))
        return false;
    ensureSodium();
    const QByteArray plain = typed.trimmed().toUtf8();
    const QByteArray encoded = stored.toLatin1();
    // crypto_pwhash_STRBYTES counts the terminating zero, so text this long cannot come from
    // hash().
    if (encoded.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(encoded.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

} // namespace Password
