#include "Balcao.h"

#include "Core.Common.AppPaths.h"
#include "Core.Common.SetupConnection.h"
#include "TestMain.h"
#include "TestToolkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

#include <signal.h>
#include <sys/prctl.h>

namespace desktop {

namespace {

QString displayName()
{
    // Empty when the variable is unset; desktopMissing refuses to run in that case.
    return qEnvironmentVariable("TARSEL_DESKTOP_DISPLAY");
}

QProcessEnvironment ambienteDaTela()
{
    // Every child process gets this DISPLAY, so xdotool and import act on the test display and not
    // on the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName());
    return env;
}

// ok holds only for a normal exit with code 0. out and err are trimmed, so a single xdotool answer
// compares directly.
struct Saida {
    bool ok = false;
    QString out;
    QString err;
};

Saida rodar(const QString &APrograma, const QStringList &AArgs, int AMs = 15000)
{
    QProcess p;
    p.setProcessEnvironment(ambienteDaTela());
    p.start(APrograma, AArgs);
    Saida s;
    // The limit applies to the start and to the finish separately, so a hung program can take up
    // to twice AMs plus one second after the kill.
    if (!p.waitForStarted(AMs) || !p.waitForFinished(AMs)) {
        p.kill();
        p.waitForFinished(1000);
        s.err = QStringLiteral("%1 did not finish").arg(APrograma);
        return s;
    }
    s.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    s.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    s.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return s;
}

// An address of /proc/net/{tcp,udp}[6], as the kernel writes it ("0100007F:1F90").
struct Ponta {
    QHostAddress endereco;
    // Zero when the text could not be parsed. conferirConexoes ignores zero ports, which also
    // covers sockets with no remote end.
    quint16 porta = 0;
};

// Example "0100007F:1F90": the port is 0x1F90 = 8080. On a little-endian machine the word
// 0x0100007F is byte-swapped to 0x7F000001, which is 127.0.0.1. Any text that is not exactly
// "ADDR:PORT" gives a null address with port 0.
Ponta lerPonta(const QString &ATexto)
{
    Ponta p;
    const QStringList partes = ATexto.split(QLatin1Char(':'));
    if (partes.size() != 2)
        return p;
    p.porta = quint16(partes[1].toUInt(nullptr, 16));
    const QString hex = partes[0];
    if (hex.size() == 8) {
        // One 32-bit word in the machine's (little-endian) order.
        // One 32-bit word as the machine holds it, the address's bytes in memory order.
        const quint32 w = hex.toUInt(nullptr, 16);
        p.endereco = QHostAddress(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? qbswap(w) : w);
    } else if (hex.size() == 32) {
        // Each group of eight hex digits is one word whose bytes are placed lowest first. For
        // example, the kernel's "00000000000000000000000001000000" puts 1 in the last byte, giving
        // ::1.
        Q_IPV6ADDR a;
        for (int palavra = 0; palavra < 4; ++palavra) {
            const quint32 w = hex.mid(palavra * 8, 8).toUInt(nullptr, 16);
            for (int b = 0; b < 4; ++b)
                a.c[palavra * 4 + b] = quint8(w >> (8 * b));
        }
        p.endereco = QHostAddress(a);
    }
    return p;
}

bool interna(const QHostAddress &AEndereco)
{
    if (AEndereco.isNull() || AEndereco.isLoopback())
        return true;
    bool ipv4 = false;
    const quint32 v4 = AEndereco.toIPv4Address(&ipv4);
    if (ipv4)
        return v4 == 0 || (v4 >> 24) == 127;
    return AEndereco == QHostAddress(QHostAddress::AnyIPv6);
}

} // namespace

// Checks run in order and the first failure is returned, so the skip message names the earliest
// missing piece. An empty string means the desktop can be used.
QString desktopMissing()
{
    if (displayName().isEmpty())
        return QStringLiteral("no desktop: TARSEL_DESKTOP_DISPLAY is not set (eval \"$(scripts/desktop.sh start DIR)\")");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("no desktop: xdotool is not installed");
    const Saida geometria = rodar(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
    if (!geometria.ok)
        return QStringLiteral("no desktop: display %1 does not answer (%2)").arg(displayName(), geometria.err);
    // xdotool prints the width and height separated by a space, so only this exact text passes.
    if (geometria.out != QLatin1String("1366 768"))
        return QStringLiteral("no desktop: display %1 is %2, not 1366 768").arg(displayName(), geometria.out);
    const Saida ativa = rodar(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    // Only the error that reports _NET_ACTIVE_WINDOW as unsupported means there is no window
    // manager. Other failures, such as no active window yet, do not block the tests.
    if (ativa.err.contains(QLatin1String("_NET_ACTIVE_WINDOW")) && ativa.err.contains(QLatin1String("support")))
        return QStringLiteral("no desktop: display %1 has no window manager").arg(displayName());
    return QString();
}

// ---------------------------------------------------------------- Tela

QString Tela::xdotool(const QStringList &AArgs, bool *AOk) const
{
    // Each call is a separate xdotool process, limited by rodar's default of 15 seconds.
    const Saida s = rodar(QStringLiteral("xdotool"), AArgs);
    if (AOk)
        *AOk = s.ok;
    return s.out;
}

Tela::Janela Tela::ativa() const
{
    bool ok = false;
    const QString id = xdotool({QStringLiteral("getactivewindow")}, &ok);
    // A failed call, an empty answer and "0" all mean no active window, and the result has an
    // empty id.
    if (!ok || id.isEmpty() || id == QLatin1String("0"))
        return {};
    const QString titulo = xdotool({QStringLiteral("getwindowname"), id}, &ok);
    // A window whose title cannot be read is still reported, with an empty title.
    return {id, ok ? titulo : QString()};
}

bool Tela::existe(const QString &ATitulo) const
{
    bool ok = false;
    // The title is escaped and anchored, so characters such as "(" or "." match literally and a
    // longer title containing ATitulo does not match.
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                 QLatin1Char('^') + QRegularExpression::escape(ATitulo) + QLatin1Char('$')},
                                &ok);
    // xdotool search exits with a failure when nothing matches, so either check alone already
    // means absent.
    return ok && !ids.isEmpty();
}

bool Tela::teclas(const QStringList &ATeclas) const
{
    bool ok = false;
    // All keys go in one xdotool call, with 60 ms between them.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + ATeclas, &ok);
    return ok;
}

bool Tela::digitar(const QString &ATexto) const
{
    bool ok = false;
    // Characters are typed 40 ms apart.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), ATexto}, &ok);
    return ok;
}

QString Tela::foto(const QString &ANome) const
{
    // Without ImageMagick's import the result is an empty path, which callers treat as no
    // screenshot.
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        return QString();
    const QString arquivo = QDir(TestScreenshotFolder()).filePath(ANome + QStringLiteral(".png"));
    return rodar(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), arquivo}).ok ? arquivo : QString();
}

