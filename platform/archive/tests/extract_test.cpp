/*
 * Tests extractArchive, its entry-name check unsafeEntryReason and the header check
 * checkSevenZipHeader against archives built with ArchiveBuilder. Good archives must land whole.
 * Crafted, damaged, unreadable, cancelled or oversized ones must be refused with a short one-line
 * reason and leave no target folder. For headers that ask for huge memory, extraction runs in a
 * forked process that reports its own peak growth back through a pipe. Other tests change archive
 * bytes in place with patchOnce and reseal, or flip and cut every header byte, to show that the
 * check answers each time and sees through disguised headers.
 */
#include "ArchiveBuilder.h"
#include "ArchiveExtract.h"
#include "PeakMemory.h"
#include "SevenZipHeader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarsel::archive;
using namespace tarsel::archive::testing;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // An ASSERT here returns only from this helper, not from the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Replaces the only occurrence of what by with (same length).
bool patchOnce(QByteArray &bytes, const QByteArray &what, const QByteArray &with)
{
    const qsizetype at = bytes.indexOf(what);
    // Refuses a missing pattern, a pattern found twice, or a length change, so the patch lands in
    // one known place and the archive keeps its size.
    if (at < 0 || bytes.indexOf(what, at + 1) >= 0 || what.size() != with.size())
        return false;
    bytes.replace(at, with.size(), with);
    return true;
}

