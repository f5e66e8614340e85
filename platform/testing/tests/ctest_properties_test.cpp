// What ctest gives each test of this build: every GoogleTest program's case runs with
// the environment and the time-out its registration names. ctest drops a property it
// cannot pair without a word, so a registration that loses them still runs its tests,
// only on whatever locale and for however long the machine allows.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Registered {
    QString name;
    QString program;
    QStringList environment;
    bool timeout = false;
};

// The tests of the build as ctest lists them, without running any.
QList<Registered> registeredTests(QString *error)
{
    QProcess ctest;
    ctest.setWorkingDirectory(QStringLiteral(TARSEL_BUILD_DIR));
    ctest.start(QStringLiteral(TARSEL_CTEST), {QStringLiteral("--show-only=json-v1")});
    if (!ctest.waitForFinished(120000) || ctest.exitCode() != 0) {
        *error = QStringLiteral("ctest --show-only failed: ") + QString::fromLocal8Bit(ctest.readAllStandardError());
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(ctest.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("ctest's list is not JSON: ") + parse.errorString();
        return {};
    }
    QList<Registered> out;
    for (const QJsonValue &t : doc.object().value(QStringLiteral("tests")).toArray()) {
        Registered r;
        r.name = t[QStringLiteral("name")].toString();
        r.program = t[QStringLiteral("command")][0].toString();
        for (const QJsonValue &p : t[QStringLiteral("properties")].toArray()) {
            const QString name = p[QStringLiteral("name")].toString();
            if (name == QStringLiteral("ENVIRONMENT")) {
                for (const QJsonValue &v : p[QStringLiteral("value")].toArray())
                    r.environment << v.toString();
            } else if (name == QStringLiteral("TIMEOUT")) {
                r.timeout = p[QStringLiteral("value")].toDouble() > 0;
            }
        }
        out << r;
    }
    return out;
}


// The first of the names, and how many there are.
std::string some(const QStringList &ANames)
{
    return QString::number(ANames.size()).toStdString() + ", among them " + ANames.mid(0, 5).join(QStringLiteral(", ")).toStdString();
}

TEST(CtestProperties, EveryCaseOfTheTestProgramsHasItsLocalePlatformAndTimeOut)
{
    QString error;
    const QList<Registered> tests = registeredTests(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString programs = QDir(QStringLiteral(TARSEL_BUILD_DIR)).filePath(QStringLiteral("tests")) + QLatin1Char('/');
    const QRegularExpression platform(QStringLiteral("^QT_QPA_PLATFORM=.+"));
    QStringList cases, noLocale, noPlatform, noTimeout;
    for (const Registered &t : tests) {
        if (!t.program.startsWith(programs))
            continue;
        cases << t.name;
        if (!t.environment.contains(QStringLiteral("LC_ALL=C.UTF-8")))
            noLocale << t.name;
        if (t.environment.filter(platform).size() != 1)
            noPlatform << t.name;
        if (!t.timeout)
            noTimeout << t.name;
    }
    // This case is one of them: a list without any was not read.
    EXPECT_TRUE(cases.contains(QStringLiteral("testing.CtestProperties.EveryCaseOfTheTestProgramsHasItsLocalePlatformAndTimeOut")))
        << some(cases);
    EXPECT_TRUE(noLocale.isEmpty()) << "cases without LC_ALL=C.UTF-8: " << some(noLocale);
    EXPECT_TRUE(noPlatform.isEmpty()) << "cases without one QT_QPA_PLATFORM: " << some(noPlatform);
    EXPECT_TRUE(noTimeout.isEmpty()) << "cases without a time-out: " << some(noTimeout);
}

} // namespace
