#include "Kova.Fontes.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fontconfig/fontconfig.h>

// The windows and documents ask only for the DejaVu and Liberation families: the font
// configuration lists only their folders, with the system's own rules (hinting,
// antialiasing, aliases), so a start does not read and register every font installed.
// The rule files that only name families outside those folders (the URW PostScript
// clones, non-Latin scripts, emoji and symbols) are left out: they cannot change what
// those families look like, and reading them, then running them on every font match,
// was most of the configuration's cost. A configuration the user names, or a system
// without those folders, stays as it is.
namespace {

bool RegrasDeOutrasFamilias(const QString &AArquivo)
{
    for (const char *prefixo : {"40-nonlatin", "45-generic", "60-generic", "61-urw-", "65-fonts-persian",
                                "65-nonlatin", "69-unifont"}) {
        if (AArquivo.startsWith(QLatin1String(prefixo)))
            return true;
    }
    return false;
}

} // namespace

QByteArray ConfiguracaoFontesXml()
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
        return {};
    QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const char *pasta : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"}) {
        if (!QFileInfo(QString::fromLatin1(pasta)).isDir())
            return {};
        xml += "<dir>" + QByteArray(pasta) + "</dir>\n";
    }
    // The system's rules in their order (the folder's own include sorts them the same way).
    const QDir regras(QStringLiteral("/etc/fonts/conf.d"));
    const QStringList arquivos = regras.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &arquivo : arquivos) {
        if (RegrasDeOutrasFamilias(arquivo))
            continue;
        const QByteArray caminho = regras.filePath(arquivo).toHtmlEscaped().toUtf8();
        xml += "<include ignore_missing=\"yes\">" + caminho + "</include>\n";
    }
    xml += "<cachedir>/var/cache/fontconfig</cachedir>\n"
           "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
           "</fontconfig>\n";
    return xml;
}

void ConfigurarFontes()
{
    const QByteArray xml = ConfiguracaoFontesXml();
    if (xml.isEmpty())
        return;
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(xml.constData()), FcTrue)
        && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}
