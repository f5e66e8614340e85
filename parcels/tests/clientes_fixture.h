#pragma once
// What the client windows' tests share: ANA logged in at unit 00001 of the stand-in's
// demo data (clients 1 to 4 active, 3 a legal person; person 6 a cancelled client;
// persons 5 and 7 without a client), the requests sent since the window opened, errors
// that reach the application-wide handler, and the answers given to questions. Fixtures
// over data of their own restart the stand-in on it and put a unit with a city on the
// session.

#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "WindowTest.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <vector>

namespace clientes {

// Demo clients and persons by the person's code.
inline constexpr char kClienteJose[] = "010CAB14-CC3F-5111-8DFC-F6DFE2562BF2";      // 1, physical
inline constexpr char kPessoaCarlos[] = "3E011F2E-EDA2-569B-995A-638918589DD9";     // 7, no client
inline constexpr char kCpfJose[] = "52998224725";
inline constexpr char kCpfCarlos[] = "15350946056";
// A valid CPF nobody in the demo data has.
inline constexpr char kCpfNovo[] = "12345678909";

// Each request as "GET <path> <query...>" or "POST <path>", with the POST's body after
// the path when asked (compact, its members in name order).
inline QStringList LinhasDosPedidos(const QList<standin::RecordedRequest> &APedidos, bool AComCorpo = false)
{
    QStringList out;
    for (const standin::RecordedRequest &r : APedidos) {
        QString linha = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        for (const auto &q : r.query)
            linha += QLatin1Char(' ') + q.first + QLatin1Char('=') + q.second;
        if (AComCorpo && r.method == "POST")
            linha += QLatin1Char(' ') + QString::fromUtf8(QJsonDocument::fromJson(r.body).toJson(QJsonDocument::Compact));
        out << linha;
    }
    return out;
}

// The demo data with its entities changed as the tests need, written to a file in the
// folder; empty when it cannot be read or written.
inline QString DadosDemo(const QTemporaryDir &ADir, const std::function<void(QJsonObject &AEntidades)> &AAlterar)
{
    QFile demo(QStringLiteral(":/standin/demo.json"));
    if (!demo.open(QIODevice::ReadOnly))
        return {};
    QJsonObject raiz = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonObject entidades = raiz.value(QStringLiteral("entities")).toObject();
    AAlterar(entidades);
    raiz.insert(QStringLiteral("entities"), entidades);
    const QString nome = ADir.filePath(QStringLiteral("dados.json"));
    QFile saida(nome);
    if (!saida.open(QIODevice::WriteOnly))
        return {};
    saida.write(QJsonDocument(raiz).toJson());
    return nome;
}

class ClientesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        Entrar();
        // Questions take the answers of respostas in turn, then resposta.
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Type != TMessageType::mstConfirmation)
                return TMessageReturn::msrOk;
            if (respostas.empty())
                return resposta;
            const TMessageReturn r = respostas.front();
            respostas.pop_front();
            return r;
        });
        anterior = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) { Registrar(AErro); });
        server().clearRequests();
    }
    void Entrar()
    {
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                       QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
    }
    // A stand-in of its own over the data file, ANA logged in again. Its client puts its
    // own handler in place of the recording one, so that goes back.
    void ReiniciarStandin(const QString &AArquivo)
    {
        standin.reset();
        standin = std::make_unique<testing_support::StandinSession>(AArquivo);
        ASSERT_TRUE(standin->ok()) << standin->error().toStdString();
        Entrar();
        tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) { Registrar(AErro); });
    }
    // The session's unit 00001, in the city of that key and name (no key: a unit without
    // an address city).
    static void SelecionarUnidade(const char *ACidade, const QString &ANomeCidade = QStringLiteral("SÃO PAULO"))
    {
        TObjectFactory origem;
        auto *unidade = new TUnidadeEmpresa;
        origem.AddObject(unidade);
        unidade->SetId(QUuid::fromString(QLatin1String(testing_support::demo::kUnidadeSaoPaulo)));
        if (ACidade) {
            auto *endereco = new TEndereco;
            auto *cidade = new TCidade;
            origem.AddObject(endereco);
            origem.AddObject(cidade);
            cidade->SetId(QUuid::fromString(QLatin1String(ACidade)));
            cidade->SetNome(ANomeCidade);
            endereco->SetCidade(cidade);
            unidade->SetEndereco(endereco);
        }
        Sessao()->SetUnidadeSelecionada(unidade, origem);
    }
    // The errors that reach the application-wide handler, and whether an overlay was up.
    void Registrar(std::exception_ptr AErro)
    {
        overlayNoErro.push_back(ViewApi()->LoadingPanel() != nullptr);
        try {
            std::rethrow_exception(AErro);
        } catch (const tarsel::EAbort &) {
        } catch (const tarsel::Exception &e) {
            erros << e.message();
        } catch (const std::exception &e) {
            erros << QString::fromUtf8(e.what());
        }
    }
    void TearDown() override
    {
        tarsel::setUnhandledExceptionHandler(anterior);
        WindowTest::TearDown();
    }

    // "GET <path> <query>" or "POST <path>" of every request since the last clear.
    QStringList Pedidos() const { return LinhasDosPedidos(standin->server().requests()); }
    // The body of the last request to a path ending so.
    QJsonObject Corpo(const QString &AFimDoCaminho) const
    {
        const QList<standin::RecordedRequest> requests = standin->server().requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path.endsWith(AFimDoCaminho, Qt::CaseInsensitive))
                return QJsonDocument::fromJson(it->body).object();
        return {};
    }
    const standin::RecordedRequest *Pedido(const QString &AFimDoCaminho) const
    {
        ultimos = standin->server().requests();
        for (auto it = ultimos.crbegin(); it != ultimos.crend(); ++it)
            if (it->path.endsWith(AFimDoCaminho, Qt::CaseInsensitive))
                return &*it;
        return nullptr;
    }

    // Keys to the control that has the focus, as the agent presses them.
    static QWidget *Foco() { return QApplication::focusWidget(); }
    static void Tecla(Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        QWidget *alvo = Foco();
        ASSERT_NE(alvo, nullptr);
        QTest::keyClick(alvo, AKey, AMods);
    }
    static void Teclar(const QString &ATexto)
    {
        QWidget *alvo = Foco();
        ASSERT_NE(alvo, nullptr);
        Digitar(alvo, ATexto);
    }
    // Tab, and wait for the focus to land on the next control and its exit to run.
    static void Avancar()
    {
        QWidget *antes = Foco();
        ASSERT_NE(antes, nullptr);
        QTest::keyClick(antes, Qt::Key_Tab);
        ASSERT_TRUE(EsperarAte([antes] { return Foco() != antes; }));
        RodarPendentes();
    }
    // Tab until the control has the focus.
    static void IrPara(QWidget *AControle)
    {
        for (int i = 0; i < 30 && Foco() != AControle; ++i)
            Avancar();
        ASSERT_EQ(Foco(), AControle) << AControle->objectName().toStdString();
    }

    std::deque<TMessageReturn> respostas;
    TMessageReturn resposta = TMessageReturn::msrYes;
    tarsel::UnhandledExceptionHandler anterior;
    QStringList erros;
    std::vector<bool> overlayNoErro;
    mutable QList<standin::RecordedRequest> ultimos;
};

} // namespace clientes
