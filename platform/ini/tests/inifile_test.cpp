/*
 * Tests IniFile through the bytes it leaves in a temporary folder: each test lays down a file with
 * the fixture's put, drives an IniFile on that path, then compares the exact bytes on disk using
 * bytes(). Table-driven suites cover line-preserving edits, integer and boolean parsing, and
 * refused names or values. Single tests cover missing files, an unreadable path, the size bound
 * and the fitted repair. Two tests make a write fail midway under a file-size limit: once in this
 * process and once in a forked child killed by SIGXFSZ. Both check that the old file survives.
 */
#include "IniFile.h"

#include "Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using tarsel::IniFile;

namespace {

// Fixture giving every test a fresh temporary folder; path names the settings file in it, which
// does not exist until put or a write creates it.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay declared after dir, because members initialize in declaration order and filePath
    // needs a constructed QTemporaryDir.
    QString path = dir.filePath(QStringLiteral("config.dll"));

    // Replaces the file with exactly these bytes, with no line-end translation since the device is
    // not opened in text mode; a failed ASSERT_TRUE ends only this helper, not the calling test.
    void put(const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The "<missing>" marker tells an absent file from an empty one, so a write that should create
    // the file cannot pass by comparing equal to empty bytes.
    QByteArray bytes() const
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot would
    // still show.
    QStringList dirEntries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// One row of the edit table: a null before means no file is put, so the write must create it;
// after holds the exact bytes expected on disk.
struct EditCase {
    const char *name;
    QByteArray before;
    const char *section;
    const char *key;
    const char *value;
    QByteArray after;
};

class IniFileEditTest : public IniFileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(IniFileEditTest, ChangesOnlyTheLineOfTheKey)
{
    const EditCase &c = GetParam();
    // isNull rather than isEmpty: an empty but non-null before would still put an empty file.
    if (!c.before.isNull())
        put(c.before);
    IniFile ini(path);
    ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value));
    EXPECT_EQ(bytes(), c.after);
    // Reading back through the same object proves the edited line parses as the value written, not
    // only that the bytes match.
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("<default>")),
              QString::fromUtf8(c.value));
}

