#include "Modules.Kova.MapaServico.Remarcacao.h"

#include "Core.Views.Api.h"
#include "Core.Views.Wiring.h"
#include "DateEdit.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Passagem.h"
#include "LookupCombo.h"
#include "Modules.Kova.AlterarPoltrona.h"
#include "Modules.Kova.MapaServico.Acoes.h"
#include "Modules.Kova.OperacoesPassagem.h"
#include "Rest.Passagem.h"
#include "Shared.Views.Autorizacao.h"

#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

const QString Confirmacao = QStringLiteral("Confirmação");

bool Sim(TMessageReturn AResposta)
{
    return AResposta == TMessageReturn::msrYes;
}

} // namespace

TRemarcacaoMapaServico::TRemarcacaoMapaServico(TFrmMapaServico &AMapa) : FMapa(AMapa)
{
    QFrame *painel = new QFrame(&FMapa);
    FMapa.PnlRemarcacao = painel;
    painel->setObjectName(QStringLiteral("PnlRemarcacao"));
    painel->setGeometry(FMapa.PnlAcoes->geometry());
    QPushButton *confirmar = new QPushButton(QStringLiteral("Confirmar Remarcação"), painel);
    FMapa.BtnConfirmarRemarcacao = confirmar;
    confirmar->setObjectName(QStringLiteral("BtnConfirmarRemarcacao"));
    confirmar->setGeometry(0, 0, TFrmMapaServico::LarguraBotaoAcao, TFrmMapaServico::AlturaBotaoAcao);
    confirmar->setAutoDefault(false);
    confirmar->setEnabled(false);
    QPushButton *cancelar = new QPushButton(QStringLiteral("Cancelar Remarcação"), painel);
    FMapa.BtnCancelarRemarcacao = cancelar;
    cancelar->setObjectName(QStringLiteral("BtnCancelarRemarcacao"));
    cancelar->setGeometry(TFrmMapaServico::PassoBotaoAcao, 0, TFrmMapaServico::LarguraBotaoAcao,
                          TFrmMapaServico::AlturaBotaoAcao);
    cancelar->setAutoDefault(false);
    tarsel::views::Connect(confirmar, &QPushButton::clicked, &FMapa, [this] {
        TVoltarAoMapa voltar(FMapa.FraMapaCarro);
        BtnConfirmarRemarcacaoClick();
    });
    tarsel::views::Connect(cancelar, &QPushButton::clicked, &FMapa, [this] {
        TVoltarAoMapa voltar(FMapa.FraMapaCarro);
        BtnCancelarRemarcacaoClick();
    });
    painel->hide();
}

TAcoesMapaServico &TRemarcacaoMapaServico::Acoes()
{
    return *FMapa.FAcoes;
}

void TRemarcacaoMapaServico::ActAlterarPoltronaExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    Acoes().RecusarVariosTrajetos();
    const kova::TRetornoJanela alterada = TFrmAlterarPoltrona::Executar(FMapa.FPassagem, FMapa.BuscarPoltronasLivres());
    if (Acoes().RecarregouAposIncerteza(alterada) || !alterada)
        return;
    Acoes().Seguir([this] {
        // A lap child moves with its parent.
        for (TPassagem *p : std::as_const(FMapa.FPassagensSelecionadas))
            p->SetNumAssento(FMapa.FPassagem->NumAssento());
        AtualizarPoltronaAlterada();
    });
}

void TRemarcacaoMapaServico::FraMapaCarroFinalizacaoArrastarESoltar(int, int, int XDestino, int YDestino)
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    // Only one ticket's move reaches the server; the others would show a seat they do not hold.
    Acoes().RecusarVariosTrajetos();
    if (!Sim(ViewApi()->ShowMessage(QStringLiteral("Tem certeza que deseja alterar a poltrona?"), Confirmacao,
                                    TMessageType::mstConfirmation, TMessageButton::mbDefault, false)))
        return;
    // The parent alone: the server moves its lap child along with it.
    TPassagem *passagem = FMapa.FPassagem;
    if (passagem->Tipo() == TTipoPassagem::tpCriancaColo) {
        for (TPassagem *p : std::as_const(FMapa.FPassagensSelecionadas)) {
            if (p->Tipo() != TTipoPassagem::tpCriancaColo) {
                passagem = p;
                break;
            }
        }
    }
    QString autorizacao;
    if (passagem->Situacao() == TSituacaoPassagem::spReservada && Acoes().OperacaoDeOutraUnidade(passagem)
        && Acoes().ParametroLigado(QStringLiteral("AUTORIZACAOALTRESERVOUTUN"))) {
        autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaReservOutraUn);
        if (autorizacao.isEmpty())
            return;
    }
    const int novoAssento = FMapa.FraMapaCarro->GetNumeroPoltrona(XDestino, YDestino);
    if (novoAssento <= 0 || novoAssento > 255)
        return;
    Acoes().Gravar([&] { FMapa.FWebServicePassagem->AlterarAssento(passagem->Id(), quint8(novoAssento), autorizacao); },
                   [&] {
                       for (TPassagem *p : std::as_const(FMapa.FPassagensSelecionadas))
                           p->SetNumAssento(quint8(novoAssento));
                       AtualizarPoltronaAlterada();
                   });
}

void TRemarcacaoMapaServico::ActRemarcarExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    if (FMapa.FPassagensSelecionadas.size() >= 2) {
        QString pergunta;
        if (FMapa.FPassagem->Tipo() != TTipoPassagem::tpCriancaColo && FMapa.TemPassagemCriancaColo())
            pergunta = Acoes().PassagemAtualSelecionada(FMapa.FPassagem)
                       + QStringLiteral(" e possui uma passagem vinculada que também será remarcada.\r"
                                        "Confirma a remarcação das passagens?");
        else
            pergunta = Acoes().PassagemAtualSelecionada(FMapa.FPassagem)
                       + QStringLiteral(".\rConfirma a remarcação da passagem?");
        if (!Sim(ViewApi()->ShowMessage(pergunta, Confirmacao, TMessageType::mstConfirmation,
                                        TMessageButton::mbYesNoFocusNo, false)))
            return;
    }
    IniciarModoRemarcacao();
}

