/*
 * Runs the map's rebooking mode and its seat moves, working on the shared state and asking the
 * window and the action panel through their interfaces. The constructor builds a hidden panel of
 * confirm and cancel buttons laid over the action panel's place. ActRemarcarExecute asks first
 * when the seat holds two or more tickets, then IniciarModoRemarcacao swaps the panels, keeps the
 * ticket and asks for a new date. Confirming sends the rebooking and ends the mode on the new
 * service; cancelling puts back the saved filter and service. Seat moves, by form or by drag and
 * drop, write through the panel's Gravar or Seguir and then redraw the old and new seats.
 */
#include "Modules.Kova.MapaServico.Remarcacao.h"

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Passagem.h"
#include "Modules.Kova.AlterarPoltrona.h"
#include "Modules.Kova.MapaServico.Acoes.h"
#include "Modules.Kova.OperacoesPassagem.h"
#include "Rest.Passagem.h"
#include "Shared.Views.Autorizacao.h"

#include <QFrame>
#include <QPushButton>

#include <algorithm>

namespace {

const QString Confirmacao = QStringLiteral("Confirmação");

// Only Yes counts as consent; any other answer refuses.
bool Sim(TMessageReturn AResposta)
{
    return AResposta == TMessageReturn::msrYes;
}

} // namespace

TRemarcacaoMapaServico::TRemarcacaoMapaServico(TEstadoMapaServico &AEstado, IJanelaMapaServico &AJanela,
                                               IAcoesMapaServico &AAcoes)
    : FEstado(AEstado), FJanela(AJanela), FAcoes(AAcoes)
{
    QFrame *painel = new QFrame(FJanela.Janela());
    PnlRemarcacao = painel;
    painel->setObjectName(QStringLiteral("PnlRemarcacao"));
    painel->setGeometry(FAcoes.GeometriaPainel());
    QPushButton *confirmar = new QPushButton(QStringLiteral("Confirmar Remarcação"), painel);
    BtnConfirmarRemarcacao = confirmar;
    confirmar->setObjectName(QStringLiteral("BtnConfirmarRemarcacao"));
    // The cancel button starts at 140, leaving a 4-pixel gap after the 136-wide confirm button.
    confirmar->setGeometry(0, 0, IAcoesMapaServico::LarguraBotaoAcao, IAcoesMapaServico::AlturaBotaoAcao);
    confirmar->setAutoDefault(false);
    // The confirm button stays off until HabilitarConfirmacao turns it on for a seat that can take
    // the ticket.
    confirmar->setEnabled(false);
    QPushButton *cancelar = new QPushButton(QStringLiteral("Cancelar Remarcação"), painel);
    BtnCancelarRemarcacao = cancelar;
    cancelar->setObjectName(QStringLiteral("BtnCancelarRemarcacao"));
    cancelar->setGeometry(IAcoesMapaServico::PassoBotaoAcao, 0, IAcoesMapaServico::LarguraBotaoAcao,
                          IAcoesMapaServico::AlturaBotaoAcao);
    cancelar->setAutoDefault(false);
    tarsel::views::Connect(confirmar, &QPushButton::clicked, FJanela.Janela(), [this] {
        // The guard is built before the handler runs, so its destructor sends the keys back to the
        // seats after the handler, even when it throws.
        TVoltarAoMapa voltar(FJanela.MapaTeclado());
        BtnConfirmarRemarcacaoClick();
    });
    tarsel::views::Connect(cancelar, &QPushButton::clicked, FJanela.Janela(), [this] {
        TVoltarAoMapa voltar(FJanela.MapaTeclado());
        BtnCancelarRemarcacaoClick();
    });
    painel->hide();
}

void TRemarcacaoMapaServico::HabilitarConfirmacao(bool AHabilitada)
{
    BtnConfirmarRemarcacao->setEnabled(AHabilitada);
}

void TRemarcacaoMapaServico::PoltronaSelecionada()
{
    if (!FEstado.EmModoDeRemarcacao() || !BtnConfirmarRemarcacao->isEnabled())
        return;
    // The balloon points at the button; the keyboard stays on the seats, so the next
    // arrow chooses another seat instead of reaching the rebooking's buttons.
    QWidget *mapa = FJanela.MapaTeclado();
    // The focus is read before the balloon shows, and it is given back to the seats only if they
    // had it.
    const bool noMapa = mapa->hasFocus();
    ViewApi()->ShowMessage(BtnConfirmarRemarcacao, QStringLiteral("Passo 3"), QStringLiteral("Confirme a remarcação"),
                           TMessageType::mstInformation, false);
    if (noMapa)
        ViewApi()->SetFocus(mapa);
}

