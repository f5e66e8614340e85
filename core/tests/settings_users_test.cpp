// users.dll, the remembered logins: its writer keeps to the size its reader takes.

#include "Core.Common.LocalFiles.h"

#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray LinhasDe(const QStringList &ALogins)
{
    QByteArray bytes;
    for (const QString &login : ALogins)
        bytes += TUtils::Encrypt(login).toLatin1() + "\r\n";
    return bytes;
}

QStringList Logins(const QStringList &ALines)
{
    QStringList logins;
    for (const QString &line : ALines)
        logins.append(TUtils::Decrypt(line));
    return logins;
}

// Logins of the same length from "U000000" on: as many as the bytes take.
QStringList Muitos(qint64 ABytes)
{
    QStringList logins;
    const qint64 perLine = TUtils::Encrypt(QStringLiteral("U000000")).size() + 2;
    for (qint64 i = 0; i < ABytes / perLine; ++i)
        logins.append(QStringLiteral("U%1").arg(i, 6, 10, QLatin1Char('0')));
    return logins;
}

TEST(UsersFile, ARememberedLoginAlwaysLeavesAFileTheReaderTakes)
{
    struct Case {
        const char *name;
        QByteArray before;    // "<missing>": no file
        QString login;
        QStringList first;    // the oldest login kept afterwards
        bool written;
    };
    const QStringList cheio = Muitos(TamanhoMaximoUsers);
    const QStringList demais = Muitos(3 * TamanhoMaximoUsers);
    const Case cases[] = {
        {"no file yet", "<missing>", QStringLiteral("ANA"), {QStringLiteral("ANA")}, true},
        {"a login it holds", LinhasDe({QStringLiteral("ANA"), QStringLiteral("BIA")}), QStringLiteral("ANA"),
         {QStringLiteral("ANA")}, false},
        {"a new one at the end", LinhasDe({QStringLiteral("ANA")}), QStringLiteral("BIA"), {QStringLiteral("ANA")}, true},
        {"full: the oldest gives way", LinhasDe(cheio), QStringLiteral("NOVO"), {cheio.at(1)}, true},
        {"past the size, from an earlier program: the newest are kept", LinhasDe(demais), QStringLiteral("NOVO"),
         {}, true},
        {"past the size, the login among the newest", LinhasDe(demais), demais.last(), {}, false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("users.dll"));
        if (c.before != "<missing>")
            WriteTestFile(arquivo, c.before);
        LembrarLoginUsers(arquivo, c.login);
        if (!c.written) {
            EXPECT_EQ(ReadTestFile(arquivo), c.before) << c.name;
            continue;
        }
        EXPECT_LE(QFileInfo(arquivo).size(), TamanhoMaximoUsers) << c.name;
        QStringList logins;
        ASSERT_NO_THROW(logins = Logins(LerLinhasUsers(arquivo))) << c.name;
        EXPECT_EQ(logins.last(), c.login) << c.name;
        if (!c.first.isEmpty()) {
            EXPECT_EQ(logins.first(), c.first.first()) << c.name;
        }
        // Nothing but whole lines that were there, in their order.
        if (c.before != "<missing>" && c.before.size() > TamanhoMaximoUsers) {
            EXPECT_TRUE(c.before.endsWith(LinhasDe(logins.mid(0, logins.size() - 1)))) << c.name;
        }
    }
}

// A file past its size whose newest part starts right at a line: that first login is
// whole and is found, not taken for a cut line.
TEST(UsersFile, TheFirstWholeLoginOfTheNewestPartIsKept)
{
    const QString primeiro = QStringLiteral("PRIMEIRO");
    QStringList recentes{primeiro};
    qint64 resto = TamanhoMaximoUsers - LinhasDe(recentes).size();
    // 12-byte lines ("U000000"), then lines of 4, 5 or 6 bytes (logins of 1 to 3
    // letters) fill the part to the byte.
    for (int i = 0; resto > 24; ++i, resto -= 12)
        recentes.append(QStringLiteral("U%1").arg(i, 6, 10, QLatin1Char('0')));
    while (resto > 12) {
        recentes.append(QStringLiteral("a"));
        resto -= 4;
    }
    const qint64 ultima = resto >= 8 ? resto - resto / 2 : resto;
    if (resto >= 8)
        recentes.append(QString(int(resto / 2 - 3), QLatin1Char('b')).left(3));
    recentes.append(QString(int(ultima - 3), QLatin1Char('c')));
    const QByteArray parte = LinhasDe(recentes);
    ASSERT_EQ(parte.size(), TamanhoMaximoUsers);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("users.dll"));
    const QByteArray antes = LinhasDe({QStringLiteral("ANTIGO1"), QStringLiteral("ANTIGO2")}) + parte;
    WriteTestFile(arquivo, antes);
    LembrarLoginUsers(arquivo, primeiro);
    EXPECT_EQ(ReadTestFile(arquivo), antes);
}

TEST(UsersFile, AFilePastItsSizeIsNotRead)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("users.dll"));
    WriteTestFile(arquivo, LinhasDe(Muitos(TamanhoMaximoUsers + 100)));
    try {
        LerLinhasUsers(arquivo);
        FAIL() << "read";
    } catch (const tarsel::EInOutError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("grande demais"))) << e.message().toStdString();
    }
}

} // namespace