void TRemarcacaoMapaServico::IniciarModoRemarcacao()
{
    FMapa.PnlRemarcacao->setGeometry(FMapa.PnlAcoes->geometry());
    FMapa.PnlRemarcacao->show();
    FMapa.PnlRemarcacao->raise();
    FMapa.PnlAcoes->hide();
    FMapa.BtnLocalizarPassagem->hide();
    FMapa.PnlMapaCarro->setEnabled(false);
    FMapa.CmbCidadeOrigem->setEnabled(false);
    FMapa.CmbCidadeDestino->setEnabled(false);
    FMapa.BtnInverterTrajetos->setEnabled(false);

    FEmModoDeRemarcacao = true;
    ServicoAtual.Servico = FMapa.FServico;
    ServicoAtual.Filtro = FMapa.FFiltroServico;
    ServicoAtual.Passagem = FMapa.FPassagem;
    // The saved ticket outlives the reloads of the mode.
    FMapa.Factory()->Keep(ServicoAtual.Passagem);
    // A map opened on a wider stretch goes: the new service must be on the ticket's own.
    FMapa.SelecionarCidadesPassagem(ServicoAtual.Passagem);
    Acoes().AtualizarAcoes();
    ViewApi()->SetFocus(FMapa.EdtData);
    ViewApi()->ShowMessage(FMapa.EdtData, QStringLiteral("Passo 1"),
                           QStringLiteral("Informe a nova data para a viagem"), TMessageType::mstInformation, false);
}

void TRemarcacaoMapaServico::FinalizarModoRemarcacao(bool Restaurar)
{
    FMapa.PnlRemarcacao->hide();
    FMapa.PnlAcoes->show();
    FMapa.BtnLocalizarPassagem->show();
    FMapa.PnlMapaCarro->setEnabled(true);
    FMapa.CmbCidadeOrigem->setEnabled(true);
    FMapa.CmbCidadeDestino->setEnabled(true);
    FMapa.BtnInverterTrajetos->setEnabled(true);
    FEmModoDeRemarcacao = false;
    const TFrmMapaServico::TServicoAtual salvo = ServicoAtual;
    ServicoAtual = TFrmMapaServico::TServicoAtual();
    if (Restaurar) {
        FMapa.EdtData->setDate(salvo.Filtro.Data);
        if (FMapa.IndiceCidade(salvo.Filtro.IdCidadeOrigem) >= 0)
            FMapa.CmbCidadeOrigem->setKeyValue(QVariant::fromValue(salvo.Filtro.IdCidadeOrigem));
        if (FMapa.IndiceCidade(salvo.Filtro.IdCidadeDestino) >= 0)
            FMapa.CmbCidadeDestino->setKeyValue(QVariant::fromValue(salvo.Filtro.IdCidadeDestino));
        FMapa.PnlServicos->hide();
        FMapa.FServico = salvo.Servico;
        FMapa.AbrirServico();
        FMapa.LimparPoltronaSelecionada();
    }
    Acoes().AtualizarAcoes();
}

void TRemarcacaoMapaServico::BtnConfirmarRemarcacaoClick()
{
    TPassagem *passagem = ServicoAtual.Passagem;
    if (!passagem || !FMapa.FServico || !FMapa.TemPoltronaSelecionada())
        return;
    // A refused rebooking leaves the ticket on the seat it holds.
    const quint8 assentoAnterior = passagem->NumAssento();
    passagem->SetNumAssento(quint8(FMapa.FPoltronaSelecionada.Numero));
    kova::TRetornoJanela remarcada(QDialog::Rejected);
    try {
        remarcada = TFrmOperacoesPassagem::Remarcar(passagem, FMapa.FServico);
    } catch (...) {
        passagem->SetNumAssento(assentoAnterior);
        throw;
    }
    if (remarcada.Recarregar()) {
        // Perhaps rebooked, or rebooked and the window failed after it: the mode ends on
        // the new service as the server holds it.
        FinalizarModoRemarcacao(false);
        Acoes().RecarregouAposIncerteza(remarcada);
        return;
    }
    if (!remarcada) {
        passagem->SetNumAssento(assentoAnterior);
        return;
    }
    FinalizarModoRemarcacao(false);
    Acoes().Seguir([&] {
        Acoes().AtualizarAposVenda(passagem, spOcupada, false);
        Acoes().OferecerImpressao();
    });
}

void TRemarcacaoMapaServico::BtnCancelarRemarcacaoClick()
{
    FinalizarModoRemarcacao(true);
}

void TRemarcacaoMapaServico::AtualizarPoltronaAlterada()
{
    const QPoint antiga = FMapa.FPoltronaSelecionada.Localizacao;
    FMapa.FraMapaCarro->AlterarSituacaoPoltrona(antiga.x(), antiga.y(), spLivre);
    FMapa.RemoverMarcaVencida(antiga);
    const QPoint nova = FMapa.BuscarPoltrona(FMapa.FPassagem->NumAssento());
    if (nova.x() < 0)
        return;
    FMapa.FraMapaCarro->AlterarSituacaoPoltrona(
        nova.x(), nova.y(), FMapa.FPassagem->Situacao() == TSituacaoPassagem::spReservada ? spReservada : spOcupada);
    FMapa.FraMapaCarro->Selecionar(nova.x(), nova.y());
}