// ---------------------------------------------------------------- Balcao

void Balcao::SetUp()
{
    // This runs first, so without a desktop nothing is started. TearDown then sees IsSkipped and
    // does nothing.
    TARSEL_SKIP_WITHOUT_DESKTOP();
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    ASSERT_TRUE(pasta.isValid() && runtime.isValid() && casa.isValid());
    // XDG runtime directories are expected to be owner-only (0700).
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The installation as a workstation gets it: the program, its connection (both
    // servers, the update location and the connectivity probe on the stand-in) and the
    // updater with its version.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TARSEL_KOVA_EXE), pasta.filePath(QStringLiteral("TarselKova"))));
    const QString base = server.baseUrl();
    const Saida instalacao = rodar(QStringLiteral(TARSEL_INSTALL_TOOL),
                                   {QStringLiteral("--dir"), pasta.path(), QStringLiteral("--service-uri"), base,
                                    QStringLiteral("--update-uri"), base + QStringLiteral("/update"),
                                    QStringLiteral("--update-interval"), QStringLiteral("3600000"),
                                    QStringLiteral("--java-uri"), base, QStringLiteral("--probe-uri"), base,
                                    QStringLiteral("--updater"), QStringLiteral(TARSEL_UPDATE_EXE)});
    // On failure, the tool's own stderr is shown.
    ASSERT_TRUE(instalacao.ok) << instalacao.err.toStdString();

    // Nothing of the installation points outside the machine.
    SetInstallationFolderForTests(pasta.path());
    TClientConnectionData dados;
    LoadClientConnectionData(dados);
    SetInstallationFolderForTests(QString());
    for (const auto &[nome, endereco] : {std::pair{"ServiceUri", dados.ServiceUri}, std::pair{"UpdateUri", dados.UpdateUri},
                                         std::pair{"JavaUri", dados.JavaUri}, std::pair{"ProbeUri", dados.ProbeUri}}) {
        const QHostAddress host(QUrl(endereco).host());
        ASSERT_TRUE(!host.isNull() && host.isLoopback()) << nome << " points outside the machine: " << endereco.toStdString();
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), displayName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A temporary runtime folder and home keep the program's settings and sockets out of the real
    // user's.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("HOME"), casa.path());
    // No proxy of the machine's may take the program's requests anywhere.
    for (const char *proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        env.remove(QLatin1String(proxy));
    programa.setProcessEnvironment(env);
    programa.setWorkingDirectory(pasta.path());
    // The program's stdout and stderr appear mixed into the test's own output.
    programa.setProcessChannelMode(QProcess::ForwardedChannels);
    // Should this test process die (a crash, a time-out), the program dies with it
    // instead of staying on the display to take the next test's keys.
    programa.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    programa.start(pasta.filePath(QStringLiteral("TarselKova")), {});
    ASSERT_TRUE(programa.waitForStarted(30000)) << programa.errorString().toStdString();
}

void Balcao::TearDown()
{
    if (IsSkipped())
        return;
    // A final scan runs before the program is killed, because afterwards its /proc entries are
    // gone.
    conferirConexoes();
    EXPECT_TRUE(m_conexoesExternas.isEmpty())
        << "the program connected outside the machine: " << m_conexoesExternas.join(QStringLiteral(", ")).toStdString();
    if (HasFailure()) {
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        // The screenshot is taken before the kill below, so it shows the screen at the failure.
        const QString foto = tela.foto(QStringLiteral("desktop_%1_%2").arg(QLatin1String(t->test_suite_name()), QLatin1String(t->name())));
        if (!foto.isEmpty())
            std::fprintf(stderr, "the screen at the failure: %s\n", qPrintable(foto));
        const QList<standin::RecordedRequest> todos = server.requests();
        std::fprintf(stderr, "the stand-in's last requests:\n");
        // Only the last 12 recorded requests are printed.
        for (qsizetype i = std::max<qsizetype>(0, todos.size() - 12); i < todos.size(); ++i)
            std::fprintf(stderr, "  %s %s\n", todos[i].method.constData(), qPrintable(todos[i].path));
    }
    if (programa.state() != QProcess::NotRunning) {
        programa.kill();
        programa.waitForFinished(10000);
    }
    server.stop();
}

void Balcao::conferirConexoes()
{
    const qint64 pid = programa.processId();
    if (pid <= 0)
        return;
    QSet<QString> inodes;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // Each socket descriptor links to "socket:[INODE]". For "socket:[48213]", mid(i + 8) gives
    // "48213]" and chopped(1) gives "48213".
    for (const QString &fd : QDir(fds).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString alvo = QFile::symLinkTarget(fds + QLatin1Char('/') + fd);
        const qsizetype i = alvo.indexOf(QLatin1String("socket:["));
        if (i >= 0)
            inodes.insert(alvo.mid(i + 8).chopped(1));
    }
    if (inodes.isEmpty())
        return;
    // These are the tables of the program's own network namespace. Only rows whose inode belongs
    // to one of its descriptors are judged, so other processes' connections are ignored.
    for (const char *tabela : {"tcp", "tcp6", "udp", "udp6"}) {
        QFile f(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(tabela)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> linhas = f.readAll().split('\n');
        // Row 0 is the column header. In each row, field 2 is the remote address and field 9 the
        // inode.
        for (qsizetype n = 1; n < linhas.size(); ++n) {
            const QStringList campos = QString::fromLatin1(linhas[n]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (campos.size() < 10 || !inodes.contains(campos[9]))
                continue;
            const Ponta remota = lerPonta(campos[2]);
            if (remota.porta != 0 && !interna(remota.endereco)) {
                const QString c = QStringLiteral("%1 %2:%3").arg(QLatin1String(tabela), remota.endereco.toString()).arg(remota.porta);
                // Entries accumulate across calls without duplicates, so one connection seen at
                // several checks is reported once.
                if (!m_conexoesExternas.contains(c))
                    m_conexoesExternas << c;
            }
        }
    }
}

bool Balcao::esperar(const std::function<bool()> &ACondicao, int AMs)
{
    QElapsedTimer passado;
    passado.start();
    // Starting at -1000 makes the first poll scan the sockets at once; after that a scan runs at
    // most every 500 ms.
    qint64 conferido = -1000;
    // A look asks xdotool, a process each time: one every 100 ms is enough.
    EsperarAte(
        [&] {
            if (passado.elapsed() - conferido >= 500) {
                conferirConexoes();
                conferido = passado.elapsed();
            }
            // The wait also ends as soon as the program exits, so a crash does not use up the
            // whole time limit.
            return ACondicao() || programa.state() == QProcess::NotRunning;
        },
        AMs, nullptr, 100);
    // The condition is evaluated once more here. This refreshes what it captures (Ativa's j), and
    // a stopped program yields false unless the condition really holds.
    return ACondicao();
}

::testing::AssertionResult Balcao::Ativa(const QString &ATitulo, const QString &ADepoisDe, const QString &ADiferenteDe, int AMs)
{
    Tela::Janela j;
    const bool ok = esperar([&] {
        j = tela.ativa();
        // ADiferenteDe waits for a new window with the same title, such as a dialog reopened after
        // the old one closed.
        return j.titulo == ATitulo && (ADiferenteDe.isEmpty() || j.id != ADiferenteDe);
    }, AMs);
    if (ok)
        return ::testing::AssertionSuccess();
    // Separates "the program died" from "the wrong window has the keyboard" in the failure
    // message.
    if (programa.state() == QProcess::NotRunning)
        return ::testing::AssertionFailure() << "the program ended (exit code " << programa.exitCode() << ") before \""
                                             << ATitulo.toStdString() << "\" was active, after " << ADepoisDe.toStdString();
    return ::testing::AssertionFailure() << "after " << ADepoisDe.toStdString() << " the keyboard should be in \""
                                         << ATitulo.toStdString() << "\", but the active window is \"" << j.titulo.toStdString()
                                         << "\" (" << (j.id.isEmpty() ? "none" : j.id.toStdString()) << ")";
}

::testing::AssertionResult Balcao::Fechou(const QString &ATitulo, const QString &ADepoisDe, int AMs)
{
    if (esperar([&] { return !tela.existe(ATitulo); }, AMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after " << ADepoisDe.toStdString() << " \"" << ATitulo.toStdString()
                                         << "\" is still open; the active window is \"" << tela.ativa().titulo.toStdString() << "\"";
}

std::optional<standin::RecordedRequest> Balcao::pedido(const QString &ASufixo, qsizetype ADesde, int AMs)
{
    std::optional<standin::RecordedRequest> achado;
    esperar([&] {
        const QList<standin::RecordedRequest> todos = server.requests();
        // Requests are scanned from ADesde again on every poll, and the first match in recorded
        // order wins. On timeout the optional stays empty.
        for (qsizetype i = ADesde; i < todos.size(); ++i) {
            if (todos[i].path.endsWith(ASufixo, Qt::CaseInsensitive)) {
                achado = todos[i];
                return true;
            }
        }
        return false;
    }, AMs);
    return achado;
}

int Balcao::contar(const QString &ASufixo, qsizetype ADesde) const
{
    const QList<standin::RecordedRequest> todos = server.requests();
    int n = 0;
    for (qsizetype i = ADesde; i < todos.size(); ++i)
        n += todos[i].path.endsWith(ASufixo, Qt::CaseInsensitive) ? 1 : 0;
    return n;
}

::testing::AssertionResult Balcao::Entrar(const QString &ALogin, const QString &ASenha, int ADescidas)
{
    if (auto r = Ativa(QStringLiteral("Login"), QStringLiteral("the start")); !r)
        return r;
    // The request count is taken before typing, so only requests caused by this login are looked
    // for.
    const qsizetype antes = pedidos();
    // Tab moves from the login field to the password field, and Return submits the form.
    if (!tela.digitar(ALogin) || !tela.tecla(QStringLiteral("Tab")) || !tela.digitar(ASenha) || !tela.tecla(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "xdotool could not type the login";
    if (!pedido(QStringLiteral("/UsuarioRest/Autenticar"), antes))
        return ::testing::AssertionFailure() << "the login typed in the login window reached no server";
    // A negative ADescidas means no unit window is expected. For example, 2 sends Down, Down,
    // Return, choosing the third unit.
    if (ADescidas >= 0) {
        if (auto r = Ativa(QStringLiteral("Selecionar Unidade"), QStringLiteral("the login")); !r)
            return r;
        QStringList teclas;
        for (int i = 0; i < ADescidas; ++i)
            teclas << QStringLiteral("Down");
        teclas << QStringLiteral("Return");
        tela.teclas(teclas);
    }
    return Ativa(janelaPrincipal, ADescidas >= 0 ? QStringLiteral("the unit was chosen") : QStringLiteral("the login"));
}

::testing::AssertionResult Balcao::Rotina(const QString &ACodigo, const QString &ATitulo)
{
    // The code is typed into whatever window has the keyboard, which Entrar left as the main
    // window.
    if (!tela.digitar(ACodigo) || !tela.tecla(QStringLiteral("Return")))
        return ::testing::AssertionFailure() << "xdotool could not type the routine code";
    return Ativa(ATitulo, QStringLiteral("routine %1 was typed in the main window").arg(ACodigo));
}

} // namespace desktop
