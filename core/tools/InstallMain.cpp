// tarsel-install: prepares section Client of config.dll in an installation folder,
// values scrambled as the programs read them. Every other section and key of the
// file stays as it was. With --updater it also installs this build's updater and
// records its version, as the updater records its own when it runs: without that
// record the client's start would fetch an updater it already has.

#include "Core.Common.Consts.h"
#include "Core.Common.SetupConnection.h"
#include "Exception.h"
#include "Core.Common.LocalFiles.h"
#include "LocalFile.h"
#include "TarselVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace {

// Usage text, printed whole to stdout for --help and to stderr after any argument error.
const char *const Usage =
    "Uso: tarsel-install --dir <pasta> --service-uri <endereço> --update-uri <endereço>\n"
    "                    --update-interval <ms> [opções]\n"
    "\n"
    "Grava a seção Client do config.dll da pasta de instalação; as demais seções e\n"
    "chaves do arquivo são mantidas.\n"
    "\n"
    "Obrigatórias:\n"
    "  --dir <pasta>             pasta de instalação (criada se não existir)\n"
    "  --service-uri <endereço>  endereço do servidor principal (http ou https)\n"
    "  --update-uri <endereço>   endereço de onde as atualizações são baixadas\n"
    "  --update-interval <ms>    intervalo entre as verificações do atualizador, em\n"
    "                            milissegundos (até 2147483647; zero ou menos: sem\n"
    "                            verificações periódicas)\n"
    "\n"
    "Opcionais:\n"
    "  --java-uri <endereço>     endereço base da API REST nova (sem ele, é derivado\n"
    "                            do --service-uri)\n"
    "  --product-label <rótulo>  rótulo do produto no host de produção\n"
    "  --api-label <rótulo>      rótulo da API que vai antes dele (os dois juntos)\n"
    "  --probe-uri <endereço>    site público do teste de conexão\n"
    "                            (padrão: https://www.google.com)\n"
    "  --download-max-time <ms>  tempo máximo de um download, em milissegundos\n"
    "                            (padrão: 1800000, meia hora)\n"
    "  --download-min-rate <B/s> taxa média mínima de um download depois do seu\n"
    "                            primeiro minuto, em bytes por segundo (padrão: 8192)\n"
    "  --updater <arquivo>       instala o TarselUpdate desta mesma compilação na\n"
    "                            pasta e registra sua versão no versioninfo.dll\n"
    "  --help                    mostra esta ajuda\n";

// Options that take a value; a name missing from this list is rejected by parseArguments, so each
// new option must be added here as well as read in main.
const QStringList KnownOptions{
    QStringLiteral("dir"),           QStringLiteral("service-uri"),   QStringLiteral("update-uri"),
    QStringLiteral("update-interval"), QStringLiteral("java-uri"),    QStringLiteral("product-label"),
    QStringLiteral("api-label"),     QStringLiteral("probe-uri"),     QStringLiteral("download-max-time"),
    QStringLiteral("download-min-rate"), QStringLiteral("updater"),
};

// Thrown for bad command-line input only, so main can answer with the usage text and exit code 2
// instead of the code 1 used for failures writing the installation.
struct BadArguments {
    QString message;
};

void printErr(const QString &text)
{
    QTextStream(stderr) << text << '\n';
}

// Accepts both "--name value" and "--name=value". For example {"--dir", "/opt/t",
// "--update-interval=0"} gives {dir: "/opt/t", update-interval: "0"}. A repeated option or a bare
// word throws.
QMap<QString, QString> parseArguments(const QStringList &args)
{
    QMap<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith(QLatin1String("--")))
            throw BadArguments{QStringLiteral("Argumento inesperado: %1").arg(arg)};
        QString name = arg.mid(2);
        QString value;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        } else {
            // The next argument is taken as the value even when it starts with "--", so "--dir
            // --service-uri" makes the dir "--service-uri". A known option as the last argument
            // has no value and throws here.
            if (KnownOptions.contains(name) && i + 1 >= args.size())
                throw BadArguments{QStringLiteral("Falta o valor de --%1").arg(name)};
            // An unknown name written without "=" consumes nothing, so the check below reports it
            // as unknown instead of as missing its value.
            if (KnownOptions.contains(name))
                value = args[++i];
        }
        if (!KnownOptions.contains(name))
            throw BadArguments{QStringLiteral("Opção desconhecida: --%1").arg(name)};
        if (options.contains(name))
            throw BadArguments{QStringLiteral("A opção --%1 foi informada mais de uma vez").arg(name)};
        options.insert(name, value);
    }
    return options;
}

