/*
 * Loads and stores section Client of config.dll, with each value scrambled by TUtils.
 * LoadClientConnectionData reads all keys at once and unscrambles them, falling back to defaults
 * for missing or unreadable numbers. SaveClientConnectionData and RepairClientConnectionData build
 * the same key list with ClientValues. Save writes that list into the file. Repair asks IniFile to
 * fit it within the bound, keeps a timestamped copy of the old file when any part of it is
 * dropped, and then writes the fitted text.
 */
#include "Core.Common.SetupConnection.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Common.LocalFiles.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "IniFile.h"
#include "LocalFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTextStream>

#include <utility>

namespace {
const QString SectionClient = QStringLiteral("Client");
// One hour in ms, used for UpdateInterval when the key is missing or not a number.
constexpr qint64 DefaultUpdateInterval = 3600000;

// The file's value unscrambled, or ADefault when the key is missing (null).
QString unscrambled(const QString &AValue, const QString &ADefault = QString())
{
    return AValue.isNull() ? ADefault : TUtils::Decrypt(AValue);
}

// An optional number of the section: its default when the key is missing, and also
// when its value is no 32-bit decimal integer (a damaged or hand-edited file must not
// stop every call). Each value ignored is said once a run on standard error.
qint64 optionalNumber(const QString &AFile, const QString &AKey, const QString &AValue, qint64 ADefault)
{
    if (AValue.isNull())
        return ADefault;
    bool ok = false;
    // The value is parsed with toInt into an int, so a value past 32 bits, a fraction or "abc" all
    // fail and give ADefault.
    const int value = unscrambled(AValue).trimmed().toInt(&ok, 10);
    if (ok)
        return value;
    // The mutex guards the set across threads. The set keys on file, key and raw value, so the
    // same bad value is reported once, while a different bad value for that key is reported again.
    static QMutex lock;
    static QSet<QString> said;
    QMutexLocker locker(&lock);
    if (!said.contains(AFile + QLatin1Char('\n') + AKey + QLatin1Char('\n') + AValue)) {
        said.insert(AFile + QLatin1Char('\n') + AKey + QLatin1Char('\n') + AValue);
        QTextStream(stderr) << QStringLiteral("A chave %1 da seção %2 de %3 não é um número inteiro válido e foi "
                                              "ignorada; vale o padrão %4.")
                                   .arg(AKey, SectionClient, QDir::toNativeSeparators(AFile))
                                   .arg(ADefault)
                            << Qt::endl;
    }
    return ADefault;
}
} // namespace

void LoadClientConnectionData(TClientConnectionData &AData)
{
    const QString fileName = InstallationFolder() + ArquivoConfig;
    if (!QFile::exists(fileName))
        throw tarsel::Exception(QStringLiteral("O arquivo informado não existe"));

    // One reading of the file for the whole section.
    const QStringList v = ArquivoConfigEm(InstallationFolder()).readStrings(
        SectionClient, {QStringLiteral("ServiceUri"), QStringLiteral("UpdateUri"), QStringLiteral("UpdateInterval"),
                        QStringLiteral("JavaUri"), QStringLiteral("ProductLabel"), QStringLiteral("ApiLabel"),
                        QStringLiteral("ProbeUri"), QStringLiteral("DownloadMaxTime"), QStringLiteral("DownloadMinRate")});
    AData.ServiceUri = unscrambled(v[0]);
    AData.UpdateUri = unscrambled(v[1]);
    AData.UpdateInterval = optionalNumber(fileName, QStringLiteral("UpdateInterval"), v[2], DefaultUpdateInterval);
    AData.JavaUri = unscrambled(v[3]);
    AData.ProductLabel = unscrambled(v[4]);
    AData.ApiLabel = unscrambled(v[5]);
    AData.ProbeUri = unscrambled(v[6], QStringLiteral("https://www.google.com"));
    // Zero or a negative number also falls back: DownloadMinRate "-5" gives 8192.
    auto bound = [&](const QString &AKey, const QString &AValue, qint64 ADefault) {
        const qint64 value = optionalNumber(fileName, AKey, AValue, ADefault);
        return value > 0 ? value : ADefault;
    };
    AData.DownloadMaxTime = bound(QStringLiteral("DownloadMaxTime"), v[7], TClientConnectionData::DefaultDownloadMaxTime);
    AData.DownloadMinRate = bound(QStringLiteral("DownloadMinRate"), v[8], TClientConnectionData::DefaultDownloadMinRate);
}

