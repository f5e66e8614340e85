#include "UpdateTest.h"

#include "Domain.Common.Atualizador.h"
#include "Framework.Common.AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace update_testing;

namespace {

// Adds nothing to UpdateTest; it only groups these tests under one name.
class Download : public UpdateTest {};

// Whole contents of a file, or an empty array when it cannot be opened, so a missing file compares
// equal to an empty one instead of stopping the test.
QByteArray ler(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Table-driven over one shared fixture: each case first clears the update folder, the remote
// archive and the recorded requests, or an archive left by one case would turn the next into the
// already-downloaded case.
TEST_F(Download, VersionDecisions)
{
    struct Case {
        const char *label;
        QString installed;        // CurrentyVersion in versioninfo.dll; empty: never ran
        QStringList versions;     // the server's
        QString nomeExe;
        bool localArchive;        // already in the update folder
        bool remoteArchive;       // on the update location
        bool result;
        bool downloads;           // a request to the update location
        QString logLine;          // one line the log must hold (empty: the log stays empty)
    };
    const QString nothing;
    const Case cases[] = {
        {"same version without the build number", "1.2.3.4", {"1.2.3"}, "TarselKova", false, true, false, false, nothing},
        {"older server version is installed too", "1.2.3.4", {"1.2.2"}, "TarselKova", false, true, true, true,
         "TARSEL KOVA | Versão instalada: 1.2.3 - Versão atual: 1.2.2"},
        {"newest of several versions", "1.0.0.0", {"0.9.0", "1.0.10", "1.0.9"}, "TarselKova", false, true, true, true,
         "TARSEL KOVA | Versão instalada: 1.0.0 - Versão atual: 1.0.10"},
        {"never ran here", nothing, {"1.0.0"}, "TarselKova", false, true, true, true,
         "TARSEL KOVA | Versão instalada:  - Versão atual: 1.0.0"},
        {"no versions on the server", "1.0.0.0", {}, "TarselKova", false, true, false, false, nothing},
        {"archive already downloaded", "1.0.0.0", {"1.0.1"}, "TarselKova", true, true, true, false,
         "Arquivo tarselkova.7z já existe no diretório de atualização"},
        {"archive missing on the location", "1.0.0.0", {"1.0.1"}, "TarselKova", false, false, false, true,
         "Erro ao baixar o arquivo tarselkova.7z"},
        {"name with a folder part", "1.0.0.0", {"1.0.1"}, "../TarselKova", false, true, false, false,
         "Nome de executável inválido para TARSEL KOVA: \"../TarselKova\""},
        {"name too long", "1.0.0.0", {"1.0.1"}, "TarselKovaTarselKovaX", false, true, false, false,
         "Nome de executável inválido para TARSEL KOVA: \"TarselKovaTarselKovaX\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(pastaUpdate()).removeRecursively();
        QFile::remove(remoto("tarselkova.7z"));
        server().clearRequests();
        // An empty installed version stands for a module that never ran: versioninfo.dll is
        // removed instead of written. The log line then shows nothing between "instalada:" and the
        // dash.
        if (!c.installed.isEmpty())
            SetVersaoInstalada(kKova, c.installed);
        else
            QFile::remove(pasta() + "versioninfo.dll");
        ASSERT_TRUE(server().setSistema(kKova, c.nomeExe, c.versions));
        if (c.remoteArchive)
            ArquivoRemoto("tarselkova.7z", "TarselKova");
        if (c.localArchive)
            GravarArquivo(pastaUpdate() + "/tarselkova.7z", "local");

        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        EXPECT_EQ(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova))), c.result);
        // Any request under /update/ counts as a download attempt. The already-downloaded and
        // invalid-name cases must not reach the update location at all.
        EXPECT_EQ(Pedidos("/update/") > 0, c.downloads);
        if (c.logLine.isEmpty())
            EXPECT_TRUE(log.linhas.isEmpty()) << log.linhas.join('\n').toStdString();
        else
            EXPECT_TRUE(log.textos().contains(c.logLine)) << log.linhas.join('\n').toStdString();
        // Only a fresh download is compared with the remote archive. In the local case the folder
        // holds the "local" placeholder written above.
        if (c.result && !c.localArchive) {
            EXPECT_EQ(ler(pastaUpdate() + "/tarselkova.7z"), ler(remoto("tarselkova.7z")));
        }
        // A failed call leaves no archive under the final name, not even a partial one.
        if (!c.result) {
            EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
        }
        // Only a failure of the check itself counts as an error; nothing to update does not.
        EXPECT_EQ(a.UltimoErro().isEmpty(), c.result || c.logLine.isEmpty());
    }
}

