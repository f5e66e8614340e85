#include "ArchiveExtract.h"
#include "StagedSwap.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tarsel::archive;

namespace {

using Tree = QMap<QString, QByteArray>;  // relative path -> content ("<dir>" for folders)

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Everything of the installation but the update folder.
Tree snapshot(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel == QLatin1String("update") || rel.startsWith(QLatin1String("update/")))
            continue;
        if (it.fileInfo().isDir()) {
            tree[rel] = "<dir>";
        } else {
            QFile f(path);
            tree[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        }
    }
    return tree;
}

class Swap : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        install = dir->path();
        update = install + QStringLiteral("/update");
        writeFile(install + "/TarselKova", "old-exe");
        writeFile(install + "/lib/libx.so", "old-lib");
        writeFile(install + "/config.dll", "[Client]");
        writeFile(install + "/leftover.txt", "kept");
        oldTree = snapshot(install);
    }

    // A staging folder as the extraction leaves it.
    void stage(const QString &name = QStringLiteral("staging"))
    {
        staging = name;
        const QString s = update + QLatin1Char('/') + name;
        writeFile(s + "/TarselKova", "new-exe");
        writeFile(s + "/lib/libx.so", "new-lib");
        writeFile(s + "/lib/liby.so", "new-only");
        writeFile(s + "/Relatorios/Vendas.fr3", "report");
        newTree = oldTree;
        newTree["TarselKova"] = "new-exe";
        newTree["lib/libx.so"] = "new-lib";
        newTree["lib/liby.so"] = "new-only";
        newTree["Relatorios"] = "<dir>";
        newTree["Relatorios/Vendas.fr3"] = "report";
    }

    SwapRequest request() const
    {
        SwapRequest r;
        r.installFolder = install;
        r.stagingFolder = update + QLatin1Char('/') + staging;
        r.executable = QStringLiteral("TarselKova");
        r.executableBackup = QStringLiteral("TarselKova_20250114090507");
        r.backupFolder = update + QStringLiteral("/TarselKova_20250114090507.backup");
        r.journal = update + QStringLiteral("/TarselKova.swap");
        return r;
    }

    // Nothing of the swap is left: no journal, staging or backup.
    void expectNoLeftovers()
    {
        EXPECT_EQ(QDir(update).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"swap.lock"});
        EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
        EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova_20250114090507.backup"));
        EXPECT_FALSE(QFileInfo::exists(install + "/TarselKova_20250114090507"));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString staging;
    QString install;
    QString update;
    Tree oldTree;
    Tree newTree;
};

const SwapStep kSteps[] = {
    SwapStep::JournalWritten, SwapStep::FilesBackedUp, SwapStep::ExecutableBackedUp, SwapStep::Installing,
    SwapStep::FilesReplaced,  SwapStep::ExecutableReplaced, SwapStep::Committed,
};

} // namespace

TEST_F(Swap, GoodSwapPutsTheNewFilesInPlaceAndRemovesTheBackups)
{
    stage();
    const SwapResult r = swapInstallation(request());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(snapshot(install), newTree);
    EXPECT_TRUE(QFileInfo(install + "/TarselKova").isExecutable());
    expectNoLeftovers();
}

TEST_F(Swap, FailureAtEachStepLeavesTheWholeOldOrTheWholeNewInstallation)
{
    for (const SwapStep failAt : kSteps) {
        for (const FaultAction action : {FaultAction::Fail, FaultAction::Crash}) {
            SetUp();
            stage();
            bool executableAlwaysThere = true;
            const SwapResult r = swapInstallation(request(), [&](SwapStep step) {
                executableAlwaysThere = executableAlwaysThere && QFileInfo(install + "/TarselKova").isFile();
                return step == failAt ? action : FaultAction::Continue;
            });
            const int label = int(failAt) * 10 + int(action);
            if (action == FaultAction::Crash) {
                EXPECT_EQ(r.status, SwapStatus::Crashed) << label;
                EXPECT_TRUE(QFileInfo(install + "/TarselKova").isFile()) << label;
                // The next start puts it right.
                EXPECT_EQ(recoverInterruptedSwaps(update), 1) << label;
            }
            EXPECT_TRUE(executableAlwaysThere) << label;
            const bool committed = failAt == SwapStep::Committed;
            if (committed && action == FaultAction::Fail) {
                // Committed, but its clean-up failed: the next start finishes it.
                EXPECT_TRUE(r.ok()) << label;
                EXPECT_EQ(snapshot(install).value("TarselKova"), QByteArray("new-exe")) << label;
                EXPECT_EQ(recoverInterruptedSwaps(update), 1) << label;
            } else if (action == FaultAction::Fail) {
                EXPECT_EQ(r.status, SwapStatus::Failed) << label;
                EXPECT_EQ(recoverInterruptedSwaps(update), 0) << label; // nothing left to put right
            }
            EXPECT_EQ(snapshot(install), committed ? newTree : oldTree) << label;
            expectNoLeftovers();
        }
    }
}