namespace {
// The keys of section Client as they are stored, for the data given.
QList<std::pair<QString, QString>> ClientValues(const TClientConnectionData &AData)
{
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("ServiceUri"), TUtils::Encrypt(AData.ServiceUri)},
        {QStringLiteral("UpdateUri"), TUtils::Encrypt(AData.UpdateUri)},
        {QStringLiteral("UpdateInterval"), TUtils::Encrypt(QString::number(AData.UpdateInterval))},
    };
    // These are pointers to AData's fields, valid only during this call. An empty text is left out
    // of the list rather than written empty.
    const std::pair<QString, const QString *> optional[] = {
        {QStringLiteral("JavaUri"), &AData.JavaUri},
        {QStringLiteral("ProductLabel"), &AData.ProductLabel},
        {QStringLiteral("ApiLabel"), &AData.ApiLabel},
        {QStringLiteral("ProbeUri"), &AData.ProbeUri},
    };
    for (const auto &[key, value] : optional) {
        if (!value->isEmpty())
            values.append({key, TUtils::Encrypt(*value)});
    }
    // A default asked for is written too: it replaces whatever the file held.
    if (AData.DownloadMaxTime > 0)
        values.append({QStringLiteral("DownloadMaxTime"), TUtils::Encrypt(QString::number(AData.DownloadMaxTime))});
    if (AData.DownloadMinRate > 0)
        values.append({QStringLiteral("DownloadMinRate"), TUtils::Encrypt(QString::number(AData.DownloadMinRate))});
    return values;
}

void MakeFolder(const QString &AFolder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(AFolder))
        throw tarsel::EInOutError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(AFolder));
}
} // namespace

void SaveClientConnectionData(const QString &AFolder, const TClientConnectionData &AData)
{
    MakeFolder(AFolder);
    ArquivoConfigEm(AFolder).writeStrings(SectionClient, ClientValues(AData));
}

TClientRepair RepairClientConnectionData(const QString &AFolder, const TClientConnectionData &AData)
{
    MakeFolder(AFolder);
    const tarsel::IniFile file = ArquivoConfigEm(AFolder);
    // The fitted text is written at the end, after any copy is made; fitted also reports what it
    // dropped.
    const tarsel::IniFile::Fitted fitted = file.fitted(SectionClient, ClientValues(AData));
    TClientRepair repair;
    repair.LeftOut = fitted.leftOut;
    repair.ClientRewritten = fitted.sectionRewritten;
    repair.Rebuilt = fitted.rebuilt;
    // When nothing needs to change, the file is neither copied nor written.
    if (!fitted.changed)
        return repair;
    // What is left out stays beside the file, whole.
    if ((fitted.sectionRewritten || !fitted.leftOut.isEmpty()) && QFile::exists(file.fileName())) {
        // Never over an earlier copy, which may hold what this one no longer does.
        const QString stamp = file.fileName() + QLatin1Char('.')
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        repair.Backup = stamp + QStringLiteral(".bak");
        for (int n = 2; QFile::exists(repair.Backup); ++n)
            repair.Backup = stamp + QStringLiteral("-%1.bak").arg(n);
        // A failed copy throws before the write, so the old file is still whole.
        if (!QFile::copy(file.fileName(), repair.Backup))
            throw tarsel::EInOutError(QStringLiteral("Não foi possível guardar uma cópia de \"%1\" antes de refazê-lo.")
                                          .arg(QDir::toNativeSeparators(file.fileName())));
    }
    // The write comes after the copy, so any dropped section is already in the backup.
    tarsel::files::writeFile(file.fileName(), fitted.text);
    return repair;
}
