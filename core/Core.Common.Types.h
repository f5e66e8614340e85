#pragma once
// Records and enumerations shared by the core's utilities, listeners and views.

#include <QString>
#include <QtGlobal>

// Key filter modes of the edit boxes (order matters: stored nowhere, but compared by tests).
enum class TCharMode {
    cmLettersOnly,
    cmNumbersOnly,
    cmRealNumbersOnly,
    cmLettersAndNumbersOnly,
    cmLettersAndRealNumbersOnly,
};

// What the view service does with a report: preview it, or print it without preview.
enum class TReportOperation { roView, roPrint };

// Version-resource texts of a file, filled by TUtils::FileInfo.
struct TFileInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString Attributes;
    QString Platform;
    QString FileType;
    qint64 FileSize = 0;

    // The four numbers of FileVersion; missing parts give 0, a part that is not a
    // decimal number raises tarsel::EConvertError.
    void DecodeFileVersion(quint16 &AMajor, quint16 &AMinor, quint16 &ARelease, quint16 &ABuild) const;
};

// Progress of one download, as reported to an IFileDownloadListener.
struct TFileDownloadInfo {
    qint64 FileSize = 0;           // bytes announced by the server
    qint64 DownloadedFileSize = 0; // bytes received so far
    bool Done = false;             // the transfer has ended
};
