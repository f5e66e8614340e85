#pragma once
// What the update tests share: a stand-in server that also serves the update location
// (a folder of archives the test builds), an installation folder whose config.dll
// points at both, the view service answering messages in place of the agent, a
// recorded termination, and a small program installed under the modules' names that
// records every start of it.

#include "ArchiveBuilder.h"
#include "Core.Common.Types.h"
#include "Core.ViewsInterfaces.Listeners.h"
#include "Core.Views.Api.h"
#include "StandinSession.h"
#include "WindowTest.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace update_testing {

inline constexpr char kKova[] = "{72B09795-1892-124E-A6A8-4BC1CD537159}";
inline constexpr char kUpdate[] = "{77F95A53-4FC0-A046-A6A4-AC191D7EEBE1}";

// The recorded program with a tail that tells builds apart ("OLD", "NEW").
QByteArray Programa(const QByteArray &ATail);

// Relative path -> contents of every file under the folder, the update folder left out.
QMap<QString, QByteArray> Conteudo(const QString &AFolder);

struct Inicio {            // one start of the recorded program
    qint64 pid = 0;
    QString executavel;    // full path
    QStringList argumentos;
};

class RecLog : public ILogListener {
public:
    void SetLogLine(const QString &ATextoLog) override { linhas << ATextoLog; }
    // The lines without their "[date time] " prefix.
    QStringList textos() const;
    QStringList linhas;
};

class RecStatus : public IStatusListener {
public:
    void ShowStatus(const QString &AStatus) override { eventos << AStatus; }
    void HideStatus() override { eventos << QStringLiteral("<oculto>"); }
    QStringList eventos;
};

class RecDownload : public IFileDownloadListener {
public:
    ~RecDownload() override;
    void SetDownloadInfo(const TFileDownloadInfo &AInfo) override;
    std::vector<TFileDownloadInfo> chamadas;
    std::function<void(const TFileDownloadInfo &)> aoReceber;
};

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    standin::StandinServer &server() { return standin->server(); }
    QString pasta() const;                    // the installation folder, with "/"
    QString pastaUpdate() const;              // its update folder
    QString remoto(const QString &AName) const { return remote.filePath(AName); }

    // config.dll's UpdateUri (default: the stand-in's "/update").
    void SetUpdateUri(const QString &AUri);
    void SetVersaoInstalada(const char *AId, const QString &AVersion);
    // The recorded program under that name in the installation folder.
    void InstalarPrograma(const QString &AName, const QByteArray &ATail = "OLD");
    void GravarArquivo(const QString &APath, const QByteArray &AData);
    // A module archive on the update location: the executable (the recorded program
    // with that tail) and the extra items.
    void ArquivoRemoto(const QString &AArchive, const QString &AExe, const QByteArray &ATail = "NEW",
                       const QList<tarsel::archive::testing::ArchiveItem> &AExtra = {});
    // Requests the stand-in received whose path starts with that text.
    int Pedidos(const QString &APrefix) const;

    QList<Inicio> Inicios() const;
    // Waits until at least that many starts were recorded.
    bool EsperarInicios(int ACount, int ATimeoutMs = 10000) const;
    // Starts the recorded program from that path with --wait; answers its pid.
    qint64 IniciarEsperando(const QString &APath);

    QStringList textos() const;  // messages shown through the view service

    std::unique_ptr<testing_support::StandinSession> standin;
    QTemporaryDir remote;
    QTemporaryDir outside;  // the record of the starts, and programs of other installations
    std::vector<TMessageRequest> mensagens;
    std::function<void()> aoTerminar;
    int terminacoes = 0;
    QList<qint64> esperando;
};

// The window tests' wait.
using ::EsperarAte;

} // namespace update_testing
