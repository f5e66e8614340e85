#pragma once
// What the client windows' tests share: ANA logged in at unit 00001 of the stand-in's
// demo data (clients 1 to 4 active, 3 a legal person; person 6 a cancelled client;
// persons 5 and 7 without a client), the requests sent since the window opened, errors
// that reach the application-wide handler, and the answer given to questions.

#include "Core.Views.Api.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "WindowTest.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace clientes {

// Demo clients and persons by the person's code.
inline constexpr char kClienteJose[] = "010CAB14-CC3F-5111-8DFC-F6DFE2562BF2";      // 1, physical
inline constexpr char kPessoaCarlos[] = "3E011F2E-EDA2-569B-995A-638918589DD9";     // 7, no client
inline constexpr char kCpfJose[] = "52998224725";
inline constexpr char kCpfCarlos[] = "15350946056";
// A valid CPF nobody in the demo data has.
inline constexpr char kCpfNovo[] = "12345678909";

class ClientesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                       QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            return ARequest.Type == TMessageType::mstConfirmation ? resposta : TMessageReturn::msrOk;
        });
        anterior = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) { Registrar(AErro); });
        server().clearRequests();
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
    QStringList Pedidos() const
    {
        QStringList out;
        for (const standin::RecordedRequest &r : standin->server().requests()) {
            QString linha = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
            for (const auto &q : r.query)
                linha += QLatin1Char(' ') + q.first + QLatin1Char('=') + q.second;
            out << linha;
        }
        return out;
    }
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
        QTest::keyClicks(alvo, ATexto);
    }
    // Tab, and wait for the focus to land on the next control and its exit to run.
    static void Avancar()
    {
        QWidget *antes = Foco();
        ASSERT_NE(antes, nullptr);
        QTest::keyClick(antes, Qt::Key_Tab);
        ASSERT_TRUE(EsperarAte([antes] { return Foco() != antes; }));
        QTest::qWait(20);
    }
    // Tab until the control has the focus.
    static void IrPara(QWidget *AControle)
    {
        for (int i = 0; i < 30 && Foco() != AControle; ++i)
            Avancar();
        ASSERT_EQ(Foco(), AControle) << AControle->objectName().toStdString();
    }

    TMessageReturn resposta = TMessageReturn::msrYes;
    tarsel::UnhandledExceptionHandler anterior;
    QStringList erros;
    std::vector<bool> overlayNoErro;
    mutable QList<standin::RecordedRequest> ultimos;
};

} // namespace clientes