void TRemarcacaoMapaServico::ActAlterarPoltronaExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    FAcoes.RecusarVariosTrajetos();
    const kova::TRetornoJanela alterada = TFrmAlterarPoltrona::Executar(FEstado.Passagem(), FJanela.BuscarPoltronasLivres());
    // The uncertainty check comes first: it reloads and returns true. A form that recorded nothing
    // returns false and changes nothing.
    if (FAcoes.RecarregouAposIncerteza(alterada) || !alterada)
        return;
    FAcoes.Seguir([this] {
        // A lap child moves with its parent.
        for (TPassagem *p : std::as_const(FEstado.PassagensSelecionadas()))
            p->SetNumAssento(FEstado.Passagem()->NumAssento());
        // AtualizarPoltronaAlterada takes the old cell from the selected seat and the new one from
        // the ticket's new number.
        AtualizarPoltronaAlterada();
    });
}

void TRemarcacaoMapaServico::FraMapaCarroFinalizacaoArrastarESoltar(int, int, int XDestino, int YDestino)
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    // Only one ticket's move reaches the server; the others would show a seat they do not hold.
    FAcoes.RecusarVariosTrajetos();
    if (!Sim(ViewApi()->ShowMessage(QStringLiteral("Tem certeza que deseja alterar a poltrona?"), Confirmacao,
                                    TMessageType::mstConfirmation, TMessageButton::mbDefault, false)))
        return;
    // The parent alone: the server moves its lap child along with it.
    TPassagem *passagem = FEstado.Passagem();
    if (passagem->Tipo() == TTipoPassagem::tpCriancaColo) {
        for (TPassagem *p : std::as_const(FEstado.PassagensSelecionadas())) {
            if (p->Tipo() != TTipoPassagem::tpCriancaColo) {
                passagem = p;
                break;
            }
        }
    }
    // Authorization is asked only for a reserved ticket whose operation was made at another unit,
    // with the parameter on. An empty answer aborts the move.
    QString autorizacao;
    if (passagem->Situacao() == TSituacaoPassagem::spReservada && FAcoes.OperacaoDeOutraUnidade(passagem)
        && FAcoes.ParametroLigado(QStringLiteral("AUTORIZACAOALTRESERVOUTUN"))) {
        autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaReservOutraUn);
        if (autorizacao.isEmpty())
            return;
    }
    // The number must fit quint8. A cell with no seat gives zero or less, and, for example, 300
    // would wrap to 44 in the cast, so both abort.
    const int novoAssento = FJanela.NumeroPoltrona(QPoint(XDestino, YDestino));
    if (novoAssento <= 0 || novoAssento > 255)
        return;
    FAcoes.Gravar([&] { FJanela.WebServicePassagem().AlterarAssento(passagem->Id(), quint8(novoAssento), autorizacao); },
                  [&] {
                      // Every ticket of the seat takes the new number, the lap child included,
                      // matching what the server moved.
                      for (TPassagem *p : std::as_const(FEstado.PassagensSelecionadas()))
                          p->SetNumAssento(quint8(novoAssento));
                      AtualizarPoltronaAlterada();
                  });
}

void TRemarcacaoMapaServico::ActRemarcarExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    // A lone ticket enters the mode at once. With two or more tickets, the wording depends on
    // whether a non-lap ticket carries a lap child, and No has the focus.
    if (FEstado.PassagensSelecionadas().size() >= 2) {
        QString pergunta;
        if (FEstado.Passagem()->Tipo() != TTipoPassagem::tpCriancaColo && FEstado.TemPassagemCriancaColo())
            pergunta = FAcoes.PassagemAtualSelecionada(FEstado.Passagem())
                       + QStringLiteral(" e possui uma passagem vinculada que também será remarcada.\r"
                                        "Confirma a remarcação das passagens?");
        else
            pergunta = FAcoes.PassagemAtualSelecionada(FEstado.Passagem())
                       + QStringLiteral(".\rConfirma a remarcação da passagem?");
        if (!Sim(ViewApi()->ShowMessage(pergunta, Confirmacao, TMessageType::mstConfirmation,
                                        TMessageButton::mbYesNoFocusNo, false)))
            return;
    }
    IniciarModoRemarcacao();
}

