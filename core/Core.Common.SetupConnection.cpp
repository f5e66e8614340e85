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

QString readScrambled(const tarsel::IniFile &AIni, const QString &AKey, const QString &ADefault = QString())
{
    if (!AIni.valueExists(SectionClient, AKey))
        return ADefault;
    return TUtils::Decrypt(AIni.readString(SectionClient, AKey));
}
} // namespace

void LoadClientConnectionData(TClientConnectionData &AData)
{
    const QString fileName = InstallationFolder() + ArquivoConfig;
    if (!QFile::exists(fileName))
        throw tarsel::Exception(QStringLiteral("O arquivo informado não existe"));

    const tarsel::IniFile ini(fileName);
    AData.ServiceUri = readScrambled(ini, QStringLiteral("ServiceUri"));
    AData.UpdateUri = readScrambled(ini, QStringLiteral("UpdateUri"));
    if (ini.valueExists(SectionClient, QStringLiteral("UpdateInterval")))
        AData.UpdateInterval = tarsel::strToInt(readScrambled(ini, QStringLiteral("UpdateInterval")));
    else
        AData.UpdateInterval = DefaultUpdateInterval;
    AData.JavaUri = readScrambled(ini, QStringLiteral("JavaUri"));
    AData.ProductLabel = readScrambled(ini, QStringLiteral("ProductLabel"));
    AData.ApiLabel = readScrambled(ini, QStringLiteral("ApiLabel"));
    AData.ProbeUri = readScrambled(ini, QStringLiteral("ProbeUri"), QStringLiteral("https://www.google.com"));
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
    tarsel::IniFile(QDir(AFolder).filePath(ArquivoConfig)).writeStrings(SectionClient, values);
}
