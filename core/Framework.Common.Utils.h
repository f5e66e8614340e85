#pragma once
// Class of class methods used all over the client. The text operations live in
// Framework.Common.Utils.cpp, the file, download and process ones in
// Framework.Common.Utils.Files.cpp, the scrambler in Framework.Common.Utils.Scrambler.cpp.

#include "Core.Common.Types.h"
#include "Core.ViewsInterfaces.Listeners.h"

#include <QChar>
#include <QString>
#include <QUuid>

class QIODevice;
class QWidget;

class TUtils {
public:
    TUtils() = delete;

    // --- Text, masks and input -------------------------------------------------
    static QString SetMask(const QString &AText, const QString &AMask, bool ASaveChars, QChar ABlankChar);
    static QString ClearMask(const QString &AText, bool AClearBlankChar);
    // The key filter of edit boxes: the character, or QChar(0) to ignore the key.
    static QChar CharControl(QChar AChar, TCharMode AControlMode);
    static bool IsValidValue(const QString &AValue, TCharMode ACharMode);
    static QString RemoveAccent(const QString &AText);
    static QString UpperAllFirstLetter(const QString &AText);
    static QString ZeroFill(const QString &ANumber, int ALength, bool ALeft);
    static QString ZeroFill(qint64 ANumber, int ALength, bool ALeft);
    static QString GetLettersFromNumbers(int ANumber);
    static QString GenerateAlphanumericText(int ALength);
    static bool IsAllCharsNumbers(const QString &Value);
    static bool IsAllCharsSame(const QString &AText);
    static bool HasLetter(const QString &AText);
    static bool HasNumber(const QString &AText);
    static bool IsSequencialChars(const QString &AText);
    static bool IsValidEmail(const QString &AEmail);
    // -1 when A is lower, 0 when equal, 1 when greater; raises tarsel::EConvertError.
    static int CompareVersion(const QString &AVersionA, const QString &AVersionB);
    static QString GetGuidToUuid(const QUuid &AGuid);
    static QUuid IfThen(bool AValue, const QUuid &ATrue, const QUuid &AFalse);
    static QString StringToSHA256(const QString &AText);

    // --- Files, downloads, processes -------------------------------------------
    // Empty name: the running executable.
    static TFileInfo FileInfo(const QString &AFileName = QString());
    static bool FileDownload(const QString &AUrl, const QString &AFileName, const QString &ADir);
    static bool FileDownload(const QString &AUrl, const QString &AFileName, const QString &ADir,
                             IFileDownloadListener *AFileDownloadListener);
    static bool FileDownload(const QString &AUrl, QIODevice *Stream);
    static bool IsProcessRunning(const QString &AProcessName);
    static void KillProcess(const QString &AFileName);
    static bool IsConnectedOnInternet();
    static void TrimAppMemorySize();
    static void SetMainForm(QWidget *AForm);

    // --- The program's own reversible scrambler --------------------------------
    static QString Encrypt(const QString &AText);
    static QString Decrypt(const QString &AText);
};
