/*
 * Tests of TAtualizador::ExtrairAtualizacaoSistema, which installs a downloaded module archive
 * from the update folder into the installation and starts the module again. The fixture installs
 * the old module, a library and a local file, then keeps a snapshot of the whole installation.
 * Each test writes an archive, runs the extraction and compares the installation with that
 * snapshot or with the expected new state. The cases cover good, crafted and damaged archives, a
 * linked update folder, faults at each swap step with recovery at the next extraction, the lock,
 * invalid names and time limits. A refusal must leave the installation as it was and the update
 * folder empty but for swap.lock.
 */
#include "UpdateTest.h"

#include "Domain.Common.Atualizador.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace update_testing;
using tarsel::archive::FaultAction;
using tarsel::archive::SwapStep;
using tarsel::archive::testing::ArchiveItem;
using tarsel::archive::testing::file;
using tarsel::archive::testing::folder;

namespace {

class Install : public UpdateTest {
protected:
    // The snapshot is taken after all three files are written, so antes is the baseline every
    // refusal is compared with.
    void SetUp() override
    {
        UpdateTest::SetUp();
        InstalarPrograma("TarselKova", "OLD");
        GravarArquivo(pasta() + "lib/libx.so", "old-lib");
        GravarArquivo(pasta() + "config.local", "kept");
        antes = Conteudo(pasta());
    }

    // The archive as the updater downloaded it (lower case) into the update folder.
    void Baixado(const QList<ArchiveItem> &AItems)
    {
        // The update folder may not exist yet; the archive always goes under the lower-case name
        // the download uses.
        QDir().mkpath(pastaUpdate());
        ASSERT_TRUE(tarsel::archive::testing::write7z(pastaUpdate() + "/tarselkova.7z", AItems));
    }