// Registering the same log listener twice must deliver each line once. Each line starts with a
// bracketed date of two, two and four digits and a time of day.
TEST_F(Download, LogLinesCarryDateAndTime)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova");
    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    a.AdicionarExibidorLog(&log); // held once
    ASSERT_TRUE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova))));
    // Two lines means the second registration was ignored; a duplicate listener would have given
    // four.
    ASSERT_EQ(log.linhas.size(), 2);
    const QRegularExpression form(QStringLiteral("^\\[\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\] Baixando arquivo tarselkova.7z$"));
    EXPECT_TRUE(form.match(log.linhas.at(1)).hasMatch()) << log.linhas.at(1).toStdString();
}

// An error answer from the lookup endpoint fails the call. The single logged line carries the
// server's message after a fixed prefix and is exactly the text UltimoErro returns.
TEST_F(Download, LookupFailureIsLoggedAsTheEngineSaysAndCountsAsError)
{
    server().failWithError("/tarsel/SistemaRest", 500, "SomeError", "Banco fora do ar");
    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    EXPECT_FALSE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova))));
    ASSERT_EQ(log.textos().size(), 1);
    EXPECT_TRUE(log.textos().at(0).startsWith("Erro ao buscar sistema: ")) << log.textos().at(0).toStdString();
    EXPECT_TRUE(log.textos().at(0).contains("Banco fora do ar"));
    EXPECT_EQ(a.UltimoErro(), log.textos().at(0));
}

// A 4 MiB extra item makes the archive large enough for the transfer to report progress several
// times.
TEST_F(Download, ProgressReachesTheListenerWhileTheArchiveHasATemporaryName)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW", {tarsel::archive::testing::file("dados.bin", tarsel::archive::testing::noise(4 << 20, 3))});
    const qint64 size = QFileInfo(remoto("tarselkova.7z")).size();

    RecDownload listener;
    QStringList seenDuring;
    bool finalNameSeenEarly = false;
    // Runs inside each progress call. While Done is false the final name must not exist yet, and
    // the listing (hidden files included) is kept from the latest such call.
    listener.aoReceber = [&](const TFileDownloadInfo &info) {
        if (!info.Done) {
            finalNameSeenEarly = finalNameSeenEarly || QFileInfo::exists(pastaUpdate() + "/tarselkova.7z");
            seenDuring = QDir(pastaUpdate()).entryList(QDir::Files | QDir::Hidden);
        }
    };
    TAtualizador a;
    a.SetExibidorDownload(&listener);
    ASSERT_TRUE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova))));

    // At least three calls. The first already carries the full size, DownloadedFileSize never goes
    // backwards, and the last is Done at the full size.
    ASSERT_GE(listener.chamadas.size(), 3u);
    EXPECT_EQ(listener.chamadas.front().FileSize, size);
    EXPECT_FALSE(listener.chamadas.front().Done);
    qint64 last = 0;
    for (const TFileDownloadInfo &info : listener.chamadas) {
        EXPECT_GE(info.DownloadedFileSize, last);
        last = info.DownloadedFileSize;
    }
    EXPECT_TRUE(listener.chamadas.back().Done);
    EXPECT_EQ(listener.chamadas.back().DownloadedFileSize, size);
    // While it came in, the archive had another name: the periodic check never sees half of it.
    // (The temporary file may have no name at all.)
    EXPECT_FALSE(finalNameSeenEarly);
    EXPECT_FALSE(seenDuring.contains(QStringLiteral("tarselkova.7z")));
    // Afterwards only the final name is left, so the temporary file did not stay beside it.
    EXPECT_EQ(QDir(pastaUpdate()).entryList(QDir::Files | QDir::Hidden), QStringList{"tarselkova.7z"});
}

