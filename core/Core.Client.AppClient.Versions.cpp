// The version file versioninfo.dll: one section per module, named by its identifier,
// holding the version it runs. Shared with the updater.

#include "Core.Client.AppClient.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.Consts.h"
#include "Core.Common.LocalFiles.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "IniFile.h"

namespace {
// Spelled so in every installed file.
const QString KeyCurrentVersion = QStringLiteral("CurrentyVersion");

tarsel::IniFile VersionFile()
{
    return ArquivoVersionInfoEm(InstallationFolder());
}

// "{72B09795-1892-124E-A6A8-4BC1CD537159}": braces and upper-case digits.
QString SectionOf(const QUuid &AId)
{
    return AId.toString(QUuid::WithBraces).toUpper();
}

QUuid ModuleId(const QUuid &AAppId, const QUuid &AOwnId)
{
    const QUuid id = AAppId.isNull() ? AOwnId : AAppId;
    if (id.isNull())
        throw tarsel::EArgumentException(QStringLiteral("Id da aplicação não informado"));
    return id;
}
} // namespace

void TAppClient::SaveAppVersion(const QUuid &AAppId)
{
    const QUuid id = ModuleId(AAppId, AppId());
    VersionFile().writeString(SectionOf(id), KeyCurrentVersion, TUtils::FileInfo().FileVersion);
}

QString TAppClient::GetAppVersion(const QUuid &AAppId, bool ABuildNumer) const
{
    const QUuid id = ModuleId(AAppId, AppId());
    const QString version = VersionFile().readString(SectionOf(id), KeyCurrentVersion, QString());
    if (version.isEmpty() || ABuildNumer)
        return version;
    const qsizetype point = version.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? version : version.left(point);
}

QStringList TAppClient::GetVersionedApps() const
{
    return VersionFile().sections();
}
