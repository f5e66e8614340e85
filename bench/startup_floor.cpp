// The least a start that does what the client's does before its login can cost: the
// client's Qt modules linked (Widgets, Network, PrintSupport), the two version look-ups
// asked of the server, one after the other over one connection, and one window with one
// line of text. No settings, no splash, no main window, no login form. A third side of
// the start-up benchmark: what the client's start costs above this is its own work.
// Ends like the others: at the window's first expose, with _exit; 2 when a look-up fails.

#include "ExitWhenShown.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrinterInfo>

#include <cstdio>

namespace {

// PrintSupport is linked as the client's is: the loader maps and binds it at launch.
[[maybe_unused]] const volatile auto kPrintSupport = &QPrinterInfo::defaultPrinterName;

bool Get(QNetworkAccessManager &ANam, const QString &AUrl)
{
    QNetworkReply *reply = ANam.get(QNetworkRequest(QUrl(AUrl)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
    reply->deleteLater();
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.installEventFilter(new TExitWhenShown(&app));
    QNetworkAccessManager nam;
    for (int i = 1; i < argc; ++i) {
        if (!Get(nam, QString::fromLocal8Bit(argv[i]))) {
            std::fprintf(stderr, "look-up failed: %s\n", argv[i]);
            return 2;
        }
    }
    QLabel window(QStringLiteral("Tarsel Kova"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
