#pragma once
// The ticket management windows against a fresh stand-in: ANA logged in at unit 00001
// (TERMINAL TIETE), the session's unit set, messages recorded and answered from a
// queue the test fills (Yes or No for each confirmation, in order; Ok otherwise).

#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "TestMain.h"
#include "WindowTest.h"
#include "servicos_teste.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <deque>

namespace gestao {

class GestaoTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        Entrar(QStringLiteral("ANA"), QStringLiteral("ana123"));
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Control || ARequest.Type != TMessageType::mstConfirmation)
                return TMessageReturn::msrOk;
            if (respostas.empty()) {
                ADD_FAILURE() << "unexpected question: " << ARequest.Message.toStdString();
                return TMessageReturn::msrNo;
            }
            const TMessageReturn resposta = respostas.front();
            respostas.pop_front();
            return resposta;
        });
    }

    void TearDown() override
    {
        bin.DestroyObjects();
        WindowTest::TearDown();
    }

    void Entrar(const QString &ALogin, const QString &ASenha)
    {
        servicos_teste::Entrar(*standin, ALogin, ASenha, QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
    }

    // The ticket of that locator as the server sends it (owned by the test).
    TPassagem *Passagem(const QString &ALocalizador)
    {
        IPassagemRest passagens(&standin->client());
        TPassagem *passagem = bin.Adopt(passagens.BuscarPorLocalizador(ALocalizador));
        EXPECT_NE(passagem, nullptr) << ALocalizador.toStdString();
        return passagem;
    }

    // The service of that code on the ticket's own stretch.
    TServicoTrajeto *ServicoTrajeto(int ACodigo, const TPassagem *APassagem)
    {
        IServicoRest servicos(&standin->client());
        TServico *servico = bin.Adopt(servicos.BuscarPorCodigo(ACodigo));
        EXPECT_NE(servico, nullptr) << ACodigo;
        const TTrajetoLinha *trajeto = APassagem->Trajeto();
        return bin.Adopt(servicos.BuscarServicoTrajetoPorServico(servico->Id(), trajeto->CidadeA()->Cidade()->Id(),
                                                                 trajeto->CidadeB()->Cidade()->Id()));
    }

    // The requests whose path ends with APathEnd (ignoring case), in order.
    QList<standin::RecordedRequest> Pedidos(const QString &APathEnd) const
    {
        QList<standin::RecordedRequest> out;
        for (const standin::RecordedRequest &r : standin->server().requests())
            if (r.path.endsWith(APathEnd, Qt::CaseInsensitive))
                out << r;
        return out;
    }
    QJsonObject Corpo(const standin::RecordedRequest &ARequest) const
    {
        return QJsonDocument::fromJson(ARequest.body).object();
    }
    // Writes happened through these paths (POST), in order.
    QStringList Gravacoes() const
    {
        QStringList out;
        for (const standin::RecordedRequest &r : standin->server().requests())
            if (r.method == "POST" && !r.path.endsWith(QLatin1String("BuscarDisponiveisPorUsuario"), Qt::CaseInsensitive)
                && !r.path.contains(QLatin1String("UsuarioRest"), Qt::CaseInsensitive)
                && !r.path.contains(QLatin1String("UsuarioUnidadeRest"), Qt::CaseInsensitive))
                out << r.path.section(QLatin1Char('/'), -2);
        return out;
    }

    // A screenshot for review (scripts/screenshots.sh refreshes the committed ones).
    static void Fotografar(QWidget *AWindow, const QString &ANome)
    {
        AWindow->grab().save(TestScreenshotFolder() + QLatin1Char('/') + ANome);
    }

    std::deque<TMessageReturn> respostas;
    TObjectFactory bin;
};

} // namespace gestao
