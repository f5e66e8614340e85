#pragma once
// In-process extraction of module archives (7z) with libarchive into a folder of its
// own. An archive is taken whole or not at all: one unsafe entry refuses it.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

namespace tarsel::archive {

struct ExtractLimits {
    qint64 maxEntrySize = qint64(1) << 30;  // bytes of one file
    qint64 maxTotalSize = qint64(4) << 30;  // bytes of all files
    int maxEntries = 100000;
    // What the header may make the reader allocate, checked before it does.
    qint64 maxHeaderSize = qint64(16) << 20;   // bytes of the header, unpacked
    int maxNameLength = 1024;                  // characters of an entry's name
    qint64 maxDictionary = qint64(128) << 20;  // bytes of a coder's dictionary or model
    // A top-level folder no entry may name (the engine's own), case ignored; none when empty.
    QString reservedFolder;
    // Top-level file names no entry may take (the engine's lock files), case ignored.
    QStringList reservedFiles;
    // What the system gives the extraction child (extractInChild): past any of these,
    // or past the wall-clock bound, the child is ended and the archive refused.
    qint64 maxMemory = qint64(1) << 30;  // address space
    int maxCpuSeconds = 120;
    // The header check runs before the reader; only tests that show the child's own
    // bounds turn it off.
    bool checkHeader = true;
};

enum class ExtractStatus {
    Ok,
    CannotOpen,   // missing, unreadable or not an archive
    Unsafe,       // an entry that could land outside the folder or is not a plain file or folder
    Oversize,     // an entry or the whole above the limits
    Corrupt,      // the archive's data could not be read
    WriteFailed,  // the target could not be written (disk full, permissions)
    Cancelled,
    LimitExceeded, // past the memory the extraction may take, or the child passed a limit of the system or died
};

struct ExtractResult {
    ExtractStatus status = ExtractStatus::Ok;
    QString message;         // Portuguese, for the log; empty when Ok
    QStringList files;       // relative paths of the files written, in archive order
    QStringList folders;     // relative paths of the folders the archive names
    qint64 bytes = 0;
    // Of the extraction child (extractInChild); -1 in process.
    qint64 peakMemoryKiB = -1;
    qint64 elapsedMs = -1;
    bool ok() const { return status == ExtractStatus::Ok; }
    // A refusal or failure: nothing of the archive counts as written.
    void setFailed(ExtractStatus why, const QString &text)
    {
        status = why;
        message = text;
        files.clear();
        folders.clear();
        bytes = 0;
    }
};

// Why an entry name is refused, or an empty text when it is a safe relative path:
// not empty, not absolute, no "." or ".." component, no backslash, no drive letter,
// no control character. A trailing "/" (a folder) is allowed.
QString unsafeEntryReason(const QString &name);

// Extracts every entry of the archive into targetFolder, which must not exist yet
// (it is created, private to the caller). On any refusal or failure the folder is
// removed again and nothing else was touched. Regular files are written with mode
// 0644, or 0755 when the archive marks them executable. cancel, when given, is
// polled between blocks.
ExtractResult extractArchive(const QString &archivePath, const QString &targetFolder,
                             const ExtractLimits &limits = {}, const std::atomic_bool *cancel = nullptr);

// The refusal of an archive whose reading ran out of the memory the extraction may take.
QString memoryLimitText(const QString &archiveName);

// Removes a folder tree without following symbolic links. True when it is gone.
bool removeTree(const QString &folder);

} // namespace tarsel::archive