    // Expected state after a good install: the snapshot with the executable replaced, libx.so
    // overwritten and liby.so added; config.local stays because the archive does not carry it.
    QMap<QString, QByteArray> novo() const
    {
        QMap<QString, QByteArray> n = antes;
        n["TarselKova"] = Programa("NEW");
        n["lib/libx.so"] = "new-lib";
        n["lib/liby.so"] = "only-new";
        return n;
    }
    // The good archive: the executable with mode 0755, the lib folder and both libraries, matching
    // novo().
    QList<ArchiveItem> bom() const
    {
        return {file("TarselKova", Programa("NEW"), 0755), folder("lib"), file("lib/libx.so", "new-lib"),
                file("lib/liby.so", "only-new")};
    }
    // Only the update folder's own lock may be left there.
    QStringList restos() const
    {
        // Hidden entries are listed too, so a leftover dot-named temporary or journal file is
        // counted.
        QStringList r = QDir(pastaUpdate()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        r.removeAll("swap.lock");
        return r;
    }
    // The module was started again from the installation folder, without arguments.
    void expectReiniciado()
    {
        // The restart comes after the call returns, so the test waits for its record. It must run
        // the canonical installed path with no arguments.
        ASSERT_TRUE(EsperarInicios(1));
        const Inicio i = Inicios().last();
        EXPECT_EQ(i.executavel, QFileInfo(pasta() + "TarselKova").canonicalFilePath());
        EXPECT_TRUE(i.argumentos.isEmpty());
    }

    QMap<QString, QByteArray> antes;
};

} // namespace

TEST_F(Install, GoodArchiveReplacesTheModuleRemovesBackupAndArchiveAndStartsIt)
{
    Baixado(bom());
    TAtualizador a;
    EXPECT_TRUE(a.ExtrairAtualizacaoSistema("TarselKova"));
    EXPECT_EQ(Conteudo(pasta()), novo());
    EXPECT_TRUE(QFileInfo(pasta() + "TarselKova").isExecutable());
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
    expectReiniciado();
}

TEST_F(Install, ExecutableNamedInAnotherCaseIsPutInPlaceUnderTheModulesName)
{
    // The archive's executable has a lower-case name and mode 0644. It must end up under the
    // module's exact name, executable, with no lower-case copy left.
    Baixado({file("tarselkova", Programa("NEW"), 0644)});
    TAtualizador a;
    EXPECT_TRUE(a.ExtrairAtualizacaoSistema("TarselKova"));
    EXPECT_EQ(Conteudo(pasta()).value("TarselKova"), Programa("NEW"));
    EXPECT_FALSE(QFileInfo::exists(pasta() + "tarselkova"));
    EXPECT_TRUE(QFileInfo(pasta() + "TarselKova").isExecutable());
    expectReiniciado();
}

TEST_F(Install, CraftedArchivesAreRefusedWholeLeavingTheInstallationUntouched)
{
    // A symbolic link placed over an installed library and pointing outside, and a character
    // device; both must be refused.
    ArchiveItem link;
    link.kind = ArchiveItem::Symlink;
    link.name = "lib/libx.so";
    link.target = "/etc/passwd";
    ArchiveItem device;
    device.kind = ArchiveItem::CharDevice;
    device.name = "null";
    struct Case {
        const char *label;
        QList<ArchiveItem> items;
        QString log;
    };
    // Every case adds one bad item beside a valid executable, except the cases about the
    // executable itself. Each refusal is whole and logs exactly one line naming the reason.
    const Case cases[] = {
        {"absolute path", {file("TarselKova", Programa("NEW"), 0755), file("/tmp/tarsel-evil", "x")}, "caminho absoluto"},
        {"dot-dot", {file("TarselKova", Programa("NEW"), 0755), file("../evil", "x")}, "\"..\""},
        {"link", {file("TarselKova", Programa("NEW"), 0755), link}, "é um link"},
        {"device", {file("TarselKova", Programa("NEW"), 0755), device}, "não é um arquivo comum"},
        {"backslash", {file("TarselKova", Programa("NEW"), 0755), file("lib\\evil.so", "x")}, "barra invertida"},
        {"journal under the engine's folder",
         {file("TarselKova", Programa("NEW"), 0755),
          file("update/zz.swap", "TARSEL-SWAP 1\nphase done\ninstall /\nstaging " + outside.path().toUtf8() +
                                     "\nbackup /x\nexe 1 zz\nexebackup zz_1\nend\n")},
         "pasta reservada update"},
        {"missing executable", {file("lib/libx.so", "new-lib")}, "não contém o executável TarselKova"},
        {"executable in a folder only", {file("bin/TarselKova", Programa("NEW"))}, "não contém o executável TarselKova"},
        {"empty executable", {file("TarselKova", QByteArray(), 0755), file("lib/libx.so", "new-lib")},
         "não contém o executável TarselKova"},
        {"oversize entry", {file("TarselKova", Programa("NEW"), 0755), file("big.bin", tarsel::archive::testing::noise(3 << 20, 2))},
         "maior que o limite"},
        {"the tray's lock", {file("TarselKova", Programa("NEW"), 0755), file("TarselUpdate.lock", "")},
         "tem o nome reservado TarselUpdate.lock"},
        {"the installation's settings", {file("TarselKova", Programa("NEW"), 0755), file("Config.dll", "[Client]")},
         "tem o nome reservado config.dll"},
        {"the version file", {file("TarselKova", Programa("NEW"), 0755), file("versioninfo.dll", "[versions]\nnew")},
         "tem o nome reservado versioninfo.dll"},
        {"the version file in another case", {file("TarselKova", Programa("NEW"), 0755), file("VersionInfo.DLL", "x")},
         "tem o nome reservado versioninfo.dll"},
        {"the remembered logins", {file("TarselKova", Programa("NEW"), 0755), file("users.dll", "")},
         "tem o nome reservado users.dll"},
        {"the remembered logins first in the archive", {file("USERS.dll", "x"), file("TarselKova", Programa("NEW"), 0755)},
         "tem o nome reservado users.dll"},
        {"a folder under the settings' name",
         {file("TarselKova", Programa("NEW"), 0755), folder("config.dll"), file("config.dll/a.txt", "x")},
         "tem o nome reservado config.dll"},
        {"the executable in two cases, neither exact",
         {file("tarselkova", Programa("NEW"), 0755), file("TARSELKOVA", Programa("EVIL"), 0755)},
         "traz mais de um executável TarselKova"},
    };
    // Entries over 2 MiB are refused, which the 3 MiB noise entry exceeds. The total is capped at
    // 8 MiB and the count at 100.
    tarsel::archive::ExtractLimits limites;
    limites.maxEntrySize = 2 << 20;
    limites.maxTotalSize = 8 << 20;
    limites.maxEntries = 100;
    TAtualizador::SetLimitesExtracao(limites);
    int starts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Baixado(c.items);
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
        // Every refusal leaves the installation equal to the snapshot.
        EXPECT_EQ(Conteudo(pasta()), antes);
        EXPECT_EQ(log.textos().size(), 1);
        EXPECT_TRUE(log.textos().value(0).contains(c.log)) << log.textos().value(0).toStdString();
        EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();  // the archive is gone too
        // Neither the dot-dot target beside the installation nor the absolute path was written.
        EXPECT_FALSE(QFileInfo::exists(pasta() + "../evil"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/tarsel-evil"));
        // The old module starts again.
        ++starts;
        // One restart per case, so case n waits for n records.
        ASSERT_TRUE(EsperarInicios(starts));
        EXPECT_EQ(Inicios().last().executavel, QFileInfo(pasta() + "TarselKova").canonicalFilePath());
        // Nothing a planted journal names outside the installation went either.
        EXPECT_TRUE(QFileInfo::exists(outside.filePath("inicios.log")));
    }
}

// A disguised archive either hides a module in its properties block or declares a link entry of a
// given size. With the header check on, both are refused by it. With the check off, the 1 GiB link
// reaches the extracting child, and that child's memory limit refuses it.
TEST_F(Install, HeadersTheCheckAndTheReaderReadOtherwiseAndLinksOfAGigabyteAreRefusedWithinBounds)
{
    using tarsel::archive::testing::Disguise;
    using tarsel::archive::testing::Disguised;
    struct Case {
        const char *label;
        Disguised archive;
        bool checked;  // the header check runs (else the child's limits alone hold)
        QString log;
    };
    const Case cases[] = {
        {"a module in the archive properties", {Disguise::PropertiesBlock, "TarselKova", Programa("NEW")}, true,
         "propriedades do arquivo"},
        {"a link of 900 MiB", {Disguise::None, "TarselKova", Programa("NEW"), qint64(900) << 20, true}, true,
         "tem uma entrada que é um link"},
        {"a link of 1 GiB the check does not look at",
         {Disguise::None, "TarselKova", Programa("NEW"), qint64(1) << 30, true}, false,
         "foi recusado: a extração passou do limite de memória."},
    };
    int starts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Default limits except checkHeader, so between cases only the header switch changes.
        tarsel::archive::ExtractLimits limites;
        limites.checkHeader = c.checked;
        TAtualizador::SetLimitesExtracao(limites);
        QDir().mkpath(pastaUpdate());
        ASSERT_TRUE(tarsel::archive::testing::writeDisguised7z(pastaUpdate() + "/tarselkova.7z", c.archive));
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
        EXPECT_EQ(Conteudo(pasta()), antes);
        EXPECT_TRUE(log.textos().value(0).contains(c.log)) << log.textos().value(0).toStdString();
        EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
        ++starts;
        ASSERT_TRUE(EsperarInicios(starts));
    }
    // The reader's memory was the child's, never the engine's.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss counts kilobytes on Linux, so the test process stayed under 512 MiB, far below the
    // 1 GiB link the child was asked to read.
    EXPECT_LT(usage.ru_maxrss, 512 * 1024);
}

// The update folder is a symbolic link to an outside folder holding an installable archive, a
// journal-looking file and a staging-looking folder. The link must be refused, nothing on either
// side may change, and the old module still starts again.
TEST_F(Install, UpdateFolderThatIsALinkIsNotFollowed)
{
    // Where the link leads: an archive that would install, and what recovery removes.
    GravarArquivo(outside.filePath("alvo/restos.novo/a.txt"), "someone's");
    GravarArquivo(outside.filePath("alvo/TarselKova.swap"), "someone's");
    ASSERT_TRUE(tarsel::archive::testing::write7z(outside.filePath("alvo/tarselkova.7z"), bom()));
    ASSERT_TRUE(QFile::link(outside.filePath("alvo"), pastaUpdate()));
    const auto alvo = Conteudo(outside.filePath("alvo"));
    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
    EXPECT_EQ(Conteudo(pasta()), antes);
    EXPECT_EQ(Conteudo(outside.filePath("alvo")), alvo);
    EXPECT_TRUE(log.textos().value(0).contains("não é uma pasta comum")) << log.textos().value(0).toStdString();
    expectReiniciado();
}

// The hook fails the swap at each step in turn. Before Committed a failure restores the snapshot
// and the call answers false. At Committed the new module is already in place, the call answers
// true, and a second extraction without the hook finishes the clean-up.
TEST_F(Install, FailureAtAnyStepOfTheSwapLeavesTheOldModuleWhole)
{
    const SwapStep steps[] = {SwapStep::JournalWritten, SwapStep::FilesBackedUp, SwapStep::ExecutableBackedUp,
                              SwapStep::Installing,     SwapStep::FilesReplaced, SwapStep::ExecutableReplaced,
                              SwapStep::Committed};
    int starts = 0;
    for (const SwapStep failAt : steps) {
        SCOPED_TRACE(int(failAt));
        Baixado(bom());
        TAtualizador::SetSwapFaultHook([failAt](SwapStep s) { return s == failAt ? FaultAction::Fail : FaultAction::Continue; });
        TAtualizador a;
        const bool committed = failAt == SwapStep::Committed;
        EXPECT_EQ(a.ExtrairAtualizacaoSistema("TarselKova"), committed);
        if (committed) {
            // Its clean-up is finished by the next extraction (no archive left: only the recovery).
            EXPECT_EQ(Conteudo(pasta()).value("TarselKova"), Programa("NEW"));
            // Cleared so the recovery run is not failed by the hook as well.
            TAtualizador::SetSwapFaultHook({});
            TAtualizador().ExtrairAtualizacaoSistema("TarselKova");
            // That extra run restarts the module too, hence a second count in this case.
            ++starts;
            EXPECT_EQ(Conteudo(pasta()), novo());
        } else {
            EXPECT_EQ(Conteudo(pasta()), antes);
        }
        EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
        ++starts;
        ASSERT_TRUE(EsperarInicios(starts));
    }
}

TEST_F(Install, ArchiveCarryingFilesNamedAsTheBackupStaysWholeOldOrWholeNewUnderAFaultAtEveryStep)
{
    // Files named as the executable's backup of every second of the run, and their
    // second choices: none of them may end up as the backup, nor be put over it.
    auto colidentes = [] {
        QList<ArchiveItem> items;
        const QDateTime agora = QDateTime::currentDateTime();
        // One name for each second from two before now to sixty after, each with a _1 variant: 63
        // seconds times two gives 126 extra files.
        for (int s = -2; s <= 60; ++s) {
            const QString nome = "TarselKova_" + agora.addSecs(s).toString("yyyyMMddHHmmss");
            items << file(nome, "the archive's " + nome.toUtf8()) << file(nome + "_1", "the archive's second");
        }
        return items;
    };
    const SwapStep steps[] = {SwapStep::JournalWritten, SwapStep::FilesBackedUp, SwapStep::ExecutableBackedUp,
                              SwapStep::Installing,     SwapStep::FilesReplaced, SwapStep::ExecutableReplaced,
                              SwapStep::Committed};
    int starts = 0;
    for (const SwapStep failAt : steps) {
        // Each step is tried with a plain failure and with a crash; the trace shows them as step
        // times ten plus the action.
        for (const FaultAction action : {FaultAction::Fail, FaultAction::Crash}) {
            SCOPED_TRACE(int(failAt) * 10 + int(action));
            const QList<ArchiveItem> extra = colidentes();
            Baixado(bom() + extra);
            bool executavelSempre = true;
            // At every step the hook also checks that the executable exists as a file, so no
            // moment of the swap leaves the module missing.
            TAtualizador::SetSwapFaultHook([&](SwapStep s) {
                executavelSempre = executavelSempre && QFileInfo(pasta() + "TarselKova").isFile();
                return s == failAt ? action : FaultAction::Continue;
            });
            TAtualizador().ExtrairAtualizacaoSistema("TarselKova");
            ++starts;
            // The next start puts it right (no archive left: only the recovery).
            TAtualizador::SetSwapFaultHook({});
            // With no archive left this run only recovers. Afterwards the installation is the
            // snapshot, or at Committed the new state plus every colliding file with the archive's
            // own contents.
            TAtualizador().ExtrairAtualizacaoSistema("TarselKova");
            ++starts;
            EXPECT_TRUE(executavelSempre);
            QMap<QString, QByteArray> inteira = novo();
            for (const ArchiveItem &i : extra)
                inteira[i.name] = i.data;
            EXPECT_EQ(Conteudo(pasta()), failAt == SwapStep::Committed ? inteira : antes);
            EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
            ASSERT_TRUE(EsperarInicios(starts));

            // The old installation again for the next step.
            for (auto it = inteira.cbegin(); it != inteira.cend(); ++it) {
                if (!antes.contains(it.key()))
                    QFile::remove(pasta() + it.key());
            }
            QFile::remove(pasta() + "TarselKova");  // it may still run
            InstalarPrograma("TarselKova", "OLD");
            GravarArquivo(pasta() + "lib/libx.so", "old-lib");
            ASSERT_EQ(Conteudo(pasta()), antes);
        }
    }
}

TEST_F(Install, SwapCutShortByACrashIsPutRightAtTheNextExtraction)
{
    Baixado(bom());
    // A crash right after the files are replaced leaves a mix on disk: new libraries beside the
    // old executable.
    TAtualizador::SetSwapFaultHook([](SwapStep s) { return s == SwapStep::FilesReplaced ? FaultAction::Crash : FaultAction::Continue; });
    TAtualizador().ExtrairAtualizacaoSistema("TarselKova");
    EXPECT_NE(Conteudo(pasta()), antes); // a mix: the libraries are new, the executable old
    EXPECT_EQ(Conteudo(pasta()).value("TarselKova"), Programa("OLD"));

    TAtualizador::SetSwapFaultHook({});
    TAtualizador a;
    // The next extraction finds no archive but recovers from the journal, restoring the snapshot
    // while still answering false.
    EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova")); // no archive left: only the recovery
    EXPECT_EQ(Conteudo(pasta()), antes);
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

TEST_F(Install, LockThatCannotBeMadeIsSaidAtOnceAndTheArchiveIsKept)
{
    // Not another update: a read-only installation (its update folder, or the whole of
    // it), or the lock's name taken, which stops root too.
    struct Case {
        const char *label;
        QStringList readOnly;  // folders made read-only
        bool lockFolder;       // a folder of the lock's name
        QString reason;
    };
    // Two sets of folders made read-only with mode 0555, and a folder taking the lock's name. Each
    // expected reason is the system's error text.
    const Case cases[] = {
        {"update read-only", {"update"}, false, "Permission denied"},
        {"installation read-only", {"", "update"}, false, "Permission denied"},
        {"the lock's name taken by a folder", {}, true, "Is a directory"},
    };
    int starts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Baixado(bom());
        if (c.lockFolder)
            QDir().mkpath(pastaUpdate() + "/swap.lock");
        for (const QString &f : c.readOnly)
            ::chmod(QFile::encodeName(pasta() + f).constData(), 0555);
        // Puts the modes back and removes the lock folder on every path, so later cases and the
        // fixture can write again.
        auto devolver = [&] {
            for (const QString &f : c.readOnly)
                ::chmod(QFile::encodeName(pasta() + f).constData(), 0755);
            QDir(pastaUpdate() + "/swap.lock").removeRecursively();
        };
        // If the update folder is still writable after chmod, the read-only cases cannot show
        // anything and are skipped.
        if (!c.readOnly.isEmpty() && ::access(QFile::encodeName(pastaUpdate()).constData(), W_OK) == 0) {
            std::cout << c.label << ": left out, a folder's mode does not stop this user's writes\n";
            devolver();
            continue;
        }
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
        // Under 20 seconds: the lock error is reported at once instead of being retried as if
        // another update held the lock.
        EXPECT_LT(clock.elapsed(), 20000);  // no 30 s of retries for a holder that is not there
        devolver();
        EXPECT_EQ(log.textos().size(), 1);
        const QString linha = log.textos().value(0);
        EXPECT_TRUE(linha.contains("swap.lock") && linha.contains(c.reason)) << linha.toStdString();
        EXPECT_FALSE(linha.contains("Outra atualização")) << linha.toStdString();
        EXPECT_EQ(Conteudo(pasta()), antes);
        // Unlike other refusals the archive is kept, since the archive itself was not at fault.
        EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
        ++starts;
        ASSERT_TRUE(EsperarInicios(starts));
        EXPECT_EQ(Inicios().last().executavel, QFileInfo(pasta() + "TarselKova").canonicalFilePath());
    }
}

TEST_F(Install, NamesThatAreNotPlainDoNothingAtAll)
{
    Baixado(bom());
    // Empty, folder parts, dot names, a space, 21 characters, non-ASCII letters and a trailing
    // newline. Each is refused with one log line; neither the installation nor the archive
    // changes, and nothing starts.
    const QString names[] = {"", "../x", ".", "..", "Tarsel Kova", "TarselKova/x", "TarselKovaTarselKovaX", "ação", "TarselKova\n"};
    for (const QString &name : names) {
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        EXPECT_FALSE(a.ExtrairAtualizacaoSistema(name)) << name.toStdString();
        EXPECT_EQ(log.textos().size(), 1) << name.toStdString();
    }
    EXPECT_EQ(Conteudo(pasta()), antes);
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselkova.7z"));
    // No process starts later either: the check is that nothing happens, so a fixed wait.
    QTest::qWait(200);
    EXPECT_TRUE(Inicios().isEmpty());
}

TEST_F(Install, NoArchiveStartsTheOldModuleAgain)
{
    TAtualizador a;
    EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
    EXPECT_EQ(Conteudo(pasta()), antes);
    expectReiniciado();
}

TEST_F(Install, ExtractionThatTakesTooLongIsGivenUp)
{
    // A 48 MiB entry and a 1 ms limit make the extraction outlast its wait. It is given up, logged
    // and cleaned up like any other refusal.
    Baixado({file("TarselKova", Programa("NEW"), 0755), file("dados.bin", tarsel::archive::testing::noise(48 << 20, 6))});
    TAtualizador::SetEsperaExtracaoMs(1);
    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
    EXPECT_EQ(Conteudo(pasta()), antes);
    EXPECT_TRUE(log.textos().value(0).contains("demorou mais que o permitido")) << log.textos().value(0).toStdString();
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}

TEST_F(Install, DamagedArchivesAndHeadersAskingForHugeMemoryAreRefusedWholeAndTheOldModuleStartsAgain)
{
    using tarsel::archive::testing::Hostile;
    const QString archive = pastaUpdate() + "/tarselkova.7z";
    const QByteArray exe = Programa("NEW");
    // A good stored archive, then one byte of it changed.
    auto damaged = [&](bool inChecksum) {
        QDir().mkpath(pastaUpdate());
        ASSERT_TRUE(tarsel::archive::testing::write7z(archive, {file("TarselKova", exe, 0755), file("lib/libx.so", "new-lib")},
                                                      "7zip:compression=store"));
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (inChecksum) {
            const quint32 crc = tarsel::archive::testing::crc32(exe);
            const QByteArray le(reinterpret_cast<const char *>(&crc), 4);
            const qsizetype at = bytes.lastIndexOf(le);
            // The CRC match must lie past the first exe.size() bytes, so a chance match near the
            // start is not taken for the checksum.
            ASSERT_GT(at, exe.size());
            bytes[at] = char(bytes.at(at) ^ 1);
            tarsel::archive::testing::reseal(bytes);
        } else {
            const qsizetype at = bytes.indexOf(exe);
            ASSERT_GT(at, 0);
            bytes[at + exe.size() / 2] = char(bytes.at(at + exe.size() / 2) ^ 1);
        }
        f.seek(0);
        f.write(bytes);
    };
    auto hostile = [&](Hostile kind) {
        QDir().mkpath(pastaUpdate());
        ASSERT_TRUE(tarsel::archive::testing::writeHostile7z(archive, kind));
    };
    struct Case {
        const char *label;
        std::function<void()> write;
        QString log;
    };
    const Case cases[] = {
        {"a byte of stored data", [&] { damaged(false); }, "está corrompido"},
        {"the checksum in the header", [&] { damaged(true); }, "está corrompido"},
        {"two million entries", [&] { hostile(Hostile::ManyEntries); }, "declara mais de"},
        {"a long name", [&] { hostile(Hostile::LongName); }, "tem um nome de mais de"},
        {"a huge dictionary", [&] { hostile(Hostile::HugeDictionary); }, "o dicionário de"},
    };
    int starts = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.write();
        RecLog log;
        TAtualizador a;
        a.AdicionarExibidorLog(&log);
        EXPECT_FALSE(a.ExtrairAtualizacaoSistema("TarselKova"));
        EXPECT_EQ(Conteudo(pasta()), antes);
        EXPECT_EQ(log.textos().size(), 1);
        EXPECT_TRUE(log.textos().value(0).contains(c.log)) << log.textos().value(0).toStdString();
        EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
        ++starts;
        ASSERT_TRUE(EsperarInicios(starts));
        EXPECT_EQ(Inicios().last().executavel, QFileInfo(pasta() + "TarselKova").canonicalFilePath());
    }
}

