#include "TestMain.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

#include <memory>

TestApplicationFactory tarselTestApplicationFactory = nullptr;

QString TestScreenshotFolder()
{
    QString folder = qEnvironmentVariable("TARSEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<QApplication> app(tarselTestApplicationFactory ? tarselTestApplicationFactory(argc, argv)
                                                                    : new QApplication(argc, argv));
    return RUN_ALL_TESTS();
}
