/*
 * Tests that a file is replaced whole or left untouched, both in a plain temporary folder and on a
 * FullDisk of two kinds, tmpfs and a file-size limit. Each case checks the target's bytes and that
 * the folder holds only the target, so no temporary file is left behind. The full-disk fixture
 * skips when FullDisk is not ready and writes the old content between suspend and resume. Each
 * full-disk test calls suspend again before it reads back.
 */
#include "LocalFile.h"

#include "Exception.h"
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarsel::files::LocalFileWriter;
using tarsel::files::writeFile;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // None of the contents written here equals this marker, so a missing file never matches an
    // expected value.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

QStringList entries(const QString &dir)
{
    // Hidden entries are listed too, so a temporary file left beside the target would show up
    // here.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Content far larger than the room of the full disk below.
QByteArray bigContent()
{
    QByteArray b;
    // Each line takes 28 to 32 bytes, about 127 000 bytes in all, more than fifteen times kRoom.
    for (int i = 0; i < 4000; ++i)
        b += "linha " + QByteArray::number(i) + " do arquivo de teste\r\n";
    return b;
}

constexpr qint64 kRoom = 8192;

class OnAFullDisk : public ::testing::TestWithParam<FullDisk::Kind> {
protected:
    void SetUp() override
    {
        disk = std::make_unique<FullDisk>(GetParam(), kRoom);
        if (!disk->ready())
            GTEST_SKIP() << disk->why().toStdString();
        target = disk->filePath(QStringLiteral("users.dll"));
        disk->suspend();
        writeFile(target, oldContent);
        disk->resume();
    }

    const QByteArray oldContent = "login antigo\r\n";
    std::unique_ptr<FullDisk> disk;
    QString target;
};

} // namespace

TEST(LocalFile, WritesReplaceTheWholeFileAndLeaveNothingBeside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.dll"));
    // The sizes alternate (small, empty, large, one byte), so each write must both grow and shrink
    // the previous file.
    for (const QByteArray &content : {QByteArray("[Client]\r\nA=1\r\n"), QByteArray(), bigContent(), QByteArray("x")}) {
        writeFile(path, content);
        EXPECT_EQ(readAll(path), content);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("config.dll")});
    }
}

TEST(LocalFile, AWriterInPiecesCommitsOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("arquivo.7z"));
    writeFile(path, "antigo");
    {
        LocalFileWriter w(path);
        ASSERT_TRUE(w.open());
        EXPECT_EQ(w.write("parte 1 "), 8);
        EXPECT_EQ(w.write("parte 2"), 7);
        EXPECT_EQ(readAll(path), QByteArray("antigo")); // nothing replaced before the commit
    }                                                  // dropped without a commit
    // The destructor's cancel kept the old bytes and removed the temporary file.
    EXPECT_EQ(readAll(path), QByteArray("antigo"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("arquivo.7z")});

    LocalFileWriter w(path);
    ASSERT_TRUE(w.open());
    w.write("parte 1 ");
    w.write("parte 2");
    ASSERT_TRUE(w.commit()) << w.errorString().toStdString();
    EXPECT_EQ(readAll(path), QByteArray("parte 1 parte 2"));
    // 15 is 8 + 7, the two pieces together.
    EXPECT_EQ(w.written(), 15);
}

TEST(LocalFile, AFolderThatCannotHoldTheFileIsReportedInPortuguese)
{
    QTemporaryDir dir;
    // The folder falta does not exist, so the write fails; only the prefix is checked, since the
    // cause depends on errno.
    const QString path = dir.filePath(QStringLiteral("falta/config.dll"));
    try {
        writeFile(path, "x");
        ADD_FAILURE() << "no exception";
    } catch (const tarsel::EInOutError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"config.dll\": ")))
            << e.what();
    }
}

TEST_P(OnAFullDisk, AWholeFileWriteFailsAndKeepsTheOldFile)
{
    try {
        writeFile(target, bigContent());
        ADD_FAILURE() << "a write that did not fit reported success";
    } catch (const tarsel::EInOutError &e) {
        // causeOf gives ENOSPC's text on tmpfs and EFBIG's text under the size limit.
        const QString why = GetParam() == FullDisk::Tmpfs ? QStringLiteral("não há espaço livre no disco.")
                                                            : QStringLiteral("o arquivo excede o tamanho máximo permitido.");
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo \"users.dll\": ") + why);
    }
    disk->suspend();
    EXPECT_EQ(readAll(target), oldContent);
    EXPECT_EQ(entries(disk->path()), QStringList{QStringLiteral("users.dll")});
}

TEST_P(OnAFullDisk, AWriterInPiecesRefusesTheRestAfterTheFirstShortWrite)
{
    LocalFileWriter w(target);
    ASSERT_TRUE(w.open());
    const QByteArray chunk(1000, 'a');
    int refused = 0;
    // Thirty chunks make 30 000 bytes, over three times kRoom, so some write must fall short, and
    // every write after the first refusal must be refused too.
    for (int i = 0; i < 30; ++i) {
        if (w.write(chunk) != chunk.size())
            ++refused;
        else
            EXPECT_EQ(refused, 0) << "a write succeeded after a failed one";
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(w.failed());
    // commit refuses after the failure and, through cancel, leaves only the old file.
    EXPECT_FALSE(w.commit());
    EXPECT_FALSE(w.errorString().isEmpty());
    disk->suspend();
    EXPECT_EQ(readAll(target), oldContent);
    EXPECT_EQ(entries(disk->path()), QStringList{QStringLiteral("users.dll")});
}

// Each kind runs as its own instance, named by FullDisk::name.
INSTANTIATE_TEST_SUITE_P(Kinds, OnAFullDisk, ::testing::Values(FullDisk::Tmpfs, FullDisk::SizeLimit),
                         [](const auto &info) { return std::string(FullDisk::name(info.param)); });
