#pragma once
// Class of class methods used all over the client. The text operations live in
// Framework.Common.Utils.cpp, the file, download and process ones in
// Framework.Common.Utils.Files.cpp, the scrambler in Framework.Common.Utils.Scrambler.cpp.

#include "Core.Common.Types.h"
#include "Core.ViewsInterfaces.Listeners.h"

#include <QChar>
#include <QString>
#include <QUuid>

// Reflection section (end of the class).
#include "EntityFieldType.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

namespace tarsel::entity {
QObject *cloneGraph(const QObject *source);  // EntityReflection.h
}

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

    // --- Reflection: creation, copy, destruction and property types -------------
    // Implemented in Framework.Common.Utils.Reflection.cpp over the entity layer.

    // Calls the method of T found by name (ignoring case) and by the exact types of the
    // arguments; "Create" names T's constructors (Q_INVOKABLE, or the factory registered
    // for T). Answers the new object (T *) in the variant; the caller owns it. Raises
    // tarsel::Exception "Method <name> not found" when nothing fits.
    template<class T>
    static QVariant InvokeMethod(const QString &AMethodName, const QVariantList &AArgs = {});

    // A deep copy by the source's run-time class (nullptr for nullptr): readable and
    // writable stored properties, associated objects and list elements, shared objects
    // copied once, cycles closed on the copy. Owning lists own their copies; every other
    // copy is a QObject child of the returned object, so freeing it frees them all.
    template<class T>
    static T *Clone(const T *ASource);

    // A form that set an association of its caller's entity to an object of the form's
    // own bin, which goes with the form: once confirmed the entity keeps a copy of its
    // own (a child of AOwner), otherwise it gets back what it had. False when unchanged.
    template<class T, class Set>
    static bool KeepOwn(T *ACurrent, T *AOriginal, QObject *AOwner, bool AConfirmed, Set ASet);

    // Frees the object and everything reachable through its associations and lists,
    // each once, loading nothing. Only for graphs that no bin owns.
    static void CascadeDestroy(QObject *AObject);
    template<class T>
    static void CascadeDestroy(T *&AObject, bool ASetNil);

    // The field type of a property or dotted property path of the class; raises
    // tarsel::EArgumentException "Property <name> not found in type <class>".
    static TFieldType GetPropType(const QMetaObject &AClass, const QString &APropName);
    template<class T>
    static TFieldType GetPropType(const QString &APropName) { return GetPropType(T::staticMetaObject, APropName); }

private:
    static QObject *InvokeQObjectMethod(const QMetaObject &AClass, const QString &AMethodName, const QVariantList &AArgs);
    [[noreturn]] static void MethodNotFound(const QString &AMethodName);
};

template<class T>
QVariant TUtils::InvokeMethod(const QString &AMethodName, const QVariantList &AArgs)
{
    if constexpr (std::is_base_of_v<QObject, T>) {
        return QVariant::fromValue(static_cast<T *>(InvokeQObjectMethod(T::staticMetaObject, AMethodName, AArgs)));
    } else {
        // Classes without type information (the lists): their parameterless constructor.
        if (AArgs.isEmpty() && AMethodName.compare(QLatin1String("Create"), Qt::CaseInsensitive) == 0)
            return QVariant::fromValue(new T());
        MethodNotFound(AMethodName);
    }
}

template<class T>
T *TUtils::Clone(const T *ASource)
{
    static_assert(std::is_base_of_v<QObject, T>, "Clone copies QObject classes");
    return static_cast<T *>(tarsel::entity::cloneGraph(ASource));
}

template<class T, class Set>
bool TUtils::KeepOwn(T *ACurrent, T *AOriginal, QObject *AOwner, bool AConfirmed, Set ASet)
{
    if (ACurrent == AOriginal)
        return false;
    if (AConfirmed && ACurrent) {
        T *copia = Clone(ACurrent);
        copia->setParent(AOwner);
        ASet(copia);
    } else {
        ASet(AOriginal);
    }
    return true;
}

template<class T>
void TUtils::CascadeDestroy(T *&AObject, bool ASetNil)
{
    CascadeDestroy(static_cast<QObject *>(AObject));
    if (ASetNil)
        AObject = nullptr;
}
