#pragma once
// Section Client of config.dll: where the servers and the updates are. Values are
// stored scrambled (TUtils::Encrypt); the programs only read the section, the
// installation tool writes it.

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct TClientConnectionData {
    QString ServiceUri;     // main server; also the source of the newer API's address
    QString UpdateUri;      // where update archives are downloaded from
    qint64 UpdateInterval = 0; // ms between the updater's checks
    QString JavaUri;        // direct base address of the newer API (empty: derived from ServiceUri)
    QString ProductLabel;   // production host's product label, for the derived address
    QString ApiLabel;       // API label that goes before it
    QString ProbeUri = QStringLiteral("https://www.google.com"); // public site of the connectivity probe
    // Bounds of a download: its whole time (ms), and the average rate (bytes a second) it
    // must keep after its first minute. Zero or less: the default.
    qint64 DownloadMaxTime = DefaultDownloadMaxTime;
    qint64 DownloadMinRate = DefaultDownloadMinRate;
    static constexpr qint64 DefaultDownloadMaxTime = 30 * 60 * 1000;
    static constexpr qint64 DefaultDownloadMinRate = 8 * 1024;
};

// Reads section Client of config.dll in the installation folder, afresh on every
// call. Missing file: tarsel::Exception "O arquivo informado não existe". Missing
// keys: empty texts, UpdateInterval 3600000, ProbeUri "https://www.google.com",
// DownloadMaxTime and DownloadMinRate their defaults (also for zero or less).
// An UpdateInterval, DownloadMaxTime or DownloadMinRate that is not a 32-bit decimal
// integer counts as missing, and a line on standard error names the key and the file.
void LoadClientConnectionData(TClientConnectionData &AData);

// Writes section Client of config.dll in AFolder (created when missing), keeping
// every other key and section. ServiceUri, UpdateUri and UpdateInterval are always
// written; the other texts only when not empty, the download bounds only when above
// zero (a default included). A file that would pass the size the programs read is
// refused (EInOutError) and kept as it was.
void SaveClientConnectionData(const QString &AFolder, const TClientConnectionData &AData);

// The installation tool's write: as SaveClientConnectionData, but a file that is past
// the size the programs read, or would be, or cannot be read as it looks, is made to
// fit: other sections are left out, the largest first, Client keeps only the keys
// given when it is itself too large, and at worst the file holds section Client alone. The previous file is then kept whole beside it (Backup).
struct TClientRepair {
    QStringList LeftOut; // sections left out ("" for the lines before the first one)
    bool ClientRewritten = false; // Client holds only the keys given now
    bool Rebuilt = false; // nothing of the previous file was kept
    QString Backup;      // copy of the previous file; empty when nothing was left out
};
TClientRepair RepairClientConnectionData(const QString &AFolder, const TClientConnectionData &AData);
