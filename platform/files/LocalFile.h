#pragma once
// The one way local files are written. The new content goes to a temporary file
// beside the target, unbuffered, with every byte counted; it is flushed to the disk
// and checked before it replaces the target by a rename. A failed write (disk full,
// file-size limit, lost device) leaves the previous file as it was and says why.
//
// QSaveFile alone is not enough: opened buffered, Qt 6.4 ignores a failed final
// flush and commits an empty or truncated file, and a short unbuffered write is
// reported only through the byte count.

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

namespace tarsel::files {

// Writes the whole file or nothing; raises EInOutError naming the file and the cause.
void writeFile(const QString &path, const QByteArray &data);

// The same for content produced piece by piece (downloads, long documents): a
// write-only device. A write that does not reach the file whole fails (-1), and so
// does every later one; commit then refuses.
class LocalFileWriter : public QIODevice {
public:
    explicit LocalFileWriter(const QString &path);
    ~LocalFileWriter() override;   // not committed: the target stays untouched
    LocalFileWriter(const LocalFileWriter &) = delete;
    LocalFileWriter &operator=(const LocalFileWriter &) = delete;

    // Creates the temporary file; only WriteOnly is accepted.
    bool open(OpenMode mode = WriteOnly) override;
    // Replaces the target with what was written. False, with the target unchanged and
    // the temporary file removed, when anything went wrong (errorString says what).
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();

    bool isSequential() const override { return true; }
    qint64 written() const { return m_written; }
    bool failed() const { return m_failed; }
    const QString &path() const { return m_path; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(const QString &why);

    QString m_path;
    QSaveFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
};

// "Não foi possível gravar o arquivo "<name>": <why>" for a writer's failure.
QString writeFailureMessage(const QString &path, const QString &why);

} // namespace tarsel::files