// The lambda names each instance after its row, so a failure reports the case name rather than an
// index.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileEditTest,
    ::testing::Values(
        EditCase{"ReplaceKeepsSpacingCommentsAndCrLf",
                 "; installed by hand\r\n[Client]\r\nServiceUri = abc  \r\n\r\n; local\r\n[ConfigLocal]\r\nA=1\r\n",
                 "Client", "ServiceUri", "xyz",
                 "; installed by hand\r\n[Client]\r\nServiceUri = xyz  \r\n\r\n; local\r\n[ConfigLocal]\r\nA=1\r\n"},
        EditCase{"NewKeyGoesAfterTheLastKeyOfItsSection",
                 "[A]\nx=1\n; about x\n\n; about B\n[B]\ny=2\n", "A", "z", "3",
                 "[A]\nx=1\nz=3\n; about x\n\n; about B\n[B]\ny=2\n"},
        EditCase{"NewKeyInEmptySection", "[A]\r\n[B]\r\ny=2\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\ny=2\r\n"},
        EditCase{"NewKeyAtEndWithoutFinalBreak", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        EditCase{"NewSectionAtEndWithoutFinalBreak", "[A]\nx=1", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n"},
        EditCase{"NewSectionAfterComments", "[A]\nx=1\n; end\n", "B", "y", "2", "[A]\nx=1\n; end\n[B]\ny=2\n"},
        EditCase{"MissingFileIsCreated", QByteArray(), "A", "k", "v", "[A]\r\nk=v\r\n"},
        EditCase{"NamesIgnoreAsciiCase", "[client]\nSERVICEURI=a\n", "Client", "ServiceUri", "b",
                 "[client]\nSERVICEURI=b\n"},
        EditCase{"EveryDuplicateOfTheKeyIsSet", "[A]\nx=1\n[B]\nx=9\n[a]\nx=2\n", "A", "x", "3",
                 "[A]\nx=3\n[B]\nx=9\n[a]\nx=3\n"},
        EditCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
        EditCase{"ValueWithEqualsAndSemicolon", "[A]\nurl=http://h/?a=b ;c\n", "A", "url", "x=y;z",
                 "[A]\nurl=x=y;z\n"},
        EditCase{"EmptyValueFilled", "[A]\nx=\ny=2\n", "A", "x", "1", "[A]\nx=1\ny=2\n"},
        EditCase{"ValueEmptied", "[A]\nx=1\n", "A", "x", "", "[A]\nx=\n"},
        EditCase{"KeyOfOtherSectionUntouched", "[B]\nk=1\n[A]\nj=2\n", "A", "k", "3", "[B]\nk=1\n[A]\nj=2\nk=3\n"}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

// Key A appears twice in one call: the later value wins, and the key keeps the place of its first
// mention, giving A=3 then B=2. The new section also takes the file's existing LF line ends.
TEST_F(IniFileTest, SeveralKeysInOneWrite)
{
    put("[Other]\nk=1\n");
    IniFile ini(path);
    ini.writeStrings(QStringLiteral("Client"), {{QStringLiteral("A"), QStringLiteral("1")},
                                                {QStringLiteral("B"), QStringLiteral("2")},
                                                {QStringLiteral("A"), QStringLiteral("3")}});
    EXPECT_EQ(bytes(), QByteArray("[Other]\nk=1\n[Client]\nA=3\nB=2\n"));
}

// [ZETA] repeats [Zeta] ignoring case, so it is listed once, at the first place; top=1 before any
// section adds no entry. Writing into alpha keeps the order, and a new section goes last.
TEST_F(IniFileTest, SectionsInFileOrder)
{
    put("top=1\n[Zeta]\na=1\n[alpha]\n[Mid]\nb=2\n[ZETA]\nc=3\n");
    IniFile ini(path);
    EXPECT_EQ(ini.sections(), (QStringList{"Zeta", "alpha", "Mid"}));
    ini.writeString(QStringLiteral("alpha"), QStringLiteral("k"), QStringLiteral("v"));
    ini.writeString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(ini.sections(), (QStringList{"Zeta", "alpha", "Mid", "New"}));
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("mid")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Missing")));
}

// Checks readStrings against readString and valueExists key by key. SERVICEURI matches ServiceUri
// across case, and Vazio is empty but not null. JavaUri belongs to another section and Falta is
// absent, so both read as null.
TEST_F(IniFileTest, SeveralKeysReadAtOnceAsEachAlone)
{
    put("[client]\r\nServiceUri=abc\r\nVazio=\r\n[Outra]\r\nJavaUri=x\r\n");
    const tarsel::IniFile ini(path);
    const QStringList keys = {"SERVICEURI", "Vazio", "JavaUri", "Falta"};
    const QStringList values = ini.readStrings("Client", keys);
    ASSERT_EQ(values.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toStdString());
        EXPECT_EQ(values[i], ini.readString("Client", keys[i]));
        EXPECT_EQ(values[i].isNull(), !ini.valueExists("Client", keys[i]));
    }
    EXPECT_EQ(values[0], "abc");
    // A file that does not exist gives null strings as well.
    EXPECT_TRUE(tarsel::IniFile(dir.filePath("nenhum.dll")).readStrings("Client", keys).at(0).isNull());
}

// Reads on a missing file give the defaults, and none of them may create the file, which the last
// check confirms.
TEST_F(IniFileTest, MissingFileReadsDefaults)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), 7), 7);
    EXPECT_TRUE(ini.readBool(QStringLiteral("A"), QStringLiteral("k"), true));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Key and value are trimmed of spaces and tabs, and lookup ignores case, so "  k  " reads as K.
// Lines starting with ";" or "#" are comments, and a line without "=" is no key.
TEST_F(IniFileTest, ValuesAreTrimmedAndCommentsAreNotKeys)
{
    put("[A]\n  k  =  spaced value \t\n;c=1\n#d=2\nnovalue\n=orphan\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("K"), {}), QStringLiteral("spaced value"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("A"), QStringLiteral(";c")));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("A"), QStringLiteral("novalue")));
}

struct IntCase {
    const char *stored; // nullptr: key missing
    int defaultValue;
    int integer;
    bool boolean;
};

class IniFileIntegerTest : public IniFileTest, public ::testing::WithParamInterface<IntCase> {};

TEST_P(IniFileIntegerTest, ReadsIntegersAndBooleans)
{
    const IntCase &c = GetParam();
    // Without stored, section A exists but has no k, so the default comes from a missing key
    // rather than a missing file.
    put(c.stored ? QByteArray("[A]\nk=") + c.stored + '\n' : QByteArray("[A]\n"));
    IniFile ini(path);
    EXPECT_EQ(ini.readInteger(QStringLiteral("A"), QStringLiteral("k"), c.defaultValue), c.integer);
    // The bool default is derived from the int default, so each row checks both readers; boolean
    // is always integer != 0 in the table.
    EXPECT_EQ(ini.readBool(QStringLiteral("A"), QStringLiteral("k"), c.defaultValue != 0), c.boolean);
}

// "$1F" gives 31 and "0x10" gives 16. "99999999999" does not fit an int, so it gives the default
// 4. "1.5", "True" and "abc" are not integers, so each gives its row's default.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileIntegerTest,
                         ::testing::Values(IntCase{"1", 0, 1, true}, IntCase{"0", 1, 0, false},
                                           IntCase{"5", 0, 5, true}, IntCase{"-12", 0, -12, true},
                                           IntCase{"+3", 0, 3, true}, IntCase{"$1F", 0, 31, true},
                                           IntCase{"0x10", 0, 16, true}, IntCase{"abc", 1, 1, true},
                                           IntCase{"abc", 0, 0, false}, IntCase{"", 1, 1, true},
                                           IntCase{"1.5", 0, 0, false}, IntCase{"99999999999", 4, 4, true},
                                           IntCase{"True", 0, 0, false}, IntCase{nullptr, 1, 1, true},
                                           IntCase{nullptr, 0, 0, false}));

