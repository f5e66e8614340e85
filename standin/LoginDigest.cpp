/*
 * Computes the password digest with SHA-256 over UTF-8 text, returning lower-case hex strings.
 */
#include "LoginDigest.h"

#include <QCryptographicHash>

namespace standin {

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString loginDigest(const QString &login, const QString &password)
{
    // An empty login has no first character, so the result is an empty string.
    if (login.isEmpty())
        return {};
    QString h = sha256Hex(sha256Hex(login) + sha256Hex(password));
    // Round count depends on the first character. For a login starting with 'a' (code 97) there
    // are 98 extra rounds.
    const int rounds = login.at(0).unicode() + 1;
    for (int i = 0; i < rounds; ++i)
        h = sha256Hex(h);
    return h;
}

} // namespace standin
