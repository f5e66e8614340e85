/*
 * Reads and rewrites the installation's local files, each within its size bound. The ini files are
 * opened through tarsel::IniFile with their bound. The users file is read as Latin-1 lines split
 * by LinhasDe. LembrarLoginUsers reads the newest part of that file and appends a scrambled login
 * when it is absent. It then drops the oldest lines until the CRLF-terminated content fits and
 * writes the file back whole.
 */
#include "Core.Common.LocalFiles.h"

#include "Core.Common.Consts.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "LocalFile.h"

#include <QDir>
#include <QFile>

namespace {

QStringList LinhasDe(const QByteArray &AData)
{
    // Splitting on LF and chopping a trailing CR reads both CRLF and LF files. "a\r\nb\r\n" gives
    // "a", "b" and a last empty item, which is removed below, so a final line break adds no line.
    QStringList lines = QString::fromLatin1(AData).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ErroDeLeitura(const QString &AArquivo, const QFile &AFile)
{
    return QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(AArquivo, AFile.errorString());
}

} // namespace

tarsel::IniFile ArquivoConfigEm(const QString &AFolder)
{
    return tarsel::IniFile(QDir(AFolder).filePath(ArquivoConfig), TamanhoMaximoConfig);
}

tarsel::IniFile ArquivoVersionInfoEm(const QString &AFolder)
{
    return tarsel::IniFile(QDir(AFolder).filePath(ArquivoVersionInfo), TamanhoMaximoVersionInfo);
}

QStringList LerLinhasUsers(const QString &AArquivo)
{
    QFile file(AArquivo);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw tarsel::EInOutError(ErroDeLeitura(AArquivo, file));
    // Reading one byte past the bound tells an oversized file from one exactly at the bound,
    // without relying on its reported size.
    const QByteArray data = file.read(TamanhoMaximoUsers + 1);
    if (file.error() != QFileDevice::NoError)
        throw tarsel::EInOutError(ErroDeLeitura(AArquivo, file));
    if (data.size() > TamanhoMaximoUsers)
        throw tarsel::EInOutError(QStringLiteral("O arquivo %1 é grande demais (mais de %2 KiB).")
                                      .arg(AArquivo)
                                      .arg(TamanhoMaximoUsers / 1024));
    return LinhasDe(data);
}

void LembrarLoginUsers(const QString &AArquivo, const QString &ALogin)
{
    QStringList lines;
    QFile file(AArquivo);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw tarsel::EInOutError(ErroDeLeitura(AArquivo, file));
        // Only the newest part of a file past its bound. One byte more than the bound is
        // read, so that the first line there, which goes, is a cut one or empty, never a
        // whole login.
        const qint64 size = file.size();
        const bool cut = size > TamanhoMaximoUsers;
        if (cut && !file.seek(size - TamanhoMaximoUsers - 1))
            throw tarsel::EInOutError(ErroDeLeitura(AArquivo, file));
        const QByteArray data = file.read(TamanhoMaximoUsers + 1);
        if (file.error() != QFileDevice::NoError)
            throw tarsel::EInOutError(ErroDeLeitura(AArquivo, file));
        lines = LinhasDe(data);
        if (cut && !lines.isEmpty())
            lines.removeFirst();
        for (const QString &line : std::as_const(lines)) {
            // Empty lines are skipped. A match means the login is already remembered, and the file
            // is left untouched.
            if (!line.isEmpty() && TUtils::Decrypt(line) == ALogin)
                return;
        }
    }
    lines.append(TUtils::Encrypt(ALogin));
    auto tamanho = [](const QStringList &ALines) {
        qint64 bytes = 0;
        for (const QString &line : ALines)
            bytes += line.size() + 2;
        return bytes;
    };
    qint64 bytes = tamanho(lines);
    // The new login is the last line, so the oldest lines go first and at least that one line
    // stays. The write is refused only when that line alone passes the bound.
    while (bytes > TamanhoMaximoUsers && lines.size() > 1) {
        bytes -= lines.first().size() + 2;
        lines.removeFirst();
    }
    if (bytes > TamanhoMaximoUsers)
        throw tarsel::EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: o login passa de %2 KiB.")
                                      .arg(AArquivo)
                                      .arg(TamanhoMaximoUsers / 1024));
    QByteArray content;
    content.reserve(bytes);
    for (const QString &line : std::as_const(lines))
        content += line.toLatin1() + "\r\n";
    tarsel::files::writeFile(AArquivo, content);
}
