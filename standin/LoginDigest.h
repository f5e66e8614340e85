#pragma once

// The digest in which the client sends a password: the server keeps its own
// copy of the algorithm so that a client mistake shows up as a refused login.

#include <QString>

namespace standin {

QString sha256Hex(const QString &text);   // of the UTF-8 bytes, lower-case hexadecimal

// h := sha256(sha256(login) + sha256(password)), then k + 1 further rounds,
// k being the character code of the login's first character.
QString loginDigest(const QString &login, const QString &password);

} // namespace standin
