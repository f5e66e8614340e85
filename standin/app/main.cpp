// tarsel-standin: the stand-in server as a program, for the demo.

#include "StandinServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A socket pair used as a self-pipe: the signal handler writes to end 1 and the notifier watches
// end 0. Both ends stay -1 when socketpair fails, and then no handler is installed that would
// write to them.
int signalPipe[2] = {-1, -1};

// Only calls write with one byte, which may be done inside a signal handler. The byte is never
// read; its arrival is what wakes the event loop.
void onSignal(int)
{
    const char c = 1;
    // The result of write is kept only to silence the unused-result warning. A handler has no way
    // to report a failed write.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before parser.process(app) and before the QSocketNotifier
    // is created, since both need it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarsel-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de teste do Tarsel (XData em /tarsel e /tarseladmin)."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Porta em 127.0.0.1 (padrão 8080)."),
                                  QStringLiteral("N"), QStringLiteral("8080"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Arquivo de dados (padrão: os dados de demonstração embutidos)."),
                                  QStringLiteral("FILE"));
    QCommandLineOption bindOption(QStringLiteral("bind"), QStringLiteral("Endereço de escuta; somente 127.0.0.1 é aceito."),
                                  QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    parser.addOption(portOption);
    parser.addOption(dataOption);
    QCommandLineOption proxyOption(QStringLiteral("lazy-proxy"),
                                   QStringLiteral("Associações preguiçosas (as versões de um sistema) vão como proxy, não no corpo."));
    parser.addOption(bindOption);
    parser.addOption(proxyOption);
    // On --help or an unknown option, process prints its message and ends the program, so the
    // checks below only see parsed values.
    parser.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    // Compares the exact text, so "localhost" is refused as well. Exit code 2 marks a bad
    // argument, and 1 marks a server that could not start.
    if (parser.value(bindOption) != QLatin1String("127.0.0.1")) {
        err << "O servidor de teste escuta somente em 127.0.0.1.\n";
        return 2;
    }
    bool ok = false;
    // toUInt fails on text that is not a number. The range test matters because quint16(port)
    // below would wrap: 65536 would become 0.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        err << "Porta inválida: " << parser.value(portOption) << "\n";
        return 2;
    }

    // Without --data the value is an empty string, and the server gets that string as its data
    // path.
    standin::StandinServer server(parser.value(dataOption));
    server.setLazyAsProxy(parser.isSet(proxyOption));
    if (!server.start(quint16(port))) {
        err << "Não foi possível iniciar o servidor de teste: " << server.errorString() << "\n";
        return 1;
    }
    out << "Servidor de teste em " << server.baseUrl() << "\n";
    // The flush makes the base URL line appear at once instead of staying buffered while exec()
    // blocks.
    out.flush();

    // Ctrl+C and kill end the event loop (through a pipe: a signal handler may
    // not touch Qt), so the server stops in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        // The notifier is a child of app, so it is freed with it. Any readable byte on the read
        // end quits the event loop.
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        // Handlers are installed only after socketpair succeeds. If it fails, SIGINT and SIGTERM
        // keep their default action and end the process without server.stop().
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    const int rc = app.exec();
    // stop runs after exec() returns, so a signal or a quit still shuts the server down before
    // main returns.
    server.stop();
    return rc;
}
