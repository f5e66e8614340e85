#include "Core.Common.Application.h"

#include "ExceptionGuard.h"
#include "Theme.h"

#include <QFont>
#include <QLocale>

#include <ctime>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    ApplyRegionalSettings();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        tarsel::handleUnhandledException(std::current_exception());
        return false;
    }
}

void TApplication::FixTimeZone()
{
    // Without TZ, the C library looks the zone file up again on every local time
    // conversion; naming the system's own zone keeps it cached.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

void TApplication::ApplyRegionalSettings()
{
    FixTimeZone();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Asking for a family that is not installed costs a long look-up; map the
    // Windows families the windows name onto installed ones.
    // Tahoma, the windows' family, goes to the installed family nearest its widths.
    QFont::insertSubstitutions(tarsel::theme::DesignedFamily(),
                               {tarsel::theme::UiFamily(), QStringLiteral("DejaVu Sans")});
    const QStringList sans = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    for (const char *family : {"Segoe UI", "MS Sans Serif", "Arial", "Verdana", "Calibri"})
        QFont::insertSubstitutions(QString::fromLatin1(family), sans);
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}