// Each fault runs while an earlier archive of another module sits in the update folder. That
// archive must survive unchanged, and no other file may appear.
TEST_F(Download, CutOrFailedDownloadLeavesWhatWasThere)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova", "NEW", {tarsel::archive::testing::file("dados.bin", tarsel::archive::testing::noise(1 << 20, 4))});
    GravarArquivo(pastaUpdate() + "/tarselupdate.7z", "downloaded earlier");

    struct Case {
        const char *label;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"cut body", [&] { server().cutBody("/update/"); }},
        {"server error", [&] { server().failWithRaw("/update/", 500, "text/plain", "erro"); }},
        {"refused connection", [&] { SetUpdateUri("http://127.0.0.1:1/update"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Faults and the update address are reset before each case, because the refused-connection
        // case rewrites UpdateUri and server faults stay until cleared.
        server().clearFaults();
        SetUpdateUri(server().baseUrl() + "/update");
        c.fault();
        TAtualizador a;
        RecLog log;
        a.AdicionarExibidorLog(&log);
        RecDownload listener;
        a.SetExibidorDownload(&listener);
        EXPECT_FALSE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova))));
        EXPECT_TRUE(log.textos().contains("Erro ao baixar o arquivo tarselkova.7z"));
        EXPECT_EQ(QDir(pastaUpdate()).entryList(QDir::Files | QDir::Hidden), QStringList{"tarselupdate.7z"});
        EXPECT_EQ(ler(pastaUpdate() + "/tarselupdate.7z"), "downloaded earlier");
    }
}

// With a folder address the archive name is appended, and the first download request goes to the
// redirecting path. With an address that already ends in the archive name, that path is requested
// as it is.
TEST_F(Download, RedirectIsFollowedAndAnAddressWithTheFileNameIsUsedAsItIs)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova");
    struct Case {
        QString uri;
        QString firstPath;
    };
    const Case cases[] = {
        {server().baseUrl() + "/redirect/update/", "/redirect/update/tarselkova.7z"},
        {server().baseUrl() + "/update/tarselkova.7z", "/update/tarselkova.7z"},
    };
    for (const Case &c : cases) {
        QDir(pastaUpdate()).removeRecursively();
        SetUpdateUri(c.uri);
        server().clearRequests();
        TAtualizador a;
        EXPECT_TRUE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova)))) << c.uri.toStdString();
        EXPECT_EQ(ler(pastaUpdate() + "/tarselkova.7z"), ler(remoto("tarselkova.7z")));
        // Lookups to SistemaRest are left out so that the first remaining path is the first
        // download request.
        QStringList paths;
        for (const standin::RecordedRequest &r : server().requests())
            if (!r.path.contains("SistemaRest"))
                paths << r.path;
        EXPECT_EQ(paths.value(0), c.firstPath);
    }
}

// An empty UpdateUri is a download failure with the usual log line, not a case with nothing to do.
TEST_F(Download, MissingUpdateLocationFailsTheDownload)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    SetUpdateUri(QString());
    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    EXPECT_FALSE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova))));
    EXPECT_TRUE(log.textos().contains("Erro ao baixar o arquivo tarselkova.7z"));
}