TEST_F(Swap, MissingExecutableInTheStagingFolderChangesNothing)
{
    stage();
    QFile::remove(update + "/staging/TarselKova");
    const SwapResult r = swapInstallation(request());
    EXPECT_EQ(r.status, SwapStatus::Failed);
    EXPECT_EQ(snapshot(install), oldTree);
    expectNoLeftovers();
}

TEST_F(Swap, ExecutableThatCannotBeSetAsideIsReportedAndChangesNothing)
{
    stage();
    // The backup's name is taken (the second update within the same second).
    writeFile(install + "/TarselKova_20250114090507", "someone else's");
    oldTree = snapshot(install);
    const SwapResult r = swapInstallation(request());
    EXPECT_EQ(r.status, SwapStatus::BackupFailed);
    EXPECT_EQ(snapshot(install), oldTree);
    EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
}

TEST_F(Swap, FirstInstallOfAModuleNeedsNoBackup)
{
    QFile::remove(install + "/TarselKova");
    oldTree = snapshot(install);
    stage();
    newTree = oldTree;
    newTree["TarselKova"] = "new-exe";
    newTree["lib/libx.so"] = "new-lib";
    newTree["lib/liby.so"] = "new-only";
    newTree["Relatorios"] = "<dir>";
    newTree["Relatorios/Vendas.fr3"] = "report";
    ASSERT_TRUE(swapInstallation(request()).ok());
    EXPECT_EQ(snapshot(install), newTree);

    // And a crash of such a swap takes the new executable away again.
    SetUp();
    QFile::remove(install + "/TarselKova");
    oldTree = snapshot(install);
    stage();
    const SwapResult r = swapInstallation(request(), [](SwapStep s) {
        return s == SwapStep::ExecutableReplaced ? FaultAction::Crash : FaultAction::Continue;
    });
    ASSERT_EQ(r.status, SwapStatus::Crashed);
    recoverInterruptedSwaps(update);
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, RecoveryLeavesARunningSwapAlone)
{
    stage();
    const SwapResult r = swapInstallation(request(), [](SwapStep s) {
        return s == SwapStep::FilesReplaced ? FaultAction::Crash : FaultAction::Continue;
    });
    ASSERT_EQ(r.status, SwapStatus::Crashed);
    const Tree halfway = snapshot(install);

    // Another process holds the lock: its swap is still going on.
    const int fd = ::open(QFile::encodeName(update + "/swap.lock").constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(recoverInterruptedSwaps(update), 0);
    EXPECT_EQ(snapshot(install), halfway);
    ::close(fd);

    EXPECT_EQ(recoverInterruptedSwaps(update), 1);
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, JournalCutWhileBeingWrittenIsDroppedWithoutTouchingAnything)
{
    writeFile(update + "/TarselKova.swap", "TARSEL-SWAP 1\nphase backup\ninstall /");
    EXPECT_EQ(recoverInterruptedSwaps(update), 1);
    EXPECT_FALSE(QFileInfo::exists(update + "/TarselKova.swap"));
    EXPECT_EQ(snapshot(install), oldTree);
}

TEST_F(Swap, NextSwapFinishesAnEarlierInterruptedOneFirst)
{
    stage();
    ASSERT_EQ(swapInstallation(request(), [](SwapStep s) {
                  return s == SwapStep::FilesReplaced ? FaultAction::Crash : FaultAction::Continue;
              }).status,
              SwapStatus::Crashed);
    stage(QStringLiteral("staging2"));
    ASSERT_TRUE(swapInstallation(request()).ok());
    EXPECT_EQ(snapshot(install), newTree);
    expectNoLeftovers();
}
