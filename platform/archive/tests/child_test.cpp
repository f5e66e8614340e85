/*
 * Tests extractInChild, which runs the extraction in a separate program and brings back an
 * ExtractResult with the files, folders, byte count, peak memory and a reason. Good archives must
 * land whole, and refused ones must come back with their reason and no target folder. With the
 * header check turned off, archives from writeDisguised7z must be stopped by the child's memory,
 * processor or wall-clock limits, while this process's own peak stays small. A child that cannot
 * start, or that reports success whatever it wrote, is judged again by the parent from what it
 * left on disk.
 */
#include "ArchiveBuilder.h"
#include "ArchiveChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace tarsel::archive;
using namespace tarsel::archive::testing;

namespace {

// The child program's path is fixed at build time through the TARSEL_EXTRACT_CHILD definition.
const QString kChild = QStringLiteral(TARSEL_EXTRACT_CHILD);

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unopenable file reads as "<missing>" rather than as empty, so a missing file never equals
    // expected empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Uses RUSAGE_SELF, so only this process's peak is counted, not its children's. On Linux ru_maxrss
// is in KiB, which is what the comparison with 256 * 1024 relies on.
qint64 ownPeakKiB()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class ExtractChild : public ::testing::Test {
protected:
    // Each test gets its own temporary directory, removed with the fixture; the test stops if it
    // could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ExtractChild, GoodArchiveLandsWholeAsTheReaderWroteIt)
{
    // 2 << 20 is 2097152 bytes of poorly compressible data, so lib/libx.so stays large inside the
    // archive.
    const QByteArray big = noise(2 << 20, 3);
    ASSERT_TRUE(write7z(path("m.7z"), {file("TarselKova", "ELF-new", 0755), folder("lib"), file("lib/libx.so", big),
                                       file("Relatórios/Vendas.txt", "vendas"), file("vazio.txt", QByteArray())}));
    const ExtractResult r = extractInChild(kChild, path("m.7z"), path("staging"), {}, 60000);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // Relatórios is listed as a folder although only a file inside it was written. The order is
    // the one the child reports, not the order written.
    EXPECT_EQ(r.files, (QStringList{"Relatórios/Vendas.txt", "TarselKova", "lib/libx.so", "vazio.txt"}));
    EXPECT_EQ(r.folders, (QStringList{"Relatórios", "lib"}));
    // Counts only file content: the noise, 7 bytes of "ELF-new" and 6 of "vendas"; the empty file
    // adds 0.
    EXPECT_EQ(r.bytes, big.size() + 7 + 6);
    EXPECT_EQ(readAll(path("staging/TarselKova")), "ELF-new");
    EXPECT_EQ(readAll(path("staging/lib/libx.so")), big);
    // 0755 on TarselKova must survive as an executable bit, while the default 0644 must not gain
    // one.
    EXPECT_TRUE(QFileInfo(path("staging/TarselKova")).isExecutable());
    EXPECT_FALSE(QFileInfo(path("staging/lib/libx.so")).isExecutable());
    EXPECT_GT(r.peakMemoryKiB, 0);

    // What the child refuses comes back with its reason, and nothing stays.
    ExtractLimits reserved;
    reserved.reservedFolder = QStringLiteral("update");
    // The second case writes "tarselupdate.LOCK" and still expects the reserved-name reason, so
    // the reserved name matches without regard to case.
    reserved.reservedFiles = {QStringLiteral("TarselUpdate.lock")};
    struct Case {
        const char *label;
        QList<ArchiveItem> items;
        const char *why;
    };
    // Each case puts a harmless TarselKova first, so the refusal comes from a later entry, and
    // whatever was already written for the first must also be gone.
    const Case cases[] = {
        {"the engine's folder", {file("TarselKova", "x"), file("update/a.swap", "x")}, "fica na pasta reservada update"},
        {"the tray's lock", {file("TarselKova", "x"), file("tarselupdate.LOCK", "")}, "tem o nome reservado TarselUpdate.lock"},
        {"a way out", {file("TarselKova", "x"), file("../fora", "x")}, "tem o componente \"..\" no caminho"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = path(QStringLiteral("r%1.7z").arg(n));
        const QString target = path(QStringLiteral("r%1").arg(n++));
        ASSERT_TRUE(write7z(archive, c.items));
        const ExtractResult refused = extractInChild(kChild, archive, target, reserved, 60000);
        EXPECT_EQ(refused.status, ExtractStatus::Unsafe);
        EXPECT_TRUE(refused.message.contains(QString::fromUtf8(c.why))) << refused.message.toStdString();
        // A refusal removes the whole target folder, not only the offending entry.
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(ExtractChild, ArchivesTheCheckCannotSeeThroughAreBoundedByTheSystem)
{
    // Without the child's address-space limit, these archives could take the machine's memory, so
    // the test is skipped.
    if (!childAddressSpaceBounded())
        GTEST_SKIP() << "a sanitized build leaves out the child's address-space limit";
    // The check off: the child's limits alone stand between the reader and the machine.
    ExtractLimits limits;
    // With the header check off, the reader meets these archives directly. 256 << 20 is 268435456
    // bytes of memory, and 30 s of processor time is allowed.
    limits.checkHeader = false;
    limits.maxMemory = qint64(256) << 20;
    limits.maxCpuSeconds = 30;
    constexpr int kTimeoutMs = 30000;
    // 512 << 20 bytes of link content, twice the memory limit, is read whole as the link's target.
    const qint64 link = qint64(512) << 20;  // read whole into memory as a link's target
    struct Case {
        const char *label;
        Disguised archive;
    };
    // Fields follow Disguised in order: how, name, data, zeros, link, hugeDictionary. The first
    // case streams 64 << 20 zero bytes behind a coder declaring a 4 GiB dictionary.
    const Case cases[] = {
        {"a second header in the archive properties, its coder asking for 4 GiB",
         {Disguise::PropertiesBlock, "TarselKova", "x", 64 << 20, false, true}},
        {"a link behind a property type of one byte", {Disguise::OneByteType, "TarselKova", "x", link, true}},
        {"a link of 512 MiB", {Disguise::None, "TarselKova", "x", link, true}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = path(QStringLiteral("a%1.7z").arg(n));
        const QString target = path(QStringLiteral("t%1").arg(n++));
        ASSERT_TRUE(writeDisguised7z(archive, c.archive));
        // Each archive is under 4 MiB even though reading it asks for hundreds of MiB or more.
        EXPECT_LT(QFileInfo(archive).size(), 4 << 20);
        const ExtractResult r = extractInChild(kChild, archive, target, limits, kTimeoutMs);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.message.contains(QStringLiteral("foi recusado: a extração passou do limite de memória.")))
            << r.message.toStdString();
        EXPECT_GT(r.peakMemoryKiB, 0);
        // The child ended below its limit: 268435456 / 1024 = 262144 KiB.
        EXPECT_LT(r.peakMemoryKiB, limits.maxMemory / 1024);
        // The memory limit, not the 30 s wall clock, must be what ended the child.
        EXPECT_LT(r.elapsedMs, kTimeoutMs);
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The reader's memory was the child's, never this process's.
    EXPECT_LT(ownPeakKiB(), 256 * 1024);
}

TEST_F(ExtractChild, ChildPastItsTimeOrProcessorIsEndedAndTheArchiveRefused)
{
    // A link's content is read whole; the processor case reads more than a fast machine
    // reads in its one second.
    ASSERT_TRUE(writeDisguised7z(path("link.7z"), {Disguise::None, "TarselKova", "x", qint64(1) << 30, true}));
    // 6 GiB of link content, enough to use up one second of processor time.
    ASSERT_TRUE(writeDisguised7z(path("longo.7z"), {Disguise::None, "TarselKova", "x", qint64(6) << 30, true}));
    ExtractLimits roomy;
    roomy.checkHeader = false;
    // The size and memory limits are raised to 8 GiB, so only time can end the child.
    roomy.maxMemory = qint64(8) << 30;
    roomy.maxEntrySize = qint64(8) << 30;
    roomy.maxTotalSize = qint64(8) << 30;
    struct Case {
        const char *label;
        const char *archive;
        int cpuSeconds;
        int timeoutMs;
        const char *why;
    };
    // Each case is tight on one clock only: 500 ms of wall time with 60 s of processor time, or 1
    // s of processor time with 60 s of wall time.
    const Case cases[] = {
        {"wall clock", "link.7z", 60, 500, "a extração demorou mais que o permitido (500 ms) e foi interrompida"},
        {"processor", "longo.7z", 1, 60000, "a extração passou do limite de 1 s de processador"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ExtractLimits limits = roomy;
        limits.maxCpuSeconds = c.cpuSeconds;
        const QString target = path(QStringLiteral("t%1").arg(n++));
        const ExtractResult r = extractInChild(kChild, path(c.archive), target, limits, c.timeoutMs);
        EXPECT_EQ(r.status, ExtractStatus::LimitExceeded) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.why))) << r.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(ExtractChild, ChildThatCannotRunRefusesTheArchive)
{
    ASSERT_TRUE(write7z(path("m.7z"), {file("TarselKova", "new", 0755)}));
    // The child path does not exist, so the child never runs. That still counts as LimitExceeded
    // with a message, and no target folder is made.
    const ExtractResult r = extractInChild(path("nao-existe"), path("m.7z"), path("t"), {}, 10000);
    EXPECT_EQ(r.status, ExtractStatus::LimitExceeded);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("t")));
}

TEST_F(ExtractChild, WhatTheChildLeavesIsJudgedAgainByTheParent)
{
    // A child that reports success whatever it wrote: only the parent's own look stands.
    struct Case {
        const char *label;
        const char *script;
        ExtractStatus status;
        const char *why;
    };
    // The scripts take the third argument as the target folder; "$0" is the script itself, so the
    // second case puts a hard link to the script into the target.
    const Case cases[] = {
        {"a link", "mkdir -p \"$3\" && ln -s /etc \"$3/lib\"", ExtractStatus::Unsafe, "não é um arquivo comum nem uma pasta"},
        {"a second name of a file elsewhere", "mkdir -p \"$3\" && ln \"$0\" \"$3/TarselKova\"", ExtractStatus::Unsafe,
         "não é um arquivo comum nem uma pasta"},
        {"a file past the limit", "mkdir -p \"$3\" && head -c 5000 /dev/zero > \"$3/x\"", ExtractStatus::Oversize,
         "o conteúdo é maior que o limite"},
        {"a report past its limit", "mkdir -p \"$3\" && head -c 20000 /dev/zero | tr '\\0' x", ExtractStatus::LimitExceeded,
         "foi recusado: o relatório da extração passou do limite de 16 KiB."},
    };
    ExtractLimits limits;
    // 1000 bytes per entry, so the 5000 bytes written in the third case are oversize.
    limits.maxEntrySize = 1000;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString script = path(QStringLiteral("child%1.sh").arg(n));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Every script ends by printing "status 0", so the child claims success. In the fourth
        // case, 20000 bytes of 'x' first pass the report's 16 KiB (16384 bytes) limit.
        f.write(QByteArray("#!/bin/sh\n") + c.script + "\necho 'status 0'\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString target = path(QStringLiteral("t%1").arg(n++));
        // nada.7z is never created; none of the scripts reads it.
        const ExtractResult r = extractInChild(script, path("nada.7z"), target, limits, 10000);
        EXPECT_EQ(r.status, c.status) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.why))) << r.message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        // Removing the target, which held a second name of the script in one case, must leave the
        // script itself in place.
        EXPECT_TRUE(QFileInfo::exists(script));
    }
}
