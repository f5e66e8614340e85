#include "Core.Common.SetupConnection.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <utility>

namespace {
const QString SectionClient = QStringLiteral("Client");
constexpr qint64 DefaultUpdateInterval = 3600000;

// The file's value unscrambled, or ADefault when the key is missing (null).
QString unscrambled(const QString &AValue, const QString &ADefault = QString())
{
    return AValue.isNull() ? ADefault : TUtils::Decrypt(AValue);
}
} // namespace

void LoadClientConnectionData(TClientConnectionData &AData)
{
    const QString fileName = InstallationFolder() + ArquivoConfig;
    if (!QFile::exists(fileName))
        throw tarsel::Exception(QStringLiteral("O arquivo informado não existe"));

    // One reading of the file for the whole section.
    const QStringList v = tarsel::IniFile(fileName).readStrings(
        SectionClient, {QStringLiteral("ServiceUri"), QStringLiteral("UpdateUri"), QStringLiteral("UpdateInterval"),
                        QStringLiteral("JavaUri"), QStringLiteral("ProductLabel"), QStringLiteral("ApiLabel"),
                        QStringLiteral("ProbeUri"), QStringLiteral("DownloadMaxTime"), QStringLiteral("DownloadMinRate")});
    AData.ServiceUri = unscrambled(v[0]);
    AData.UpdateUri = unscrambled(v[1]);
    AData.UpdateInterval = v[2].isNull() ? DefaultUpdateInterval : tarsel::strToInt(unscrambled(v[2]));
    AData.JavaUri = unscrambled(v[3]);
    AData.ProductLabel = unscrambled(v[4]);
    AData.ApiLabel = unscrambled(v[5]);
    AData.ProbeUri = unscrambled(v[6], QStringLiteral("https://www.google.com"));
    auto bound = [&](const QString &AValue, qint64 ADefault) {
        const qint64 value = AValue.isNull() ? 0 : tarsel::strToInt(unscrambled(AValue));
        return value > 0 ? value : ADefault;
    };
    AData.DownloadMaxTime = bound(v[7], TClientConnectionData::DefaultDownloadMaxTime);
    AData.DownloadMinRate = bound(v[8], TClientConnectionData::DefaultDownloadMinRate);
}

void SaveClientConnectionData(const QString &AFolder, const TClientConnectionData &AData)
{
    if (!QDir().mkpath(AFolder))
        throw tarsel::EInOutError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(AFolder));

    QList<std::pair<QString, QString>> values{
        {QStringLiteral("ServiceUri"), TUtils::Encrypt(AData.ServiceUri)},
        {QStringLiteral("UpdateUri"), TUtils::Encrypt(AData.UpdateUri)},
        {QStringLiteral("UpdateInterval"), TUtils::Encrypt(QString::number(AData.UpdateInterval))},
    };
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
    if (AData.DownloadMaxTime > 0 && AData.DownloadMaxTime != TClientConnectionData::DefaultDownloadMaxTime)
        values.append({QStringLiteral("DownloadMaxTime"), TUtils::Encrypt(QString::number(AData.DownloadMaxTime))});
    if (AData.DownloadMinRate > 0 && AData.DownloadMinRate != TClientConnectionData::DefaultDownloadMinRate)
        values.append({QStringLiteral("DownloadMinRate"), TUtils::Encrypt(QString::number(AData.DownloadMinRate))});
    tarsel::IniFile(QDir(AFolder).filePath(ArquivoConfig)).writeStrings(SectionClient, values);
}
