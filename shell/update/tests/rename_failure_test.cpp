// An executable that cannot be set aside: the installation folder refuses new files
// (no write permission, or, for root, the folder made immutable). The agent is told why
// in the program's words, the installation stays as it was, the downloaded archive stays
// in the update folder for the next try, and the old module starts again.

#include "UpdateTest.h"

#include "Domain.Common.Atualizador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace update_testing;
using tarsel::archive::testing::file;

namespace {

// The folder takes no new file while this lives: mode 0555 for an ordinary user, the
// immutable flag for root (whom the mode does not stop).
class PastaSemEscrita {
public:
    explicit PastaSemEscrita(const QString &APasta) : m_pasta(QFile::encodeName(APasta))
    {
        struct stat st {};
        if (::stat(m_pasta.constData(), &st) != 0) {
            m_why = QStringLiteral("stat: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mode = st.st_mode & 07777;
        if (::geteuid() != 0) {
            m_ready = ::chmod(m_pasta.constData(), 0555) == 0;
            m_chmod = m_ready;
            if (!m_ready)
                m_why = QStringLiteral("chmod: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_ready = setImmutable(true);
    }
    ~PastaSemEscrita() { restore(); }
    PastaSemEscrita(const PastaSemEscrita &) = delete;
    PastaSemEscrita &operator=(const PastaSemEscrita &) = delete;

    bool ready() const { return m_ready; }
    const QString &why() const { return m_why; }

    void restore()
    {
        if (m_chmod)
            ::chmod(m_pasta.constData(), m_mode);
        if (m_immutable)
            setImmutable(false);
        m_chmod = m_immutable = false;
    }

private:
    bool setImmutable(bool AOn)
    {
        const int fd = ::open(m_pasta.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            m_why = QStringLiteral("open: ") + QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = AOn ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!ok)
            m_why = QStringLiteral("the immutable flag: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        if (ok)
            m_immutable = AOn;
        return ok;
    }

    QByteArray m_pasta;
    mode_t m_mode = 0755;
    bool m_ready = false;
    bool m_chmod = false;
    bool m_immutable = false;
    QString m_why;
};

class RenameFailure : public UpdateTest {};

QString Mensagem(const QString &AExe)
{
    return QStringLiteral("Ocorreu um erro ao renomear o arquivo ") + AExe +
           QStringLiteral(". Possíveis causas: \n"
                          "   * O usuário não tem permissão de escrita na pasta do sistema \n"
                          "   * O arquivo ") +
           AExe + QStringLiteral(" está em uso por outro processo.");
}

} // namespace

TEST_F(RenameFailure, TheMessageNamesTheExecutableAndTheArchiveStaysForTheNextTry)
{
    // The client's own archive (handed over to the updater) and the updater's (replaced
    // by the client at its start).
    for (const QString &modulo : {QStringLiteral("TarselKova"), QStringLiteral("TarselUpdate")}) {
        SCOPED_TRACE(modulo.toStdString());
        mensagens.clear();
        const int inicios = Inicios().size();
        InstalarPrograma(modulo, "OLD");
        GravarArquivo(pasta() + "lib/libx.so", "old-lib");
        const QMap<QString, QByteArray> antes = Conteudo(pasta());
        QDir().mkpath(pastaUpdate());
        const QString arquivo = pastaUpdate() + QLatin1Char('/') + modulo.toLower() + ".7z";
        ASSERT_TRUE(tarsel::archive::testing::write7z(
            arquivo, {file(modulo, Programa("NEW"), 0755), file("lib/libx.so", "new-lib"), file("lib/liby.so", "only-new")}));
        const QByteArray baixado = [&] {
            QFile f(arquivo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        RecLog log;
        bool resultado = true;
        {
            PastaSemEscrita trava(pasta());
            if (!trava.ready())
                GTEST_SKIP() << "the installation folder cannot be made read-only here: " << trava.why().toStdString();
            TAtualizador a;
            a.AdicionarExibidorLog(&log);
            resultado = a.ExtrairAtualizacaoSistema(modulo);
        }

        EXPECT_FALSE(resultado);
        ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(mensagens[0].Message, Mensagem(modulo));
        EXPECT_EQ(mensagens[0].Title, QStringLiteral("Erro"));
        EXPECT_EQ(mensagens[0].Type, TMessageType::mstError);
        EXPECT_EQ(mensagens[0].Buttons, TMessageButton::mbOk);
        EXPECT_EQ(mensagens[0].Control, nullptr);

        // Nothing of the installation changed, and the archive is there as downloaded.
        EXPECT_EQ(Conteudo(pasta()), antes);
        EXPECT_TRUE(QFileInfo::exists(arquivo)) << log.textos().join(QLatin1Char('|')).toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), baixado);
        QStringList restos = QDir(pastaUpdate()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        restos.removeAll(QStringLiteral("swap.lock"));
        EXPECT_EQ(restos, QStringList{modulo.toLower() + ".7z"}) << "no staging, backup or journal left";

        // The old module starts again from the installation folder, without arguments.
        ASSERT_TRUE(EsperarInicios(inicios + 1));
        const Inicio i = Inicios().last();
        EXPECT_EQ(i.executavel, QFileInfo(pasta() + modulo).canonicalFilePath());
        EXPECT_TRUE(i.argumentos.isEmpty());

        // Once the folder takes files again, the same archive installs and goes.
        mensagens.clear();
        TAtualizador b;
        EXPECT_TRUE(b.ExtrairAtualizacaoSistema(modulo));
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Conteudo(pasta()).value(modulo), Programa("NEW"));
        EXPECT_FALSE(QFileInfo::exists(arquivo));
        ASSERT_TRUE(EsperarInicios(inicios + 2));
        QFile::remove(pasta() + modulo);
        QDir(pasta() + "lib").removeRecursively();
    }
}

// The client's start-up with a new updater whose executable cannot be set aside: the agent
// reads why, the old updater runs again in tray mode, the start-up goes on, and the next
// start installs the archive already downloaded without fetching it again.
TEST_F(RenameFailure, StartUpKeepsTheOldUpdaterAndTheNextStartInstallsTheKeptArchive)
{
    SetVersaoInstalada(kKova, "1.0.0.0");
    SetVersaoInstalada(kUpdate, "1.0.0.0");
    ASSERT_TRUE(server().setSistema(kKova, "TarselKova", {"1.0.0"}));
    ASSERT_TRUE(server().setSistema(kUpdate, "TarselUpdate", {"1.0.1"}));
    InstalarPrograma("TarselKova", "OLD");
    InstalarPrograma("TarselUpdate", "OLD");
    ArquivoRemoto("tarselupdate.7z", "TarselUpdate", "NEW");
    // The update folder is there from earlier updates; the locked folder could not make it.
    ASSERT_TRUE(QDir().mkpath(pastaUpdate()));
    const QMap<QString, QByteArray> antes = Conteudo(pasta());
    const QString updater = QFileInfo(pasta() + "TarselUpdate").canonicalFilePath();

    RecStatus status;
    {
        PastaSemEscrita trava(pasta());
        if (!trava.ready())
            GTEST_SKIP() << "the installation folder cannot be made read-only here: " << trava.why().toStdString();
        TAtualizador a;
        a.AdicionarExibidorStatus(&status);
        a.AtualizarSistemaAtual();
    }
    ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(mensagens[0].Message, Mensagem(QStringLiteral("TarselUpdate")));
    EXPECT_EQ(mensagens[0].Title, QStringLiteral("Erro"));
    EXPECT_EQ(status.eventos, (QStringList{"Buscando atualização", "Verificando serviço de atualização automática",
                                           "Baixando atualização de Tarsel Update",
                                           "Descompactando arquivos de atualização", "<oculto>"}));
    EXPECT_EQ(terminacoes, 0);
    EXPECT_EQ(Conteudo(pasta()), antes);
    EXPECT_TRUE(QFileInfo::exists(pastaUpdate() + "/tarselupdate.7z"));
    ASSERT_TRUE(EsperarInicios(1));
    EXPECT_EQ(Inicios().last().executavel, updater);
    EXPECT_TRUE(Inicios().last().argumentos.isEmpty()); // tray mode
    EXPECT_EQ(Pedidos("/update/tarselupdate.7z"), 1);

    mensagens.clear();
    TAtualizador b;
    b.AtualizarSistemaAtual();
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Pedidos("/update/tarselupdate.7z"), 1) << "the kept archive is not fetched again";
    EXPECT_EQ(Conteudo(pasta()).value("TarselUpdate"), Programa("NEW"));
    EXPECT_FALSE(QFileInfo::exists(pastaUpdate() + "/tarselupdate.7z"));
    ASSERT_TRUE(EsperarInicios(2));
    EXPECT_EQ(Inicios().last().executavel, updater);
    EXPECT_EQ(terminacoes, 0);
}