// Absent, empty and blank values all fail alike. This is why an optional option given as
// "--java-uri=" is an error, not a request to leave the key out.
QString required(const QMap<QString, QString> &options, const QString &name)
{
    const QString value = options.value(name).trimmed();
    if (value.isEmpty())
        throw BadArguments{QStringLiteral("Informe --%1").arg(name)};
    return value;
}

QString checkedAddress(const QString &name, const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        throw BadArguments{QStringLiteral("Endereço inválido em --%1: %2 (use http:// ou https://)").arg(name, value)};
    // Each character must fall between 32 and 255. The string is returned as given, not in QUrl's
    // normalised form.
    for (const QChar c : value) {
        if (c.unicode() > 255 || c.unicode() < 32)
            throw BadArguments{QStringLiteral("Endereço inválido em --%1: caractere não suportado").arg(name)};
    }
    return value;
}

// A download bound: a positive decimal that the programs read as 32 bits.
qint64 checkedBound(const QString &name, const QString &value)
{
    bool ok = false;
    // toInt limits the value to the int range, so "2147483648" sets ok to false, as do "8k" and
    // "".
    const int bound = value.toInt(&ok, 10);
    // Zero and negatives are refused, so a given bound is never 0. main uses 0 to mean the option
    // was absent.
    if (!ok || bound <= 0)
        throw BadArguments{QStringLiteral("Valor inválido em --%1: %2 (um número inteiro positivo, até 2147483647)")
                               .arg(name, value)};
    return bound;
}

QString checkedLabel(const QString &name, const QString &value)
{
    // One or more letters, digits and hyphens, not starting or ending with a hyphen. "api-v2" and
    // "a" pass; "-api" and "api-" fail. The pattern is compiled once and kept as a static.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?$"));
    if (!label.match(value).hasMatch())
        throw BadArguments{QStringLiteral("Rótulo inválido em --%1: %2 (letras, dígitos e hífen)").arg(name, value)};
    return value;
}

