/*
 * Writes local files through a QSaveFile wrapped in a write-only QIODevice that counts every byte,
 * stops at the first short write and, on commit, checks the error state, the size and an fsync
 * before the rename. open resets the count and the failure flag and opens the save file
 * unbuffered. writeData forwards each piece, and fail keeps the first cause. commit either
 * replaces the target or calls cancel. writeFile runs open, one write and commit, and turns any
 * failure into an EInOutError.
 */
#include "LocalFile.h"

#include "Exception.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tarsel::files {

namespace {

// Turns an errno value into the cause shown after the file name. The callers clear errno first, so
// a short count that set no error lands on 0, and any code not listed falls back to the strerror
// text.
QString causeOf(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco.");
    case EDQUOT:
        return QStringLiteral("a cota de disco do usuário foi excedida.");
    case EFBIG:
        return QStringLiteral("o arquivo excede o tamanho máximo permitido.");
    case EACCES:
    case EPERM:
        return QStringLiteral("permissão negada.");
    case EROFS:
        return QStringLiteral("o disco está protegido contra gravação.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("a pasta não existe.");
    case EIO:
        return QStringLiteral("erro de entrada e saída no disco.");
    case 0:
        return QStringLiteral("a gravação foi interrompida.");
    default:
        break;
    }
    return QStringLiteral("erro de gravação (%1).").arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString writeFailureMessage(const QString &path, const QString &why)
{
    // Only the file name goes into the message, not its folder.
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QFileInfo(path).fileName(), why);
}

LocalFileWriter::LocalFileWriter(const QString &path) : m_path(path), m_file(path) {}

LocalFileWriter::~LocalFileWriter()
{
    cancel();
}

bool LocalFileWriter::open(OpenMode mode)
{
    // A second open is refused, as is any mode other than WriteOnly, with or without Unbuffered;
    // the device is opened Unbuffered either way.
    if (isOpen() || (mode & ~(WriteOnly | Unbuffered)) != 0 || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("modo de abertura inválido."));
        return false;
    }
    m_written = 0;
    m_failed = false;
    // Cleared so that a failed open that sets no errno falls back to QSaveFile's own error string.
    errno = 0;
    // Unbuffered: each write reaches the file at once and its count tells the truth.
    if (!m_file.open(WriteOnly | Unbuffered)) {
        const int error = errno;
        setErrorString(error ? causeOf(error) : m_file.errorString());
        return false;
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 LocalFileWriter::readData(char *, qint64)
{
    return -1;
}

qint64 LocalFileWriter::writeData(const char *data, qint64 size)
{
    if (m_failed || !m_file.isOpen())
        return -1;
    if (size <= 0)
        return 0;
    errno = 0;
    const qint64 n = m_file.write(data, size);
    // Any shorter count is a failure, even if some bytes landed; m_written keeps the last whole
    // total, and every later call returns -1 at the first check.
    if (n != size) {
        fail(causeOf(errno));
        return -1;
    }
    m_written += n;
    return n;
}

bool LocalFileWriter::fail(const QString &why)
{
    // Only the first cause is kept, so later failures do not overwrite the message that explains
    // the original one.
    if (!m_failed) {
        m_failed = true;
        setErrorString(why);
    }
    return false;
}

bool LocalFileWriter::commit()
{
    if (!m_file.isOpen()) {
        if (!m_failed)
            fail(QStringLiteral("o arquivo não foi aberto para gravação."));
        return false;
    }
    if (!m_failed && m_file.error() != QFileDevice::NoError)
        fail(m_file.errorString());
    // For example, 4000 bytes counted but 3000 on disk fails with both numbers in the message.
    if (!m_failed && m_file.size() != m_written)
        fail(QStringLiteral("o arquivo gravado ficou com %1 de %2 bytes.").arg(m_file.size()).arg(m_written));
    // Delayed allocation reports a full disk only when the data goes down.
    if (!m_failed && ::fsync(m_file.handle()) != 0)
        fail(causeOf(errno));
    // Any failure ends in cancel, which drops the temporary file and closes the device.
    if (m_failed) {
        cancel();
        return false;
    }
    errno = 0;
    if (!m_file.commit()) {
        const int error = errno;
        fail(error ? causeOf(error) : m_file.errorString());
        // The device closes even after a failed rename, so the writer is not left half open.
        QIODevice::close();
        return false;
    }
    QIODevice::close();
    return true;
}

void LocalFileWriter::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting(); // the temporary file goes, the target stays
    if (m_file.isOpen())
        m_file.commit();        // after cancelWriting this only removes the temporary file
    // Every step is guarded by isOpen, so the destructor can call cancel again after a commit or
    // an earlier cancel.
    if (isOpen())
        QIODevice::close();
}

void writeFile(const QString &path, const QByteArray &data)
{
    LocalFileWriter writer(path);
    // The write runs only on an open writer, and commit only once the whole buffer was accepted;
    // on a throw, the writer's destructor cancels and leaves the target as it was.
    if (!writer.open() || writer.write(data) != data.size() || !writer.commit())
        throw EInOutError(writeFailureMessage(path, writer.errorString()));
}

} // namespace tarsel::files