void TRemarcacaoMapaServico::IniciarModoRemarcacao()
{
    // The geometry is read again because the action panel may have moved since construction.
    PnlRemarcacao->setGeometry(FAcoes.GeometriaPainel());
    PnlRemarcacao->show();
    PnlRemarcacao->raise();
    FAcoes.MostrarPainel(false);
    FJanela.AjustarFiltroRemarcacao(true);

    // FinalizarRemarcacao later returns what this saves: the filter and service to go back to.
    FEstado.IniciarRemarcacao();
    // The saved ticket outlives the reloads of the mode.
    FJanela.Fabrica().Keep(FEstado.PassagemRemarcacao());
    // A map opened on a wider stretch goes: the new service must be on the ticket's own.
    FJanela.SelecionarCidadesPassagem(FEstado.PassagemRemarcacao());
    // The guards are worked out for the mode before the date is asked for.
    FAcoes.AtualizarAcoes();
    FJanela.PedirNovaData();
}

void TRemarcacaoMapaServico::FinalizarModoRemarcacao(bool Restaurar)
{
    PnlRemarcacao->hide();
    FAcoes.MostrarPainel(true);
    FJanela.AjustarFiltroRemarcacao(false);
    const TEstadoMapaServico::TServicoAtual salvo = FEstado.FinalizarRemarcacao();
    // On cancel the filter goes back first, since each filter change clears the open service. Only
    // then are the saved service set and opened, and the seat cleared. On confirm the map stays on
    // the new service.
    if (Restaurar) {
        FJanela.RestaurarFiltro(salvo.Filtro);
        FEstado.SetServico(salvo.Servico);
        FJanela.AbrirServico();
        FJanela.LimparPoltronaSelecionada();
    }
    FAcoes.AtualizarAcoes();
}

void TRemarcacaoMapaServico::BtnConfirmarRemarcacaoClick()
{
    TPassagem *passagem = FEstado.PassagemRemarcacao();
    // Confirming needs the saved ticket, an open service and a selected seat.
    if (!passagem || !FEstado.Servico() || !FEstado.TemPoltronaSelecionada())
        return;
    // A refused rebooking leaves the ticket on the seat it holds.
    const quint8 assentoAnterior = passagem->NumAssento();
    // The ticket carries the chosen seat into the form. If the form throws, the old number is put
    // back before the exception goes on.
    passagem->SetNumAssento(quint8(FEstado.Poltrona().Numero));
    kova::TRetornoJanela remarcada(QDialog::Rejected);
    try {
        remarcada = TFrmOperacoesPassagem::Remarcar(passagem, FEstado.Servico());
    } catch (...) {
        passagem->SetNumAssento(assentoAnterior);
        throw;
    }
    if (remarcada.Recarregar()) {
        // Perhaps rebooked, or rebooked and the window failed after it: the mode ends on
        // the new service as the server holds it.
        FinalizarModoRemarcacao(false);
        // The mode ends first, so the reload lands on the new service.
        FAcoes.RecarregouAposIncerteza(remarcada);
        return;
    }
    // On a refusal the mode stays open, so another seat can be tried.
    if (!remarcada) {
        passagem->SetNumAssento(assentoAnterior);
        return;
    }
    FinalizarModoRemarcacao(false);
    FAcoes.Seguir([&] {
        // The seat shows as occupied without selecting the last default ticket, then printing is
        // offered.
        FAcoes.AtualizarAposVenda(passagem, spOcupada, false);
        FAcoes.OferecerImpressao();
    });
}

void TRemarcacaoMapaServico::BtnCancelarRemarcacaoClick()
{
    FinalizarModoRemarcacao(true);
}

void TRemarcacaoMapaServico::AtualizarPoltronaAlterada()
{
    // The old cell is freed and its expired mark removed, even when the new seat is not on the
    // drawn floor. In that case BuscarPoltrona gives (-1, -1) and nothing more is drawn.
    const QPoint antiga = FEstado.Poltrona().Localizacao;
    FJanela.AlterarSituacaoPoltrona(antiga, spLivre);
    FJanela.RemoverMarcaVencida(antiga);
    const TPassagem *passagem = FEstado.Passagem();
    const QPoint nova = FJanela.BuscarPoltrona(passagem->NumAssento());
    if (nova.x() < 0)
        return;
    FJanela.AlterarSituacaoPoltrona(nova,
                                    passagem->Situacao() == TSituacaoPassagem::spReservada ? spReservada : spOcupada);
    // Selecting the new cell runs the window's seat selection for it.
    FJanela.SelecionarPoltrona(nova);
}
