#pragma once
// Stored form of passwords: Argon2id with a random salt per value, encoded
// as one self-describing text. Surrounding blanks of a typed password never count.
#include <QString>

namespace Password {
QString hash(const QString &password);
// False for anything that is not such a hash, whatever was typed.
bool verify(const QString &typed, const QString &stored);
}
