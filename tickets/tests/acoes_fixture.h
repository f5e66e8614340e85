#pragma once
// The service map's actions as the agent runs them: a fresh stand-in per test with ANA
// logged in at unit 00001 (TERMINAL TIETE, São Paulo), the program's container, the
// map shown and active, messages answered (confirmations by the test's choice) and
// recorded, requests read back from the stand-in.

#include "WindowTest.h"

#include "Container.h"
#include "Core.Views.Api.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.WebRepository.h"
#include "LookupCombo.h"
#include "DateEdit.h"
#include "DecimalEdit.h"
#include "Modules.Kova.MapaServico.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Modules.Kova.Passagem.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "Rest.Passagem.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <functional>

namespace acoes {

// The agent's last steps in a ticket form: the passenger by document (Enter looks it up)
// and name where they are open, then Enter in the payment, which pays what is due and
// confirms, or Ok where the form takes no payment.
inline void PassageiroEConfirmar(TFrmPassagem *d, const QString &ADocumento, const QString &ANome)
{
    TFraPassageiro *p = d->FraPassageiro;
    if (p->EdtDocumento->isVisible() && p->EdtDocumento->isEnabled()) {
        Digitar(p->EdtDocumento, ADocumento);
        QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
        EsperarAte([p] { return p->EdtNome->hasFocus(); });
        RodarPendentes();
    }
    if (p->EdtNome->isEnabled() && p->EdtNome->text().isEmpty())
        Digitar(p->EdtNome, ANome);
    QWidget *pagamento = d->PnlPagamento->EdtValorPagamento;
    if (pagamento->isVisible()) {
        pagamento->setFocus();
        RodarPendentes();
        QTest::keyClick(pagamento, Qt::Key_Return);
    } else {
        d->BtnOk->setFocus();
        RodarPendentes();
        QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    }
}

class AcoesFixture : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterDomainModel();
        RegisterCarroModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                       QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));

        tarsel::TContainer &container = tarsel::GlobalContainer();
        const QString base = server().baseUrl();
        container.RegisterType<ICarroRepository, TCarroRepository>(
            tarsel::TLifetime::Transient,
            [base](tarsel::TContainer &) { return std::make_shared<TCarroRepository>(TBaseUrl(base)); });
        container.RegisterType<IBpeRepository, TBpeRepository>(
            tarsel::TLifetime::Transient,
            [base](tarsel::TContainer &) { return std::make_shared<TBpeRepository>(TBaseUrl(base)); });
        container.RegisterType<TMapaCarroController>(
            tarsel::TLifetime::Transient, [](tarsel::TContainer &) { return std::make_shared<TMapaCarroController>(); });
        container.Build();

        testing_support::SelecionarUnidadeSaoPaulo();

        ViewApi()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Type != TMessageType::mstConfirmation)
                return TMessageReturn::msrOk;
            return responder ? responder(ARequest) : TMessageReturn::msrYes;
        });
    }

    void TearDown() override
    {
        delete m_form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TFrmMapaServico::SetMostrarDetalhesPassagens({});
        TFrmMapaServico::SetSelecionarUnidade({});
        Sessao()->Limpar();
        tarsel::ReleaseGlobalContainer();
        WindowTest::TearDown();
    }

    // The map shown, its cities loaded by its own timer.
    TFrmMapaServico &form()
    {
        if (!m_form) {
            m_form = TFrmBase::CreateForm<TFrmMapaServico>();
            m_form->setAttribute(Qt::WA_DeleteOnClose, false);
            m_form->show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_form));
            EXPECT_TRUE(EsperarAte([this] { return !m_form->Cidades().isEmpty(); }));
        }
        return *m_form;
    }

    QUuid cidade(const QString &ANome)
    {
        for (const TCidade *c : form().Cidades()) {
            if (c->Nome() == ANome)
                return c->Id();
        }
        ADD_FAILURE() << "no city " << ANome.toStdString();
        return QUuid();
    }

    // Picks the stretch and the day in the filter, searches and opens the service of
    // that code from the list with Enter, as the agent does.
    void abrir(const QString &AOrigem, const QString &ADestino, const QDate &AData, int ACodigo)
    {
        TFrmMapaServico &f = form();
        f.CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(AOrigem)));
        f.CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(ADestino)));
        f.EdtData->setDate(AData);
        QTest::mouseClick(f.BtnLocalizarServicos, Qt::LeftButton);
        ASSERT_TRUE(f.PnlServicos->isVisible());
        for (int linha = 0; linha < f.ServicosEncontrados().size(); ++linha) {
            const TServicoTrajeto *s = f.ServicosEncontrados().at(linha);
            if (s->Servico() && s->Servico()->Codigo() == ACodigo) {
                f.GrdServicos->selectRow(linha);
                QTest::keyClick(f.GrdServicos, Qt::Key_Return);
                break;
            }
        }
        ASSERT_NE(f.Servico(), nullptr);
        ASSERT_EQ(f.Servico()->Servico()->Codigo(), ACodigo);
    }

    // Clicks the seat's picture on the drawn floor.
    void clicarPoltrona(int ANumero)
    {
        TFrmMapaServico &f = form();
        const QPoint local = f.FraMapaCarro->GetLocalizacaoPoltrona(ANumero);
        ASSERT_GE(local.x(), 0) << "no seat " << ANumero;
        TFraMapaCarro::TPosicaoMapa *posicao = f.FraMapaCarro->Posicao(local.x(), local.y());
        f.FraMapaCarro->ScbMapa()->ensureWidgetVisible(posicao);
        QTest::mouseClick(posicao->Imagem(), Qt::LeftButton);
        ASSERT_EQ(f.PoltronaSelecionada().Numero, ANumero);
    }

    TSituacaoPoltrona situacao(int ANumero)
    {
        const QPoint local = form().FraMapaCarro->GetLocalizacaoPoltrona(ANumero);
        return form().FraMapaCarro->GetSituacaoPoltrona(local.x(), local.y());
    }

    // Presses the action's button in the panel.
    void clicar(QAction *AAcao)
    {
        QPushButton *botao = form().BotaoAcao(AAcao);
        ASSERT_NE(botao, nullptr);
        ASSERT_TRUE(botao->isEnabled()) << AAcao->objectName().toStdString();
        QTest::mouseClick(botao, Qt::LeftButton);
    }

    // The requests to a path ending so (ignoring case), in order.
    QList<standin::RecordedRequest> pedidos(const QString &AFimCaminho) const
    {
        QList<standin::RecordedRequest> out;
        for (const standin::RecordedRequest &r : standin->server().requests()) {
            if (r.path.section(QLatin1Char('?'), 0, 0).endsWith(AFimCaminho, Qt::CaseInsensitive))
                out.append(r);
        }
        return out;
    }

    static QJsonObject corpo(const standin::RecordedRequest &ARequest)
    {
        return QJsonDocument::fromJson(ARequest.body).object();
    }

    // An entity as the server holds it now.
    QJsonObject registro(const QString &AConjunto, const QUuid &AId)
    {
        return QJsonDocument::fromJson(standin->client().Get(
                                           QStringLiteral("%1(%2)").arg(AConjunto, AId.toString(QUuid::WithoutBraces))))
            .object();
    }

    static QDate hoje() { return QDate::currentDate(); }

    // Answers the confirmations (Yes unless the test says otherwise).
    std::function<TMessageReturn(const TMessageRequest &)> responder;

private:
    QPointer<TFrmMapaServico> m_form;
};

// A lap child on ANA's sale of seat 10, recorded as the ticket form records it.
inline void CriancaColoDe(testing_support::StandinSession &AStandin, const QString &ALocalizador)
{
    IPassagemRest passagens(&AStandin.client());
    TObjectFactory bin;
    TPassagem *pai = bin.Adopt(passagens.BuscarPorLocalizador(ALocalizador));
    ASSERT_NE(pai, nullptr);
    auto *filho = new TPassagem;
    bin.AddObject(filho);
    filho->SetServico(pai->Servico());
    filho->SetTrajeto(pai->Trajeto());
    filho->SetNumAssento(pai->NumAssento());
    filho->SetTipo(TTipoPassagem::tpCriancaColo);
    filho->SetValor(pai->Valor());
    filho->SetValorDesconto(pai->Valor());
    filho->SetDtEmbarque(pai->DtEmbarque());
    passagens.IncluirCriancaColo(filho, pai->Id(), {}, QString());
}

inline void CriancaColoNo10(testing_support::StandinSession &AStandin)
{
    CriancaColoDe(AStandin, QStringLiteral("K7Q2M9XA"));
}

} // namespace acoes