// The token is cleared so the test can check that every lookup goes out with no authorization
// header.
TEST_F(Download, UpdaterRunChecksEveryModuleInFileOrderWithoutAToken)
{
    SessionToken.clear();
    // Three sections: the updater's module, one whose name is not a GUID, then the client module.
    // Lookups must follow file order and skip the bad section.
    GravarArquivo(pasta() + "versioninfo.dll",
                  "[{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}]\nCurrentyVersion=1.0.0.0\n"
                  "[nao-e-um-guid]\nCurrentyVersion=1.0.0.0\n"
                  "[{72B09795-1892-124E-A6A8-4BC1CD537159}]\nCurrentyVersion=1.0.0.0\n");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1"}));
    ArquivoRemoto("tarselkova.7z", "TarselKova");
    server().clearRequests();

    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    a.BaixarAtualizacoesSistemas();

    QStringList ids;
    for (const standin::RecordedRequest &r : server().requests()) {
        if (r.path.contains("SistemaRest", Qt::CaseInsensitive)) {
            ids << QString::fromLatin1(r.rawQuery);
            EXPECT_TRUE(r.header("authorization").isEmpty());
        }
    }
    // Two lookups: the bad section is logged as an error and never requested, and the run still
    // reaches the third section.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_TRUE(ids.at(0).contains("77F95A53", Qt::CaseInsensitive));
    EXPECT_TRUE(ids.at(1).contains("72B09795", Qt::CaseInsensitive));
    const QStringList t = log.textos();
    // The log opens with the listing line, then the bad-section error, and still ends with the
    // completion line although one section failed.
    ASSERT_GE(t.size(), 4);
    EXPECT_EQ(t.first(), "Montando lista de arquivos à atualizar");
    EXPECT_EQ(t.at(1), "Erro atualizar sistema: \"nao-e-um-guid\" não é um identificador de sistema válido");
    EXPECT_TRUE(t.contains("Baixando arquivo tarselkova.7z"));
    EXPECT_EQ(t.last(), "Atualização concluída");
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
}

// The injected name holds a newline, a forged timestamped line and 100000 characters. Every log
// line and status event must stay under 200 characters and hold no character below 0x20.
TEST_F(Download, ServerNamesReachTheLogAndTheScreenCutAndWithoutControlCharacters)
{
    // A module the server names with a long text carrying line breaks that forge log lines.
    const QString forjado = QStringLiteral("Kova\n[01/01/2026 10:00:00] Atualização concluída\r\n") + QString(100000, QLatin1Char('x'));
    const char *modulo = "{0B5A3E1C-6D2F-4A8B-9C7E-1F2A3B4C5D6E}";
    ASSERT_TRUE(server().setSistema(modulo, forjado, {"1.0.1"}));
    RecLog log;
    RecStatus status;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    a.AdicionarExibidorStatus(&status);
    EXPECT_FALSE(a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(modulo))));
    ASSERT_FALSE(log.linhas.isEmpty());
    for (const QString &line : log.linhas + status.eventos) {
        EXPECT_LT(line.size(), 200) << line.left(300).toStdString();
        for (const QChar c : line)
            EXPECT_GE(c.unicode(), 0x20) << line.left(300).toStdString();
    }
    // The forged completion text must never appear as a line of its own.
    EXPECT_FALSE(log.textos().contains(QStringLiteral("Atualização concluída")));
    // The expected start shows the name upper-cased and its line break replaced by '?', so
    // "Kova\n[01/01/2026" becomes "KOVA?[01/01/2026".
    EXPECT_TRUE(log.textos().last().startsWith(QStringLiteral("Nome de executável inválido para KOVA?[01/01/2026")))
        << log.textos().last().toStdString();
}

TEST_F(Download, WithoutALogItsLinesGoToStandardError)
{
    // The client registers no log: a refused server version still leaves its line.
    SetVersaoInstalada(kKova, "1.0.0.0");
    // A version carrying "; rm" is refused at lookup, so no request reaches the update location.
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.1; rm"}));
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    // stderr is flushed and fd 2 is pointed at a temporary file only for the call, then restored
    // from the duplicate. Flushing before and after keeps buffered text from landing on the wrong
    // side of the switch.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    TAtualizador a;
    const bool result = a.BaixarAtualizacaoSistema(QUuid::fromString(QString::fromLatin1(kKova)));
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_FALSE(result);
    const QString err = QString::fromLocal8Bit(ler(capture.fileName()));
    EXPECT_TRUE(err.contains(QStringLiteral("Erro ao buscar sistema: a versão \"1.0.1; rm\" de TARSEL KOVA não é válida")))
        << err.toStdString();
    EXPECT_EQ(Pedidos("/update/"), 0);
}