// A newly created file gets CRLF line ends, and each call re-reads and extends it, so the three
// keys appear in call order.
TEST_F(IniFileTest, BooleansAndIntegersWrittenAsDigits)
{
    IniFile ini(path);
    ini.writeBool(QStringLiteral("A"), QStringLiteral("yes"), true);
    ini.writeBool(QStringLiteral("A"), QStringLiteral("no"), false);
    ini.writeInteger(QStringLiteral("A"), QStringLiteral("n"), -42);
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nyes=1\r\nno=0\r\nn=-42\r\n"));
}

// One refused write; each row holds a single section, key or value that the file cannot hold.
struct BadWrite {
    const char *section;
    const char *key;
    const char *value;
};

class IniFileBadWriteTest : public IniFileTest, public ::testing::WithParamInterface<BadWrite> {};

// A line break in a value would plant a key or section of its own.
TEST_P(IniFileBadWriteTest, RefusedAndFileUnchanged)
{
    // Byte-for-byte equality afterwards shows that the check happens before anything reaches disk.
    const QByteArray original("[A]\nk=1\n");
    put(original);
    IniFile ini(path);
    const BadWrite &c = GetParam();
    EXPECT_THROW(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.value)),
                 tarsel::EArgumentException);
    EXPECT_EQ(bytes(), original);
}

// The rows are: a value with LF, or with CR alone; a key with "="; an empty key; keys starting
// with ";", "[" or a space; an empty section; a section with "]"; and a section with a line break.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileBadWriteTest,
                         ::testing::Values(BadWrite{"A", "k", "1\n[Client]\nServiceUri=evil"},
                                           BadWrite{"A", "k", "1\rj=2"}, BadWrite{"A", "k=j", "1"},
                                           BadWrite{"A", "", "1"}, BadWrite{"A", ";k", "1"},
                                           BadWrite{"A", "[k", "1"}, BadWrite{"A", " k", "1"},
                                           BadWrite{"", "k", "1"}, BadWrite{"A]x", "k", "1"},
                                           BadWrite{"A\nB", "k", "1"}));

// A folder at path is an existing file that cannot be read, not a missing one. So the read raises
// instead of giving the default, and the write must neither succeed nor replace the folder.
TEST_F(IniFileTest, FileThatCannotBeReadRaisesAndIsNotReplaced)
{
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    IniFile ini(path);
    EXPECT_THROW(ini.readString(QStringLiteral("A"), QStringLiteral("k"), {}), tarsel::EInOutError);
    EXPECT_THROW(ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")), tarsel::EInOutError);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// The expected message carries only the file name, not the full path; it is compared word for
// word, so any change of wording breaks this test.
TEST_F(IniFileTest, WriteIntoMissingFolderRaises)
{
    IniFile ini(dir.filePath(QStringLiteral("no/such/config.dll")));
    try {
        ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
        FAIL() << "no exception";
    } catch (const tarsel::EInOutError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo \"config.dll\": a pasta não existe."));
    }
}

