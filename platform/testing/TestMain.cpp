/*
 * Provides the test program's main. It sets the offscreen platform unless one is chosen, a
 * Brazilian Portuguese locale, Google Test, and a QApplication from the optional factory. Debug
 * messages of the "tarsel.fit" category are switched on and a handler turns each into a test
 * failure; AllowCutTexts switches that category off while it lives.
 */
#include "TestMain.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include <memory>

TestApplicationFactory tarselTestApplicationFactory = nullptr;

QString TestScreenshotFolder()
{
    // TARSEL_SCREENSHOT_DIR wins; otherwise a screenshots folder beside the executable, created
    // when missing.
    QString folder = qEnvironmentVariable("TARSEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

namespace {

QtMessageHandler previousHandler = nullptr;

// A document's text cut at its box fails the test that printed it.
void failOnCutText(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages of this category fail the running test and are not passed on; all others go to the
    // handler installed before.
    if (context.category && qstrcmp(context.category, "tarsel.fit") == 0) {
        ADD_FAILURE() << "text cut: " << message.toStdString();
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarsel.fit.debug=true"));
    previousHandler = qInstallMessageHandler(failOnCutText);
    // Made after InitGoogleTest has removed its own arguments from argc and argv, and kept alive
    // until RUN_ALL_TESTS returns.
    std::unique_ptr<QApplication> app(tarselTestApplicationFactory ? tarselTestApplicationFactory(argc, argv)
                                                                    : new QApplication(argc, argv));
    return RUN_ALL_TESTS();
}

AllowCutTexts::AllowCutTexts()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarsel.fit.debug=false"));
}

AllowCutTexts::~AllowCutTexts()
{
    QLoggingCategory::setFilterRules(QStringLiteral("tarsel.fit.debug=true"));
}