// Little-endian bytes, e.g. 0x12345678 gives 78 56 34 12, the form searched for as the file's CRC
// in the header.
QByteArray le32(quint32 v)
{
    QByteArray out(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        out[i] = char((v >> (8 * i)) & 0xff);
    return out;
}

class Extract : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST(EntryNames, UnsafeNamesAreToldApartFromPlainRelativeOnes)
{
    struct Case {
        const char *name;
        bool safe;
    };
    // Safe names are plain relative paths, including a trailing slash and non-ASCII letters. Empty
    // names, absolute paths, any ".." component, a leading "./", an empty component, a backslash,
    // a "C:" prefix and control characters are unsafe.
    const Case cases[] = {
        {"TarselKova", true},
        {"lib/libx.so.1", true},
        {"lib/", true},
        {"Relatórios/ticket.fr3", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"lib/../../x", false},
        {"lib/..", false},
        {"./x", false},
        {"a//b", false},
        {"a\\b", false},
        {"C:x", false},
        {"a\nb", false},
    };
    for (const Case &c : cases) {
        // A name counts as safe exactly when no reason comes back.
        EXPECT_EQ(unsafeEntryReason(QString::fromUtf8(c.name)).isEmpty(), c.safe) << c.name;
    }
}

TEST_F(Extract, GoodArchiveLandsWholeWithItsFoldersAndExecutableBits)
{
    const QByteArray big = noise(3 << 20, 7);
    ASSERT_TRUE(write7z(path("m.7z"), {file("TarselKova", "ELF-new", 0755), folder("lib"),
                                       file("lib/libx.so", big), file("Relatórios/Vendas.txt", "vendas"),
                                       file("vazio.txt", QByteArray())}));
    const ExtractResult r = extractArchive(path("m.7z"), path("staging"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // Files come back in the order written; folders lists only the explicit folder entry, not
    // Relatórios, which exists only through its file.
    EXPECT_EQ(r.files, (QStringList{"TarselKova", "lib/libx.so", "Relatórios/Vendas.txt", "vazio.txt"}));
    EXPECT_EQ(r.folders, QStringList{"lib"});
    EXPECT_EQ(r.bytes, big.size() + 7 + 6);
    EXPECT_EQ(readAll(path("staging/TarselKova")), "ELF-new");
    EXPECT_EQ(readAll(path("staging/lib/libx.so")), big);
    EXPECT_EQ(readAll(path("staging/Relatórios/Vendas.txt")), "vendas");
    EXPECT_EQ(QFileInfo(path("staging/vazio.txt")).size(), 0);
    EXPECT_TRUE(QFileInfo(path("staging/TarselKova")).isExecutable());
    EXPECT_FALSE(QFileInfo(path("staging/lib/libx.so")).isExecutable());
}

TEST_F(Extract, CraftedArchivesAreRefusedWholeAndLeaveNothing)
{
    ArchiveItem link;
    link.kind = ArchiveItem::Symlink;
    link.name = "lib";
    link.target = "/etc";
    ArchiveItem device;
    device.kind = ArchiveItem::CharDevice;
    device.name = "null";
    ArchiveItem fifo;
    fifo.kind = ArchiveItem::Fifo;
    fifo.name = "pipe";

    struct Case {
        const char *label;
        QList<ArchiveItem> items;
        ExtractStatus status;
    };
    // Per entry 1000 bytes, in all 1500 bytes and at most 10 entries. The "oversize whole" case
    // has two entries of 900 bytes, each under the per-entry limit but 1800 together; the last
    // case has 11 entries.
    ExtractLimits small;
    small.maxEntrySize = 1000;
    small.maxTotalSize = 1500;
    small.maxEntries = 10;
    small.reservedFolder = QStringLiteral("update");
    // The "Update/" case shows the reserved folder also matches without regard to case. The
    // log-line case puts a newline and 500 extra characters into a name.
    const Case cases[] = {
        {"absolute path", {file("TarselKova", "x"), file("/tmp/evil", "x")}, ExtractStatus::Unsafe},
        {"dot-dot", {file("TarselKova", "x"), file("../evil", "x")}, ExtractStatus::Unsafe},
        {"dot-dot inside", {file("TarselKova", "x"), file("lib/../../evil", "x")}, ExtractStatus::Unsafe},
        {"backslash", {file("TarselKova", "x"), file("lib\\evil.dll", "x")}, ExtractStatus::Unsafe},
        {"symbolic link", {file("TarselKova", "x"), link, file("lib/passwd", "x")}, ExtractStatus::Unsafe},
        {"device", {file("TarselKova", "x"), device}, ExtractStatus::Unsafe},
        {"fifo", {file("TarselKova", "x"), fifo}, ExtractStatus::Unsafe},
        {"same file twice", {file("TarselKova", "x"), file("TarselKova", "y")}, ExtractStatus::Unsafe},
        {"engine's own folder", {file("TarselKova", "x"), file("update/zz.swap", "TARSEL-SWAP 1\n")}, ExtractStatus::Unsafe},
        {"engine's own folder in another case", {file("TarselKova", "x"), folder("Update/")}, ExtractStatus::Unsafe},
        {"file under a file", {file("TarselKova", "x"), file("TarselKova/x", "y")}, ExtractStatus::Unsafe},
        {"a name that forges log lines",
         {file("TarselKova", "x"), file("a\n[01/01/2026 10:00:00] Atualização concluída" + QString(500, 'x'), "x")},
         ExtractStatus::Unsafe},
        {"oversize entry", {file("TarselKova", "x"), file("big.bin", noise(1001, 3))}, ExtractStatus::Oversize},
        {"oversize whole", {file("a", noise(900, 1)), file("b", noise(900, 2))}, ExtractStatus::Oversize},
        {"too many entries",
         {file("1", ""), file("2", ""), file("3", ""), file("4", ""), file("5", ""), file("6", ""), file("7", ""),
          file("8", ""), file("9", ""), file("10", ""), file("11", "")},
         ExtractStatus::Oversize},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString archive = path(QStringLiteral("c%1.7z").arg(n));
        const QString target = path(QStringLiteral("t%1").arg(n++));
        ASSERT_TRUE(write7z(archive, c.items)) << c.label;
        const ExtractResult r = extractArchive(archive, target, small);
        EXPECT_EQ(r.status, c.status) << c.label << ": " << r.message.toStdString();
        EXPECT_FALSE(r.message.isEmpty()) << c.label;
        // The message must stay under 300 characters and on one line even when the offending name
        // is long or holds a newline.
        EXPECT_LT(r.message.size(), 300) << c.label;
        EXPECT_FALSE(r.message.contains(QLatin1Char('\n'))) << c.label;
        // A refusal reports no files: the archive is refused as a whole.
        EXPECT_TRUE(r.files.isEmpty()) << c.label;
        EXPECT_FALSE(QFileInfo::exists(target)) << c.label;
    }
    // Nothing escaped next to the folders either.
    EXPECT_FALSE(QFileInfo::exists(path("evil")));
    // The absolute-path case must not have written outside the temporary directory either.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil")));
}

TEST_F(Extract, UnreadableInputIsReportedAndLeavesNoFolder)
{
    QFile junk(path("junk.7z"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not an archive at all");
    junk.close();
    ASSERT_TRUE(write7z(path("good.7z"), {file("TarselKova", noise(200000, 5))}));
    QFile good(path("good.7z"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile cut(path("cut.7z"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Half of a valid archive of 200000 noise bytes gives a truncated input.
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();

    struct Case {
        const char *archive;
        ExtractStatus status;
    };
    const Case cases[] = {
        {"missing.7z", ExtractStatus::CannotOpen},
        {"junk.7z", ExtractStatus::CannotOpen},
        {"cut.7z", ExtractStatus::CannotOpen},
    };
    for (const Case &c : cases) {
        const ExtractResult r = extractArchive(path(c.archive), path("t"));
        EXPECT_FALSE(r.ok()) << c.archive;
        // Either CannotOpen or Corrupt is accepted for each input; what matters is that it fails
        // and makes no folder.
        EXPECT_TRUE(r.status == c.status || r.status == ExtractStatus::Corrupt) << c.archive;
        EXPECT_FALSE(QFileInfo::exists(path("t"))) << c.archive;
    }
}

TEST_F(Extract, ExistingTargetFolderIsNeverWrittenInto)
{
    ASSERT_TRUE(write7z(path("m.7z"), {file("TarselKova", "new")}));
    ASSERT_TRUE(QDir().mkpath(path("t")));
    QFile old(path("t/TarselKova"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const ExtractResult r = extractArchive(path("m.7z"), path("t"));
    // An existing target is refused with WriteFailed, and the old file inside keeps its content.
    EXPECT_EQ(r.status, ExtractStatus::WriteFailed);
    EXPECT_EQ(readAll(path("t/TarselKova")), "old");
}

TEST_F(Extract, CancelledExtractionLeavesNoFolder)
{
    ASSERT_TRUE(write7z(path("m.7z"), {file("TarselKova", "new")}));
    // Cancellation is requested before the call, so the extraction finds it already set.
    std::atomic_bool cancel{true};
    const ExtractResult r = extractArchive(path("m.7z"), path("t"), {}, &cancel);
    EXPECT_EQ(r.status, ExtractStatus::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(path("t")));
}

TEST_F(Extract, DamagedDataOrChecksumRefusesTheWholeArchive)
{
    // Stored data: nothing but the CRC can tell a changed byte.
    const QByteArray content = "ELF-new-module-" + noise(4000, 11).toHex();
    // Stored without compression, the content appears byte for byte in the archive, so patchOnce
    // can find and change it.
    ASSERT_TRUE(write7z(path("good.7z"), {file("lib/a.so", "first"), file("TarselKova", content, 0755)},
                        "7zip:compression=store"));
    const QByteArray good = readAll(path("good.7z"));
    ASSERT_TRUE(extractArchive(path("good.7z"), path("good")).ok());

    struct Case {
        const char *label;
        QByteArray what;
        QByteArray with;
        bool resealed;
    };
    // Eight bytes from offset 2000 of the content, with bit 0x20 of the fourth byte flipped.
    QByteArray flipped = content.mid(2000, 8);
    flipped[3] = char(flipped.at(3) ^ 0x20);
    const quint32 crc = crc32(content);
    // The data change leaves the header alone and needs no reseal. The checksum change is in the
    // header, so reseal rewrites the start header's CRCs and only the file's CRC is wrong.
    const Case cases[] = {
        {"a byte of stored data", content.mid(2000, 8), flipped, false},
        {"the file's checksum in the header", le32(crc), le32(crc ^ 0x00010000u), true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = good;
        // Fails the case if the pattern is absent or occurs twice, e.g. if the CRC bytes also
        // appeared in the data.
        ASSERT_TRUE(patchOnce(bytes, c.what, c.with));
        if (c.resealed)
            reseal(bytes);
        const QString archive = path(QStringLiteral("bad%1.7z").arg(n));
        const QString target = path(QStringLiteral("t%1").arg(n++));
        writeAll(archive, bytes);
        const ExtractResult r = extractArchive(archive, target);
        EXPECT_EQ(r.status, ExtractStatus::Corrupt) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("corrompido")) << r.message.toStdString();
        EXPECT_TRUE(r.files.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

namespace {

struct Measured {
    // -1 in either field means no result came back from the forked process.
    int status = -1;
    qint64 growthKiB = -1;  // the peak resident size above the one at the start
};

// Extracts in a child process, which reads its own peak.
Measured extractInChild(const QString &archive, const QString &target)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Measured m;
        m.growthKiB = peakGrowthKiB([&] { m.status = int(extractArchive(archive, target).status); });
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &m, sizeof m);
        ::_exit(0);
    }
    ::close(fds[1]);
    Measured m;
    if (pid < 0 || ::read(fds[0], &m, sizeof m) != ssize_t(sizeof m))
        m = {};
    ::close(fds[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return m;
}

} // namespace

TEST_F(Extract, HeadersThatAskForHugeMemoryAreRefusedBeforeItIsTaken)
{
    // 64 MiB of peak growth allowed for extracting an archive under 1 MiB.
    constexpr qint64 kBoundKiB = 64 * 1024;
    struct Case {
        const char *label;
        Hostile kind;
        const char *why;
    };
    // The expected reasons name the default limits: 100000 entries, 1024 characters per name, a
    // 128 MiB dictionary and a 16 MiB header.
    const Case cases[] = {
        {"two million entries", Hostile::ManyEntries, "declara mais de 100000 entradas"},
        {"a name of seven million characters", Hostile::LongName, "tem um nome de mais de 1024 caracteres"},
        {"a 4 GiB dictionary for the data", Hostile::HugeDictionary, "o dicionário de 4095 MiB passa do limite de 128 MiB"},
        {"a 4 GiB dictionary for the header", Hostile::HugeHeaderDictionary, "o dicionário de 4095 MiB"},
        {"a header of 1 GiB", Hostile::HugeHeader, "o cabeçalho passa do limite de 16 MiB"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = path(QStringLiteral("h%1.7z").arg(n));
        const QString target = path(QStringLiteral("t%1").arg(n++));
        ASSERT_TRUE(writeHostile7z(archive, c.kind));
        EXPECT_LT(QFileInfo(archive).size(), 1 << 20);
        const Measured m = extractInChild(archive, target);
        EXPECT_EQ(m.status, int(ExtractStatus::Oversize));
        // A growth of 0 or more also proves the forked process reported back, since the default is
        // -1.
        EXPECT_GE(m.growthKiB, 0);
        EXPECT_LT(m.growthKiB, kBoundKiB);
        EXPECT_FALSE(QFileInfo::exists(target));

        // Run again in this process only to read the message, once the forked run has shown that
        // memory stays bounded.
        const ExtractResult r = extractArchive(archive, target);
        EXPECT_TRUE(r.message.contains(QStringLiteral("foi recusado: ") + QString::fromUtf8(c.why))) << r.message.toStdString();
    }
}

TEST_F(Extract, HeadersWithinTheBoundsAreRead)
{
    // Many small files under every coder the reader knows.
    QList<ArchiveItem> items{file("TarselKova", "exe", 0755)};
    // 2000 tiny files, each its number followed by 0 to 6 noise bytes (i % 7), so the header is
    // large compared to the data.
    for (int i = 0; i < 2000; ++i)
        items << file(QStringLiteral("dados/%1.txt").arg(i), QByteArray::number(i) + noise(i % 7, quint32(i)));
    const char *coders[] = {"7zip:compression=store", "7zip:compression=lzma1", "7zip:compression=lzma2",
                            "7zip:compression=deflate", "7zip:compression=bzip2", "7zip:compression=ppmd"};
    int n = 0;
    for (const char *coder : coders) {
        SCOPED_TRACE(coder);
        const QString archive = path(QStringLiteral("m%1.7z").arg(n));
        const QString target = path(QStringLiteral("t%1").arg(n++));
        ASSERT_TRUE(write7z(archive, items, coder));
        const ExtractResult r = extractArchive(archive, target);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // 2000 data files plus TarselKova.
        EXPECT_EQ(r.files.size(), 2001);
    }
    // 7-Zip compresses its headers.
    ASSERT_TRUE(writeCompressedHeader7z(path("c.7z"), 3));
    const ExtractResult r = extractArchive(path("c.7z"), path("c"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.folders, QStringList{"a"});
}

TEST_F(Extract, DamagedHeadersAreJudgedWithoutReadingPastThem)
{
    // Every byte of the header changed in turn, and the header cut at every length:
    // the check answers each time (a read past the data shows under the sanitizers).
    QList<ArchiveItem> items{file("TarselKova", "exe", 0755), folder("lib"), file("lib/a.so", noise(300, 4))};
    ASSERT_TRUE(write7z(path("plain.7z"), items));
    ASSERT_TRUE(writeCompressedHeader7z(path("packed.7z"), 5));
    for (const char *name : {"plain.7z", "packed.7z"}) {
        SCOPED_TRACE(name);
        const QByteArray good = readAll(path(name));
        ASSERT_TRUE(checkSevenZipHeader(path(name), {}).ok());
        // The next header follows the 32-byte start header at the offset stored from byte 12. Only
        // its two low bytes are read, e.g. 0x50, 0x01 gives 32 + 336 = 368.
        const qsizetype start = 32 + qsizetype(quint8(good.at(12))) + (qsizetype(quint8(good.at(13))) << 8);
        ASSERT_LT(start, good.size());
        for (qsizetype at = start; at < good.size(); ++at) {
            for (const quint8 flip : {quint8(0x01), quint8(0x80), quint8(0xff)}) {
                QByteArray bytes = good;
                bytes[at] = char(quint8(bytes.at(at)) ^ flip);
                // Resealing keeps the start header's CRC from rejecting every flip, so the header
                // parser itself meets each damaged byte.
                reseal(bytes);
                writeAll(path("m.7z"), bytes);
                const HeaderCheck c = checkSevenZipHeader(path("m.7z"), {});
                // Whatever the outcome, a refusal must carry a reason and an acceptance must not.
                EXPECT_TRUE(c.ok() == c.reason.isEmpty());
            }
            // Also cuts the archive at every length from the header's start.
            writeAll(path("m.7z"), good.left(at));
            EXPECT_TRUE(checkSevenZipHeader(path("m.7z"), {}).ok() || !checkSevenZipHeader(path("m.7z"), {}).reason.isEmpty());
        }
    }
}

TEST_F(Extract, HeadersThatReadOtherwiseToTheReaderAreRefusedByTheCheck)
{
    // Hex text keeps the module printable, and its length is 11 + 6000 bytes.
    const QByteArray module = "ELF-module-" + noise(3000, 21).toHex();
    struct Case {
        const char *label;
        Disguised archive;
        const char *why;
    };
    // The expected reasons are prefixes: the archive-properties entry, the one-byte property type
    // read as corruption, and the entry marked as a link.
    const Case cases[] = {
        {"a second header in the archive properties", {Disguise::PropertiesBlock, "TarselKova", module},
         "o cabeçalho traz propriedades do arquivo"},
        {"attributes behind a property type of one byte", {Disguise::OneByteType, "TarselKova", module, 0, true},
         "o cabeçalho está corrompido"},
        {"the module marked a symbolic link", {Disguise::None, "TarselKova", module, 0, true},
         "tem uma entrada que é um link"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = path(QStringLiteral("d%1.7z").arg(n));
        const QString target = path(QStringLiteral("t%1").arg(n++));
        ASSERT_TRUE(writeDisguised7z(archive, c.archive));
        const HeaderCheck check = checkSevenZipHeader(archive, {});
        EXPECT_FALSE(check.ok());
        EXPECT_TRUE(check.reason.startsWith(QString::fromUtf8(c.why))) << check.reason.toStdString();
        const ExtractResult r = extractArchive(archive, target);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    // The same header read plainly is a module like any other.
    ASSERT_TRUE(writeDisguised7z(path("plain.7z"), {Disguise::None, "TarselKova", module}));
    const ExtractResult plain = extractArchive(path("plain.7z"), path("plain"));
    ASSERT_TRUE(plain.ok()) << plain.message.toStdString();
    EXPECT_EQ(readAll(path("plain/TarselKova")), module);
}

TEST_F(Extract, DeclaredSizesAboveTheLimitsAreRefusedByTheCheck)
{
    ExtractLimits limits;
    limits.maxEntrySize = 1 << 20;
    // Limits of 1048576 bytes per entry and 3145728 bytes in all.
    limits.maxTotalSize = 3 << 20;
    struct Case {
        const char *label;
        QList<ArchiveItem> items;
        const char *why;
    };
    const QByteArray mib(1 << 20, 'x');
    // The first case is one byte over the entry limit; the second has three full MiB plus one
    // byte, so it is one byte over the total.
    const Case cases[] = {
        {"one entry", {file("TarselKova", mib + "y")}, "declara uma entrada maior que o limite de 1 MiB"},
        {"the whole", {file("a", mib), file("b", mib), file("c", mib), file("d", "x")},
         "declara um conteúdo maior que o limite de 3 MiB"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString archive = path(QStringLiteral("s%1.7z").arg(n++));
        ASSERT_TRUE(write7z(archive, c.items));
        const HeaderCheck check = checkSevenZipHeader(archive, limits);
        EXPECT_EQ(check.status, ExtractStatus::Oversize);
        // The reason is compared exactly, so its wording and the limits written in MiB are fixed.
        EXPECT_EQ(check.reason, QString::fromUtf8(c.why));
    }
    // Exactly 1 MiB per entry and 3 MiB in all passes, so a size equal to its limit is allowed.
    ASSERT_TRUE(write7z(path("fits.7z"), {file("a", mib), file("b", mib), file("c", mib)}));
    EXPECT_TRUE(checkSevenZipHeader(path("fits.7z"), limits).ok());
}