// Keeps the process size limit and SIGXFSZ as they were.
class FileSizeLimit {
public:
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. Only the soft limit rlim_cur is lowered, so the original value can be restored
    // later.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Runs at the end of the test's inner block, so the checks on disk that follow run without the
    // limit.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The 4096-character value pushes the new text past 256 bytes, so writing the temporary file fails
// partway through.
TEST_F(IniFileTest, WriteFailingMidwayKeepsTheOldFile)
{
    const QByteArray original("; keep me\n[Client]\nServiceUri=abc\n[ConfigLocal]\nA=1\n");
    put(original);
    IniFile ini(path);
    {
        FileSizeLimit limit(256);
        EXPECT_THROW(ini.writeString(QStringLiteral("ConfigLocal"), QStringLiteral("A"), QString(4096, QLatin1Char('x'))),
                     tarsel::EInOutError);
    }
    EXPECT_EQ(bytes(), original);
    // A folder listing of exactly config.dll shows that the temporary file was removed after the
    // failure.
    EXPECT_EQ(dirEntries(), QStringList{QStringLiteral("config.dll")}); // no temporary file left
}

// Here the process dies inside the write, so no cleanup code runs and only the temporary file and
// rename protect the original. The work runs in a child so the test runner itself survives.
TEST_F(IniFileTest, ProcessKilledMidwayKeepsTheOldFile)
{
    const QByteArray original("[Client]\nServiceUri=abc\n[ConfigLocal]\nA=1\n");
    put(original);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process in the middle of the write;
        // the alarm ends it anyway should it hang.
        alarm(20);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 256;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            IniFile(path).writeString(QStringLiteral("ConfigLocal"), QStringLiteral("A"), QString(4096, QLatin1Char('x')));
        } catch (...) {
        }
        // _exit skips exit handlers and gtest teardown in the child. Reaching it means the write
        // did not end the process, which the parent reports because it expects death by signal.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGXFSZ shows that the child was ended by the size limit, not by the alarm or a
    // normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(bytes(), original);
    // A fresh IniFile still reads the old value, so the surviving file parses as before.
    EXPECT_EQ(IniFile(path).readString(QStringLiteral("ConfigLocal"), QStringLiteral("A"), {}), QStringLiteral("1"));
}

} // namespace

namespace {

// SimpleIni stops reading at a NUL byte: a key after it could be edited but would
// never read back, so the write must fail instead of reporting success.
TEST_F(IniFileTest, FileThatDoesNotReadAsItLooksIsRefused)
{
    // The explicit length of 18 keeps the NUL byte and what follows, which the C-string
    // constructor would cut off.
    const QByteArray original("[A]\nx=1\n\0[B]\ny=2\n", 18);
    put(original);
    IniFile ini(path);
    EXPECT_THROW(ini.writeString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("3")), tarsel::EInOutError);
    EXPECT_EQ(bytes(), original);
}

} // namespace

// The file holds a million keys, about ten bytes each, so it lies far past the default 1 MiB
// bound. Both the read and the write therefore raise. The second part, about 900 KiB, stays under
// the bound and reads in full.
TEST_F(IniFileTest, FileFarLargerThanAnySettingsIsRefusedUnread)
{
    // A million keys: the reader would take hundreds of megabytes for them.
    QByteArray big = "[Client]\n";
    for (int i = 0; i < 1000000; ++i)
        big += "k" + QByteArray::number(i) + "=1\n";
    put(big);
    IniFile ini(path);
    EXPECT_THROW(ini.readString(QStringLiteral("Client"), QStringLiteral("k1")), tarsel::EInOutError);
    EXPECT_THROW(ini.writeString(QStringLiteral("Client"), QStringLiteral("k1"), QStringLiteral("2")), tarsel::EInOutError);
    // An unchanged size shows the refused write did not touch the file.
    EXPECT_EQ(QFileInfo(path).size(), big.size());  // left as it was

    // Settings of a real size read as ever.
    QByteArray fits = "[Client]\nServiceUri=" + QByteArray(900 * 1024, 'a') + "\n";
    put(fits);
    EXPECT_EQ(ini.readString(QStringLiteral("Client"), QStringLiteral("ServiceUri")).size(), 900 * 1024);
}