// The updater beside the client, executable, and its version where the client's
// start-up looks it up.
void installUpdater(const QString &AFolder, const QString &AUpdater)
{
    QFile source(AUpdater);
    if (!source.open(QIODevice::ReadOnly))
        throw tarsel::Exception(QStringLiteral("Não foi possível ler o atualizador %1: %2").arg(AUpdater, source.errorString()));
    // readAll can fail partway without a failed open, so the device error is checked again after
    // the read.
    const QByteArray program = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw tarsel::Exception(QStringLiteral("Não foi possível ler o atualizador %1: %2").arg(AUpdater, source.errorString()));
    const QString target = QDir(AFolder).absoluteFilePath(QStringLiteral("TarselUpdate"));
    tarsel::files::writeFile(target, program);
    // Existing permission bits are kept. Execute is added for everyone, and read for group and
    // others.
    if (!QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                           | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        throw tarsel::Exception(QStringLiteral("Não foi possível tornar %1 executável").arg(target));
    // The version is recorded only after the program has been written and made executable, so a
    // failure above leaves no record of an updater that is not in the folder.
    ArquivoVersionInfoEm(AFolder).writeString(QString(IdsSistemas[IdxSistemaUpdate]), QStringLiteral("CurrentyVersion"), QStringLiteral(TARSEL_VERSION));
}

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication is created first so arguments() returns the command line decoded by Qt.
    // removeFirst then drops the program's own path.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    // Help is looked for before parsing, so "--help" works next to arguments that would otherwise
    // be rejected.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(Usage, stdout);
        return 0;
    }

    QString folder;
    QString updater;
    TClientConnectionData data;
    data.ProbeUri.clear(); // written only when given
    // The bounds start at zero, like the cleared ProbeUri, and keep that value when their option
    // is absent. checkedBound never returns zero.
    data.DownloadMaxTime = 0;
    data.DownloadMinRate = 0;
    try {
        // Every argument is validated in this block before anything is written, so any argument
        // error leaves the installation folder untouched.
        const QMap<QString, QString> options = parseArguments(args);
        folder = required(options, QStringLiteral("dir"));
        data.ServiceUri = checkedAddress(QStringLiteral("service-uri"), required(options, QStringLiteral("service-uri")));
        data.UpdateUri = checkedAddress(QStringLiteral("update-uri"), required(options, QStringLiteral("update-uri")));
        const QString interval = required(options, QStringLiteral("update-interval"));
        bool ok = false;
        // Negative values are accepted here, unlike the download bounds. "3600000" is one hour.
        data.UpdateInterval = interval.toInt(&ok, 10); // the programs read it as 32 bits
        // Zero or less is valid: the updater then makes no timed runs.
        if (!ok)
            throw BadArguments{
                QStringLiteral("Intervalo inválido em --update-interval: %1 (milissegundos, até 2147483647; "
                               "zero ou menos desliga as verificações periódicas)")
                    .arg(interval)};
        if (options.contains(QStringLiteral("java-uri")))
            data.JavaUri = checkedAddress(QStringLiteral("java-uri"), required(options, QStringLiteral("java-uri")));
        if (options.contains(QStringLiteral("probe-uri")))
            data.ProbeUri = checkedAddress(QStringLiteral("probe-uri"), required(options, QStringLiteral("probe-uri")));
        if (options.contains(QStringLiteral("download-max-time")))
            data.DownloadMaxTime = checkedBound(QStringLiteral("download-max-time"),
                                                required(options, QStringLiteral("download-max-time")));
        if (options.contains(QStringLiteral("download-min-rate")))
            data.DownloadMinRate = checkedBound(QStringLiteral("download-min-rate"),
                                                required(options, QStringLiteral("download-min-rate")));
        if (options.contains(QStringLiteral("updater")))
            updater = required(options, QStringLiteral("updater"));
        const bool hasProduct = options.contains(QStringLiteral("product-label"));
        const bool hasApi = options.contains(QStringLiteral("api-label"));
        // Giving only one of the two labels is an error; giving neither leaves both fields unset.
        if (hasProduct != hasApi)
            throw BadArguments{QStringLiteral("Informe --product-label e --api-label juntos")};
        if (hasProduct) {
            data.ProductLabel =
                checkedLabel(QStringLiteral("product-label"), required(options, QStringLiteral("product-label")));
            data.ApiLabel = checkedLabel(QStringLiteral("api-label"), required(options, QStringLiteral("api-label")));
        }
    } catch (const BadArguments &bad) {
        // A blank line separates the error message from the usage text that follows it on stderr.
        printErr(bad.message);
        printErr(QString());
        std::fputs(Usage, stderr);
        return 2;
    }

    try {
        // The tool repairs as well: a config.dll that the programs refuse for its size
        // (or would, once Client is written) is made to fit, whatever it held besides.
        const TClientRepair repair = RepairClientConnectionData(folder, data);
        const QString file = QDir::toNativeSeparators(QDir(folder).absoluteFilePath(ArquivoConfig));
        // Rebuilt and ClientRewritten are reported as alternatives. Sections in LeftOut and the
        // backup path are reported in either case.
        if (repair.Rebuilt)
            printErr(QStringLiteral("%1 não pôde ser mantido (grande demais ou ilegível) e foi refeito só com a "
                                    "seção Client.")
                         .arg(file));
        else if (repair.ClientRewritten)
            printErr(QStringLiteral("A seção Client de %1 era grande demais e foi refeita só com os valores "
                                    "informados agora.")
                         .arg(file));
        for (const QString &section : repair.LeftOut)
            printErr(section.isEmpty()
                         ? QStringLiteral("As linhas antes da primeira seção foram retiradas de %1 para que ele caiba "
                                          "no tamanho que os programas leem.")
                               .arg(file)
                         : QStringLiteral("A seção %1 foi retirada de %2 para que ele caiba no tamanho que os programas "
                                          "leem.")
                               .arg(section, file));
        if (!repair.Backup.isEmpty())
            printErr(QStringLiteral("O arquivo anterior foi guardado em %1.").arg(QDir::toNativeSeparators(repair.Backup)));
        // The updater is installed after config.dll is written. A failure here still exits with 1,
        // but the Client section is already in place.
        if (!updater.isEmpty())
            installUpdater(folder, updater);
    } catch (const tarsel::Exception &e) {
        printErr(e.message());
        return 1;
    }
    // The success line goes to stdout, while all the repair notices above go to stderr.
    QTextStream(stdout) << QStringLiteral("Seção Client gravada em %1")
                               .arg(QDir::toNativeSeparators(QDir(folder).absoluteFilePath(ArquivoConfig)))
                        << '\n';
    return 0;
}