TEST_F(Install, RecoveryOfAnotherStartDuringTheExtractionLeavesItsStagingFolderAlone)
{
    QDir().mkpath(pastaUpdate());
    ASSERT_TRUE(tarsel::archive::testing::write7z(
        pastaUpdate() + "/tarselkova.7z",
        {file("TarselKova", Programa("NEW"), 0755), file("dados.bin", tarsel::archive::testing::noise(32 << 20, 8))},
        "7zip:compression=store"));
    // Another start's recovery runs as soon as the staging folder is there.
    bool ranDuring = false;
    QTimer other;
    other.setInterval(1);
    // Fires every millisecond during the extraction. The first time a *.novo staging folder
    // exists, it runs recoverInterruptedSwaps as another start would.
    QObject::connect(&other, &QTimer::timeout, [&] {
        if (ranDuring || QDir(pastaUpdate()).entryList({"*.novo"}, QDir::Dirs).isEmpty())
            return;
        ranDuring = true;
        tarsel::archive::recoverInterruptedSwaps(pastaUpdate());
    });
    other.start();
    RecLog log;
    TAtualizador a;
    a.AdicionarExibidorLog(&log);
    // The extraction must still succeed, with the new executable and no leftovers, so recovery
    // must not take a staging folder still in use; 32 MiB of stored data gives the timer time to
    // fire.
    EXPECT_TRUE(a.ExtrairAtualizacaoSistema("TarselKova")) << log.textos().join('|').toStdString();
    other.stop();
    EXPECT_TRUE(ranDuring);
    EXPECT_EQ(Conteudo(pasta()).value("TarselKova"), Programa("NEW"));
    EXPECT_TRUE(restos().isEmpty()) << restos().join(' ').toStdString();
}