namespace {

// The file's bound holds for what is written as for what is read, whatever bound it has.
TEST_F(IniFileTest, NoWriteMakesAFileThatAReadingRefuses)
{
    // Each case sets its own bound, so the limit is tested at its edge as well as at the default.
    struct Case {
        const char *name;
        qint64 maxBytes;
        QByteArray before;
        QString value;
        bool written;
    };
    // "[A]\r\nx=\r\n" is 9 bytes, so a 55-character value makes exactly 64 bytes and is written,
    // while 56 makes 65 and is refused. A 1 MiB value plus those 9 bytes exceeds the default
    // bound.
    const Case cases[] = {
        {"fits", 64, "[A]\r\nx=1\r\n", QStringLiteral("22"), true},
        {"exactly the bound", 64, "[A]\r\nx=1\r\n", QString(64 - 9, QLatin1Char('v')), true},
        {"one byte past", 64, "[A]\r\nx=1\r\n", QString(64 - 8, QLatin1Char('v')), false},
        {"the default bound", IniFile::kDefaultMaxBytes, "[A]\r\nx=1\r\n", QString(1 << 20, QLatin1Char('v')), false},
    };
    for (const Case &c : cases) {
        put(c.before);
        IniFile ini(path, c.maxBytes);
        if (c.written) {
            ini.writeString(QStringLiteral("A"), QStringLiteral("x"), c.value);
            EXPECT_LE(bytes().size(), c.maxBytes) << c.name;
            EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("x")), c.value) << c.name;
        } else {
            try {
                ini.writeString(QStringLiteral("A"), QStringLiteral("x"), c.value);
                ADD_FAILURE() << c.name << ": written";
            } catch (const tarsel::EInOutError &e) {
                // The error must name the file, whatever else the message says.
                EXPECT_TRUE(e.message().contains(QStringLiteral("config.dll"))) << e.message().toStdString();
            }
            EXPECT_EQ(bytes(), c.before) << c.name;
        }
    }
}

// fitted, with a 128-byte bound, only computes text. Each row shows one path through its fitting
// steps, and the file must stay as put.
TEST_F(IniFileTest, AFittedRewriteLeavesOutTheLargestOtherSectionsFirst)
{
    const QList<std::pair<QString, QString>> client{{QStringLiteral("S"), QStringLiteral("novo")}};
    struct Case {
        const char *name;
        QByteArray before;
        QStringList leftOut;
        bool sectionRewritten;
        bool rebuilt;
        QByteArray after;
    };
    // 120 bytes alone nearly fill the 128-byte bound, so no section or preamble holding them can
    // stay.
    const QByteArray big(120, 'b');
    // Lixo is the largest other section, so only it goes and L and M stay. The comment before
    // [Client] counts as a section with an empty name. An oversized J in Client drops that key,
    // with L kept. After a NUL the text is rebuilt and L reported. An 8192-byte file is rebuilt
    // unread, reporting nothing.
    const Case cases[] = {
        {"fits: an ordinary edit", "[Client]\r\nS=velho\r\n[L]\r\nx=1\r\n", {}, false, false,
         "[Client]\r\nS=novo\r\n[L]\r\nx=1\r\n"},
        {"the largest other goes", "[Client]\r\nS=velho\r\n[L]\r\nx=1\r\n[Lixo]\r\ny=" + big + "\r\n[M]\r\nz=2\r\n",
         {QStringLiteral("Lixo")}, false, false, "[Client]\r\nS=novo\r\n[L]\r\nx=1\r\n[M]\r\nz=2\r\n"},
        {"lines before the first section", "; " + big + "\r\n[Client]\r\nS=velho\r\n[L]\r\nx=1\r\n", {QString()},
         false, false, "[Client]\r\nS=novo\r\n[L]\r\nx=1\r\n"},
        {"the section itself too large", "[L]\r\nx=1\r\n[Client]\r\nS=velho\r\nJ=" + big + "\r\n", {}, true, false,
         "[L]\r\nx=1\r\n[Client]\r\nS=novo\r\n"},
        // SimpleIni stops at the NUL: the section after it would never read back.
        {"does not read as it looks", QByteArray("[L]\r\nx=1\r\n\0[Client]\r\nS=1\r\n", 26), {QStringLiteral("L")},
         true, true, "[Client]\r\nS=novo\r\n"},
        {"far too large to read", "[L]\r\n" + QByteArray(128 * 64, 'x') + "=1\r\n", {}, true, true,
         "[Client]\r\nS=novo\r\n"},
    };
    for (const Case &c : cases) {
        put(c.before);
        // const object: fitted is a const method, and the final check on bytes confirms that
        // nothing was written.
        const IniFile ini(path, 128);
        const IniFile::Fitted f = ini.fitted(QStringLiteral("Client"), client);
        EXPECT_EQ(f.text, c.after) << c.name;
        EXPECT_EQ(f.leftOut, c.leftOut) << c.name;
        EXPECT_EQ(f.sectionRewritten, c.sectionRewritten) << c.name;
        EXPECT_EQ(f.rebuilt, c.rebuilt) << c.name;
        // changed holds for every row, even the plain edit, since velho always becomes novo.
        EXPECT_TRUE(f.changed) << c.name;
        EXPECT_LE(f.text.size(), 128) << c.name;
        EXPECT_EQ(bytes(), c.before) << c.name << ": nothing is written";
    }
}

} // namespace
