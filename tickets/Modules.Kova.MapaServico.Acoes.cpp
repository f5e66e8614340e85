/*
 * Builds the service map's action panel and carries out the seat operations (sale, reservation,
 * confirmation, cancellation, refund, lap child, unit transfer, issuing, baggage, passenger data,
 * documents and ticket search) against the shared map state FEstado and the window FJanela. The
 * constructor runs CriarPainelAcoes, which makes a QAction per operation, a grid button that
 * follows its enabled state, and a table of shortcuts. AtualizarAcoes then works out from the
 * state which actions are open. An action checks its guards, may ask for confirmation, a reason or
 * an authorization, and writes through Gravar or a form returning a kova::TRetornoJanela. On
 * success it refreshes the map through Seguir; when the outcome is uncertain it reloads the
 * service instead. FormCreate must run before any document action, since it creates FDocumentos.
 */
#include "Modules.Kova.MapaServico.Acoes.h"

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Teclado.h"
#include "Core.Views.Wiring.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Autorizacao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "Modules.Kova.CancelamentoBilhete.h"
#include "Modules.Kova.ExcessoBagagem.h"
#include "Modules.Kova.ExtratoPassagem.h"
#include "Modules.Kova.InformarPassageiro.h"
#include "Modules.Kova.LocalizarPassagem.h"
#include "Modules.Kova.OperacoesPassagem.h"
#include "Modules.Kova.Passagem.h"
#include "Passagem.Application.AcoesMapa.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Rest.Parametro.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Shared.Views.Autorizacao.h"
#include "Shared.Views.Texto.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QPushButton>

#include <algorithm>

namespace {

// Captions of the warning and confirmation boxes that the actions below show.
const QString Aviso = QStringLiteral("Aviso");
const QString Confirmacao = QStringLiteral("Confirmação");

// True only for a Yes answer, so No and any other answer both stop the action that asked.
bool Sim(TMessageReturn AResposta)
{
    return AResposta == TMessageReturn::msrYes;
}

// A function-local static, so the hook is shared by every TAcoesMapaServico and stays empty until
// SetSelecionarUnidade assigns it; ActTransferirUnidadeExecute does nothing while it is empty.
TAcoesMapaServico::TSelecionarUnidade &SelecionarUnidade()
{
    static TAcoesMapaServico::TSelecionarUnidade hook;
    return hook;
}

// The caption with its key's letter marked: a word's first letter when one matches,
// else the first occurrence.
QString ComMnemonico(const QString &ATexto, const QKeySequence &ATecla)
{
    // No key or a key that is not a single letter (F2 gives "F2") leaves the caption unmarked.
    // Worked examples: "Vender Passagem" with Alt+V gives "&Vender Passagem" (word start).
    // "Confirmar Reserva" with Alt+F has no word starting with F, so the first f is used and it
    // gives "Con&firmar Reserva". "Criança de Colo" with Alt+L gives "Criança de Co&lo".
    if (ATecla.isEmpty())
        return ATexto;
    // key() drops the Alt modifier, so only the letter is turned into text and compared.
    const QString letra = QKeySequence(ATecla[0].key()).toString();
    if (letra.size() != 1)
        return ATexto;
    int posicao = -1;
    for (int i = 0; i < ATexto.size() && posicao < 0; ++i)
        if ((i == 0 || ATexto.at(i - 1) == QLatin1Char(' ')) && ATexto.at(i).toUpper() == letra.at(0))
            posicao = i;
    if (posicao < 0)
        posicao = ATexto.indexOf(letra, 0, Qt::CaseInsensitive);
    if (posicao < 0)
        return ATexto;
    return QString(ATexto).insert(posicao, QLatin1Char('&'));
}

} // namespace

// Holds the map's keyboard target and hands it back when the action ends.
TVoltarAoMapa::TVoltarAoMapa(QWidget *AMapa) : FMapa(AMapa) {}

// Runs when the scope in CriarAcao's trigger lambda ends. That happens after the action returns
// and also when it throws, so the keyboard returns to the map in both cases.
TVoltarAoMapa::~TVoltarAoMapa()
{
    tarsel::views::ReturnKeyboard(FMapa);
}

// ---------------------------------------------------------------------------------------

void TAcoesMapaServico::SetSelecionarUnidade(TSelecionarUnidade AValue)
{
    SelecionarUnidade() = std::move(AValue);
}

// The panel and every action exist from construction on, disabled. FDocumentos does not exist
// until FormCreate runs.
TAcoesMapaServico::TAcoesMapaServico(TEstadoMapaServico &AEstado, IJanelaMapaServico &AJanela)
    : FEstado(AEstado), FJanela(AJanela)
{
    CriarPainelAcoes();
}

TAcoesMapaServico::~TAcoesMapaServico() = default;

// Must run before the emission, boarding pass, OFP and map actions, all of which call FDocumentos.
void TAcoesMapaServico::FormCreate()
{
    FDocumentos = std::make_unique<TDocumentosPassagem>(FJanela.Janela(), FJanela.WebServicePassagem(),
                                                        FJanela.WebServiceServico(), FJanela.BpeRepository());
}

// ALinha of zero or less yields an action with a window shortcut and no button. Such an action is
// also left out of FAcoesPainel and FTeclasAcoes, so AtualizarAtalhos never clears its shortcut.
QAction *TAcoesMapaServico::CriarAcao(const char *ANome, const QString &ATexto, const QKeySequence &ATecla, int ALinha,
                                    int AColuna, std::function<void()> AExecutar)
{
    auto *acao = new QAction(ATexto, FJanela.Janela());
    acao->setObjectName(QString::fromLatin1(ANome));
    acao->setShortcut(ATecla);
    acao->setShortcutContext(Qt::WindowShortcut);
    // Off in the form definition; the guards open them.
    acao->setEnabled(false);
    FJanela.Janela()->addAction(acao);
    // The action runs inside a TVoltarAoMapa scope, so the keyboard goes back to the map whatever
    // the action does.
    tarsel::views::Connect(acao, &QAction::triggered, FJanela.Janela(), [this, AExecutar = std::move(AExecutar)] {
        TVoltarAoMapa voltar(FJanela.MapaTeclado());
        AExecutar();
    });
    if (ALinha <= 0)
        return acao;
    auto *botao = new QPushButton(ComMnemonico(ATexto, ATecla), PnlAcoes);
    // The letter is underlined to show the key; the action, not the button, owns it.
    botao->setShortcut(QKeySequence());
    // Only actions with a button enter the shortcut table, which AtualizarAtalhos later switches
    // on and off.
    FTeclasAcoes.insert(acao, ATecla);
    // Drops the "Act" prefix: "ActVender" becomes "BtnVender".
    botao->setObjectName(QStringLiteral("Btn") + acao->objectName().mid(3));
    // Grid cell: column c and row l start at ((c-1)·PassoBotaoAcao, (l-1)·PassoLinhaAcao). For
    // example column 6, row 3 sits at (5·PassoBotaoAcao, 2·PassoLinhaAcao), which is the corner
    // the panel size in CriarPainelAcoes leaves room for.
    botao->setGeometry((AColuna - 1) * PassoBotaoAcao, (ALinha - 1) * PassoLinhaAcao, LarguraBotaoAcao,
                       AlturaBotaoAcao);
    botao->setAutoDefault(false);
    botao->setEnabled(false);
    if (!ATecla.isEmpty())
        botao->setToolTip(ATexto + QStringLiteral(" (") + ATecla.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    // The button mirrors the action's enabled state, so AtualizarAcoes sets only actions. A click
    // goes through trigger, which runs the same lambda as the shortcut.
    QObject::connect(acao, &QAction::enabledChanged, botao, &QPushButton::setEnabled);
    QObject::connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
    FAcoesPainel.append(acao);
    FBotoesAcoes.insert(acao, botao);
    return acao;
}

void TAcoesMapaServico::CriarPainelAcoes()
{
    PnlAcoes = new QFrame(FJanela.Janela());
    PnlAcoes->setObjectName(QStringLiteral("PnlAcoes"));
    // Sized for six columns and three rows of buttons; its width 5·step+width ends exactly at the
    // right edge of a column-6 button.
    PnlAcoes->setGeometry(16, 520, 5 * PassoBotaoAcao + LarguraBotaoAcao, 2 * PassoLinhaAcao + AlturaBotaoAcao);
    // Every panel shortcut is Alt plus a letter, which ComMnemonico then underlines in the button
    // caption.
    auto tecla = [](Qt::Key ATecla) { return QKeySequence(Qt::ALT | ATecla); };
    ActVender = CriarAcao("ActVender", QStringLiteral("Vender Passagem"), tecla(Qt::Key_V), 1, 1, [this] { ActVenderExecute(); });
    ActCancelar = CriarAcao("ActCancelar", QStringLiteral("Cancelar Passagem"), tecla(Qt::Key_C), 1, 2,
                            [this] { ActCancelarExecute(); });
    ActReservar = CriarAcao("ActReservar", QStringLiteral("Reservar Poltrona"), tecla(Qt::Key_R), 1, 3, [this] { ActReservarExecute(); });
    ActConfirmar = CriarAcao("ActConfirmar", QStringLiteral("Confirmar Reserva"), tecla(Qt::Key_F), 1, 4, [this] { ActConfirmarExecute(); });
    ActCriancaColo = CriarAcao("ActCriancaColo", QStringLiteral("Criança de Colo"), tecla(Qt::Key_L), 1, 5, [this] { ActCriancaColoExecute(); });
    ActMapa = CriarAcao("ActMapa", QStringLiteral("Emitir Mapa"), tecla(Qt::Key_M), 1, 6, [this] { ActMapaExecute(); });
    ActDevolver = CriarAcao("ActDevolver", QStringLiteral("Devolver Passagem"), tecla(Qt::Key_D), 2, 1,
                            [this] { ActDevolverExecute(); });
    ActRemarcar = CriarAcao("ActRemarcar", QStringLiteral("Remarcar Passagem"), tecla(Qt::Key_G), 2, 2,
                            [this] { FRemarcacao->ActRemarcarExecute(); });
    ActAlterarPoltrona =
        CriarAcao("ActAlterarPoltrona", QStringLiteral("Alterar Poltrona"), tecla(Qt::Key_A), 2, 3,
                  [this] { FRemarcacao->ActAlterarPoltronaExecute(); });
    ActInformarPassageiro =
        CriarAcao("ActInformarPassageiro", QStringLiteral("Informar Passageiro"), tecla(Qt::Key_I), 2, 4, [this] { ActInformarPassageiroExecute(); });
    ActTransferirUnidade = CriarAcao("ActTransferirUnidade", QStringLiteral("Transferir Unidade"), tecla(Qt::Key_T), 2,
                                     5, [this] { ActTransferirUnidadeExecute(); });
    ActEmitirPassagem =
        CriarAcao("ActEmitirPassagem", QStringLiteral("Emitir Passagem"), tecla(Qt::Key_E), 3, 1, [this] { ActEmitirPassagemExecute(); });
    ActBilheteEmbarque = CriarAcao("ActBilheteEmbarque", QStringLiteral("Bilhete de Embarque"), tecla(Qt::Key_B), 3,
                                   2, [this] { ActBilheteEmbarqueExecute(); });
    ActEmitirOfp = CriarAcao("ActEmitirOfp", QStringLiteral("Emitir OFP"), tecla(Qt::Key_O), 3, 3,
                             [this] { ActEmitirOfpExecute(); });
    ActExcessoBagagem =
        CriarAcao("ActExcessoBagagem", QStringLiteral("Excesso de Bagagem"), tecla(Qt::Key_X), 3, 4, [this] { ActExcessoBagagemExecute(); });
    ActMaisInformacoes = CriarAcao("ActMaisInformacoes", QStringLiteral("Mais Informações"), QKeySequence(), 0, 0,
                                   [this] { ActMaisInformacoesExecute(); });

    // In a list of its own, always enabled; its button sits above the filter.
    ActLocalizarPassagem =
        CriarAcao("ActLocalizarPassagem", QStringLiteral("F2 - Localizar Passagem"), QKeySequence(Qt::Key_F2), 0, 0,
                                     [this] { ActLocalizarPassagemExecute(); });
    // CriarAcao starts every action disabled, and AtualizarAcoes never touches this one, so it is
    // switched on here once.
    ActLocalizarPassagem->setEnabled(true);
    // Parented to the window, not to PnlAcoes, so MostrarPainel has to show and hide it
    // separately.
    BtnLocalizarPassagem = new QPushButton(ActLocalizarPassagem->text(), FJanela.Janela());
    BtnLocalizarPassagem->setObjectName(QStringLiteral("BtnLocalizarPassagem"));
    BtnLocalizarPassagem->setGeometry(706, 35, 147, 20);
    BtnLocalizarPassagem->setAutoDefault(false);
    // No focus, so clicking it does not take the keyboard away from the map.
    BtnLocalizarPassagem->setFocusPolicy(Qt::NoFocus);
    QObject::connect(BtnLocalizarPassagem, &QPushButton::clicked, ActLocalizarPassagem, &QAction::trigger);
}

// Shows or hides the grid and the search button together.
void TAcoesMapaServico::MostrarPainel(bool AVisivel)
{
    PnlAcoes->setVisible(AVisivel);
    BtnLocalizarPassagem->setVisible(AVisivel);
}

QRect TAcoesMapaServico::GeometriaPainel() const
{
    return PnlAcoes->geometry();
}

QList<QAction *> TAcoesMapaServico::AcoesPainel() const
{
    return FAcoesPainel;
}

// Null for an action created without a button, such as ActMaisInformacoes, since the lookup's
// default is a null pointer.
QPushButton *TAcoesMapaServico::BotaoAcao(const QAction *AAcao) const
{
    return FBotoesAcoes.value(AAcao);
}

// Collects the map state into TEstadoAcoesMapa, lets CalcularAcoesMapa decide each action, then
// applies the result and the shortcuts. Call it after anything that changes the seat, the ticket
// or the service.
void TAcoesMapaServico::AtualizarAcoes()
{
    // Skips the work while the actions do not exist.
    if (!ActVender)
        return;
    TEstadoAcoesMapa estado;
    const TServico *servico = FEstado.Servico() ? FEstado.Servico()->Servico() : nullptr;
    estado.ServicoAberto = servico != nullptr;
    estado.ServicoBloqueado = servico && servico->Situacao() == TSituacaoServico::ssBloqueado;
    estado.PoltronaSelecionada = FEstado.TemPoltronaSelecionada();
    estado.Situacao = FEstado.Poltrona().Situacao;
    // The unit reservation is asked of the window only when a seat is selected, so the seat number
    // passed is never that of an unselected seat.
    estado.PoltronaReservadaUnidade =
        estado.PoltronaSelecionada && FJanela.PoltronaReservadaUnidade(FEstado.Poltrona().Numero, true);
    estado.TemCriancaColo = FEstado.TemPassagemCriancaColo();
    estado.Passagem = FEstado.Passagem();
    estado.EmModoDeRemarcacao = FEstado.EmModoDeRemarcacao();
    estado.TemPassagemRemarcacao = FEstado.PassagemRemarcacao() != nullptr;
    const TAcoesMapa acoes = CalcularAcoesMapa(estado);

    ActVender->setEnabled(acoes.Vender);
    ActCancelar->setEnabled(acoes.Cancelar);
    ActReservar->setEnabled(acoes.Reservar);
    ActConfirmar->setEnabled(acoes.Confirmar);
    ActCriancaColo->setEnabled(acoes.CriancaColo);
    ActMapa->setEnabled(acoes.Mapa);
    ActDevolver->setEnabled(acoes.Devolver);
    ActRemarcar->setEnabled(acoes.Remarcar);
    ActAlterarPoltrona->setEnabled(acoes.AlterarPoltrona);
    // An empty optional leaves the action as it was, so informing the passenger keeps its last
    // state in the cases CalcularAcoesMapa leaves undecided.
    if (acoes.InformarPassageiro)
        ActInformarPassageiro->setEnabled(*acoes.InformarPassageiro);
    ActTransferirUnidade->setEnabled(acoes.TransferirUnidade);
    ActEmitirPassagem->setEnabled(acoes.EmitirPassagem);
    ActBilheteEmbarque->setEnabled(acoes.BilheteEmbarque);
    ActEmitirOfp->setEnabled(acoes.EmitirOfp);
    ActExcessoBagagem->setEnabled(acoes.ExcessoBagagem);
    ActMaisInformacoes->setEnabled(acoes.MaisInformacoes);
    // The rebooking helper may be absent; only then is its confirmation not updated.
    if (FRemarcacao)
        FRemarcacao->HabilitarConfirmacao(acoes.ConfirmarRemarcacao);
    AtualizarAtalhos();
}

// A panel shortcut is cleared in rebooking mode and whenever the service list claims the same key.
// For example, if the list uses Alt+V, selling loses its shortcut but its button still works.
void TAcoesMapaServico::AtualizarAtalhos()
{
    const QList<QKeySequence> daLista = FJanela.TeclasListaServicos();
    for (auto it = FTeclasAcoes.cbegin(); it != FTeclasAcoes.cend(); ++it) {
        const bool viva = !FEstado.EmModoDeRemarcacao() && !daLista.contains(it.value());
        it.key()->setShortcut(viva ? it.value() : QKeySequence());
    }
}

// Reads the company parameter by code on every call, so a change on the server counts from the
// next action on.
bool TAcoesMapaServico::ParametroLigado(const QString &ACodigo)
{
    return FJanela.WebServiceParametroEmpresa().BuscarValorLogico(ACodigo);
}

// Compares unit ids, with a null id for whatever is missing. No operation and no selected unit
// give null against null and count as the same unit. An operation without a unit, while a unit is
// selected, counts as another unit.
bool TAcoesMapaServico::OperacaoDeOutraUnidade(const TPassagem *APassagem) const
{
    const TOperacaoPassagem *operacao = APassagem ? APassagem->OperacaoSelecionada() : nullptr;
    const TUnidadeEmpresa *unidadeOperacao = operacao ? operacao->Unidade() : nullptr;
    const TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    return (unidadeOperacao ? unidadeOperacao->Id() : QUuid()) != (unidade ? unidade->Id() : QUuid());
}

// Opening phrase of the multi-ticket prompts: the passenger's trimmed name, else the locator, else
// a fixed sentence.
QString TAcoesMapaServico::PassagemAtualSelecionada(const TPassagem *APassagem) const
{
    const TPassageiro *passageiro = APassagem ? APassagem->Passageiro() : nullptr;
    const TPessoa *pessoa = passageiro ? passageiro->Pessoa() : nullptr;
    const QString nome = pessoa ? pessoa->Nome().trimmed() : QString();
    if (!nome.isEmpty())
        return QStringLiteral("O passageiro atual selecionado é ") + nome;
    // A ticket sold without its passenger is told by its locator, never by an empty name.
    const QString localizador = APassagem ? APassagem->Localizador().trimmed() : QString();
    if (!localizador.isEmpty())
        return QStringLiteral("A passagem atual selecionada é a de localizador ") + localizador;
    return QStringLiteral("A passagem atual selecionada não tem passageiro informado");
}

// Does nothing without an open service. Otherwise it reloads the tickets, discarding the previous
// selection, redraws the current floor if one is shown, and then refreshes totals and actions.
void TAcoesMapaServico::RecarregarServico()
{
    if (!FEstado.Servico())
        return;
    FJanela.CarregarPassagens(TEstadoMapaServico::TAposRecarga::Descartar);
    if (FEstado.PisoAtual())
        FJanela.DesenharPiso();
    FJanela.AtualizarTotaisPoltronas();
    AtualizarAcoes();
}

// True only when kova::Gravar reports the write as done. Without ARecarregar the service is
// reloaded through RecarregarServico.
bool TAcoesMapaServico::Gravar(const std::function<void()> &AEscrita, const std::function<void()> &ASeguimento,
                              const std::function<void()> &ARecarregar)
{
    kova::TAposIncerteza apos;
    apos.Recarregar = ARecarregar ? ARecarregar : std::function<void()>([this] { RecarregarServico(); });
    return kova::Gravar(FJanela.Janela(), AEscrita, ASeguimento, apos) == kova::TDesfechoGravacao::dgGravada;
}

// Runs the follow-up step with RecarregarServico as the fallback reload.
void TAcoesMapaServico::Seguir(const std::function<void()> &ASeguimento)
{
    kova::Seguir(FJanela.Janela(), ASeguimento, [this] { RecarregarServico(); });
}

// True tells the caller to stop: the form's outcome asked for a reload, which has already been
// started here.
bool TAcoesMapaServico::RecarregouAposIncerteza(const kova::TRetornoJanela &ARetorno)
{
    if (!ARetorno.Recarregar())
        return false;
    // The window may have done it: what the server holds, not what the map assumed. A
    // reload that fails closes the map too.
    kova::Seguir(FJanela.Janela(), [this] { RecarregarServico(); });
    return true;
}

// Re-reads the seat's tickets. The seat turns free when none remain, or when the only link left is
// a lap child, in which case that ticket is also dropped from the state. Without a current ticket,
// the expired mark is removed from the seat.
void TAcoesMapaServico::AtualizarPoltronaLiberada()
{
    FJanela.CarregarPassagensPoltrona(false);
    const QPoint local = FEstado.Poltrona().Localizacao;
    if (FEstado.PassagensSelecionadas().isEmpty() || FEstado.TemPassagemCriancaColo()) {
        if (!FEstado.PassagensSelecionadas().isEmpty()) {
            // The lap child went with its parent on the server.
            FEstado.RetirarPassagem(FEstado.Passagem());
            FEstado.LimparPassagem();
        }
        FJanela.AlterarSituacaoPoltrona(local, spLivre);
    }
    if (!FEstado.Passagem())
        FJanela.RemoverMarcaVencida(local);
}

// Builds the prompt from how many tickets share the seat and whether a linked lap child goes too.
// A sold ticket needs an optional authorization, a reason of up to 255 characters and, when
// already issued with a bill, a choice about reusing that bill. A reservation from another unit
// may need an authorization. Any empty answer or refusal ends the action with nothing written.
void TAcoesMapaServico::ActCancelarExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    TPassagem *passagem = FEstado.Passagem();
    const bool varias = FEstado.PassagensSelecionadas().size() > 1;
    QString pergunta;
    if (varias && passagem->Tipo() != TTipoPassagem::tpCriancaColo && FEstado.TemPassagemCriancaColo())
        pergunta = PassagemAtualSelecionada(passagem)
                   + QStringLiteral(" e possui uma passagem vinculada que também será cancelada.\r"
                                    "Confirma o cancelamento das passagens?");
    else if (varias)
        pergunta = PassagemAtualSelecionada(passagem)
                   + QStringLiteral(".\rConfirma o cancelamento da passagem?");
    else
        pergunta = QStringLiteral("Confirma o cancelamento da passagem?");
    if (!Sim(ViewApi()->ShowMessage(pergunta, Confirmacao, TMessageType::mstConfirmation,
                                    TMessageButton::mbYesNoFocusNo, false)))
        return;

    bool reutilizaBilhete = false;
    QString autorizacao;
    QString motivo;
    if (passagem->Situacao() == TSituacaoPassagem::spVendida) {
        // The authorization is asked only when the company turns on this parameter.
        if (ParametroLigado(QStringLiteral("AUTORIZACAOCANCELPASS"))) {
            autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaCancelamento);
            if (autorizacao.isEmpty())
                return;
        }
        motivo = TFrmSolicitarTexto::SolicitarTexto(255, QStringLiteral("Informe o motivo de cancelamento"));
        if (motivo.isEmpty())
            return;
        if (passagem->Emitida() && passagem->Bilhete()) {
            // The bill form decides whether reutilizaBilhete goes to the server as true.
            std::unique_ptr<TFrmCancelamentoBilhete> cancelamento(TFrmBase::CreateForm<TFrmCancelamentoBilhete>());
            if (cancelamento->exec() != QDialog::Accepted)
                return;
            reutilizaBilhete = cancelamento->TipoCancelBilhete() == TTipoCancelBilhete::tcbReutilizar;
        }
    } else if (passagem->Situacao() == TSituacaoPassagem::spReservada) {
        if (OperacaoDeOutraUnidade(passagem) && ParametroLigado(QStringLiteral("AUTORIZACAOALTRESERVOUTUN"))) {
            autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaReservOutraUn);
            if (autorizacao.isEmpty())
                return;
        }
    }

    // The parent alone: the server cancels its lap child along with it.
    Gravar([&] { FJanela.WebServicePassagem().Cancelar(passagem->Id(), reutilizaBilhete, autorizacao, motivo); },
           [&] { Liberada(passagem); });
}

// Removes the ticket from the state before refreshing the seat, so AtualizarPoltronaLiberada sees
// the seat without it.
void TAcoesMapaServico::Liberada(TPassagem *APassagem)
{
    FEstado.RetirarPassagem(APassagem);
    AtualizarPoltronaLiberada();
    AtualizarAcoes();
    FJanela.AtualizarTotaisPoltronas();
}

// Multiple tickets on the seat are confirmed up front. Tickets that are not of the normal type are
// refunded straight away with a zero amount, and a single one gets its own confirmation here.
// Normal tickets go through the refund form.
void TAcoesMapaServico::ActDevolverExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    TPassagem *passagem = FEstado.Passagem();
    const int quantidade = FEstado.PassagensSelecionadas().size();
    if (quantidade > 1) {
        QString pergunta;
        if (FEstado.TemPassagemCriancaColo() && passagem->Tipo() != TTipoPassagem::tpCriancaColo)
            pergunta = PassagemAtualSelecionada(passagem)
                       + QStringLiteral(" e possui uma passagem vinculada que também será devolvida.\r"
                                        "Confirma a devolução das passagens?");
        else
            pergunta = PassagemAtualSelecionada(passagem)
                       + QStringLiteral(".\rConfirma a devolução da passagem?");
        if (!Sim(ViewApi()->ShowMessage(pergunta, Confirmacao, TMessageType::mstConfirmation,
                                        TMessageButton::mbYesNoFocusNo, false)))
            return;
    }

    QString autorizacao;
    // An operation from another unit and the company parameter can each require an authorization,
    // and refusing either aborts.
    if (OperacaoDeOutraUnidade(passagem)) {
        autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDevolOutraUn);
        if (autorizacao.isEmpty())
            return;
    }
    if (ParametroLigado(QStringLiteral("AUTORIZACAODEVOLPASS"))) {
        autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaDevolucao);
        if (autorizacao.isEmpty())
            return;
    }

    if (passagem->Tipo() != TTipoPassagem::tpNormal) {
        if (quantidade == 1
            && !Sim(ViewApi()->ShowMessage(QStringLiteral("Confirma a devolução da passagem?"), Confirmacao,
                                           TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo, false)))
            return;
        Gravar([&] { FJanela.WebServicePassagem().Devolver(passagem->Id(), tarsel::Money(), autorizacao, QString()); },
               [&] { Liberada(passagem); });
        return;
    }
    const kova::TRetornoJanela devolvida = TFrmOperacoesPassagem::Devolver(passagem, autorizacao);
    // The map is refreshed only when the form reports success and no reload was started.
    if (RecarregouAposIncerteza(devolvida) || !devolvida)
        return;
    Seguir([&] { Liberada(passagem); });
}

// Needs the unit-selection hook. Choosing no unit or the session's own unit ends it. The chosen
// unit is written into the seat's unit record and the whole service is saved. On success the seat
// is shown blocked and reselected; after an uncertain answer the service is opened again by its
// code.
void TAcoesMapaServico::ActTransferirUnidadeExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Servico() || !FEstado.Servico()->Servico())
        return;
    if (!Sim(ViewApi()->ShowMessage(
            QStringLiteral("Tem certeza que deseja transferir esta poltrona para outra unidade?"), Confirmacao,
            TMessageType::mstConfirmation, TMessageButton::mbDefault, false)))
        return;
    if (!SelecionarUnidade())
        return;
    TUnidadeEmpresa *unidade = SelecionarUnidade()(FJanela.Cliente(), FJanela.Fabrica());
    const TUnidadeEmpresa *logada = Sessao()->UnidadeSelecionada();
    if (!unidade || (logada && unidade->Id() == logada->Id()))
        return;
    TServico *servico = FEstado.Servico()->Servico();
    TAssentoUnidadeServico *assento = nullptr;
    // Finds the service's unit-seat record with the selected seat's number; the first match is
    // used.
    for (TAssentoUnidadeServico *a : *servico->AssentosUnidades()) {
        if (a->NumAssento() == FEstado.Poltrona().Numero) {
            assento = a;
            break;
        }
    }
    if (!assento)
        ViewApi()->ShowMessage(QStringLiteral("Esta poltrona não está reservada para este unidade"), Aviso,
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    TUnidadeEmpresa *anterior = assento->Unidade();
    assento->SetUnidade(unidade);
    // Taken before the write so the reload lambda can capture a plain number.
    const int codigo = servico->Codigo();
    try {
        // The seat list is the service's: after a lost answer the service is opened again.
        Gravar([&] { FJanela.WebServiceServico().Salvar(servico); },
               [this] {
                   const QPoint local = FEstado.Poltrona().Localizacao;
                   FJanela.AlterarSituacaoPoltrona(local, spBloqueada);
                   FJanela.SelecionarPoltrona(local);
               },
               [this, codigo] { FJanela.LocalizarServicos(codigo); });
    } catch (...) {
        // Refused: the seat stays with the unit it had.
        assento->SetUnidade(anterior);
        // Rethrows so the caller still sees the failure.
        throw;
    }
}

void TAcoesMapaServico::ActBilheteEmbarqueExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    FDocumentos->ActBilheteEmbarqueExecute(FEstado.Passagem());
}

void TAcoesMapaServico::ActEmitirOfpExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    FDocumentos->ActEmitirOfpExecute(FEstado.Passagem());
}

// Needs only an open service, not a selected seat.
void TAcoesMapaServico::ActMapaExecute()
{
    if (FEstado.Servico() && FEstado.Servico()->Servico())
        FDocumentos->ActMapaExecute(FEstado.Servico()->Servico());
}

// Entering a seat opens the ticket details, except for reservations with integration status.
void TAcoesMapaServico::FraMapaCarroPosicaoEntrada(int, int)
{
    if (FEstado.Passagem() && FEstado.Passagem()->Situacao() != TSituacaoPassagem::spReservadaIntegracao)
        ActMaisInformacoes->trigger();
}

// Example: a parent and a lap child count as one and raise no warning; two adult tickets count as
// two and raise it.
void TAcoesMapaServico::RecusarVariosTrajetos()
{
    // A lap child travels with its parent; any other second ticket is another stretch's.
    const auto acompanhados =
        std::count_if(FEstado.PassagensSelecionadas().cbegin(), FEstado.PassagensSelecionadas().cend(),
                      [](const TPassagem *p) { return p->Tipo() != TTipoPassagem::tpCriancaColo; });
    if (acompanhados > 1)
        ViewApi()->ShowMessage(
            QStringLiteral(
                "Esta poltrona está associada a mais de um trajeto. Selecione o trajeto da passagem desejada"),
            Aviso, TMessageType::mstWarning, TMessageButton::mbOk, true);
}

void TAcoesMapaServico::ActMaisInformacoesExecute()
{
    if (!PassagemAtuavel(FEstado.Passagem()))
        return;
    TPassagem *passagem = nullptr;
    {
        // The loading indicator covers only the fetch; the scope closes before the statement
        // window opens.
        TLoadingScope carregando(QStringLiteral("Carregando dados da passagem..."));
        auto troca = FJanela.Fabrica().Replace(QStringLiteral("extrato"));
        passagem = troca.Adopt(FJanela.WebServicePassagem().BuscarPorId(FEstado.Passagem()->Id()));
        troca.Commit();
    }
    if (passagem)
        TFrmExtratoPassagem::Executar(passagem);
}

// Requires an open service, which every caller checks first. The ticket takes the service, its
// stretch, the seat number (stored as an 8-bit value) and the departure date.
TPassagem *TAcoesMapaServico::NovaPassagem()
{
    auto *passagem = FJanela.Fabrica().CreateObject<TPassagem>();
    passagem->SetServico(FEstado.Servico()->Servico());
    passagem->SetTrajeto(FEstado.Servico()->Trajeto() ? FEstado.Servico()->Trajeto()->TrajetoLinha() : nullptr);
    passagem->SetNumAssento(quint8(FEstado.Poltrona().Numero));
    passagem->SetDtEmbarque(FEstado.Servico()->DtSaida());
    return passagem;
}

// Selects the new ticket while its form is open. If the form is given up with a certain outcome
// and the ticket is still the selected one, the previous ticket comes back when it is still among
// the seat's tickets, otherwise none. An uncertain outcome keeps the selection for the reload.
kova::TRetornoJanela TAcoesMapaServico::PreencherNovaPassagem(TPassagem *ANova, TTipoOperacaoPassagem AOperacao,
                                                            const QUuid &AIdPassagemPai)
{
    TPassagem *anterior = FEstado.Passagem();
    FEstado.SelecionarPassagem(ANova);
    const kova::TRetornoJanela retorno = PreencherPassagem(ANova, AOperacao, AIdPassagemPai);
    // Given up: the actions act on the seat's own ticket again, not on one the server
    // never had (a refund or rebooking of it would fail or charge the whole fare).
    if (!retorno && !retorno.Incerta() && FEstado.Passagem() == ANova) {
        FEstado.SelecionarPassagem(FEstado.PassagensSelecionadas().contains(anterior) ? anterior : nullptr);
        AtualizarAcoes();
    }
    return retorno;
}

kova::TRetornoJanela TAcoesMapaServico::PreencherPassagem(TPassagem *APassagem, TTipoOperacaoPassagem AOperacao,
                                                        const QUuid &AIdPassagemPai)
{
    // The free seats go to the form so it can move the ticket to another seat.
    QList<int> livres = FJanela.BuscarPoltronasLivres();
    return TFrmPassagem::PreencherPassagem(APassagem, FEstado.Servico(), AOperacao, livres, AIdPassagemPai);
}

// If the form moved the ticket, the old seat is shown free and the new one selected, when
// BuscarPoltrona finds it (x ≥ 0). Then the selected seat takes ASituacao, the tickets are
// reloaded keeping the other seats, and actions, details and totals are refreshed.
void TAcoesMapaServico::AtualizarAposVenda(TPassagem *APassagem, TSituacaoPoltrona ASituacao, bool AUltimaPadrao)
{
    // The form may have moved the ticket to another seat.
    if (APassagem->NumAssento() != FEstado.Poltrona().Numero) {
        const QPoint antiga = FEstado.Poltrona().Localizacao;
        FJanela.AlterarSituacaoPoltrona(antiga, spLivre);
        const QPoint nova = FJanela.BuscarPoltrona(APassagem->NumAssento());
        if (nova.x() >= 0)
            FJanela.SelecionarPoltrona(nova);
    }
    if (FEstado.TemPoltronaSelecionada()) {
        const QPoint local = FEstado.Poltrona().Localizacao;
        FJanela.AlterarSituacaoPoltrona(local, ASituacao);
    }
    // The service's tickets again (the new one with its id and operations); the other
    // seats keep what they show.
    FJanela.CarregarPassagens(TEstadoMapaServico::TAposRecarga::Manter);
    AtualizarAcoes();
    FJanela.MostrarDetalhesPassagens(AUltimaPadrao);
    FJanela.AtualizarTotaisPoltronas();
}

void TAcoesMapaServico::OferecerImpressao()
{
    // Refreshes first, so the print offer sees the boarding pass and OFP actions enabled for the
    // new ticket.
    AtualizarAcoes();
    FDocumentos->OferecerImpressao(ActBilheteEmbarque, ActEmitirOfp);
}

// Empty when no service is open. Tickets without an id are skipped.
QList<TPassagem *> TAcoesMapaServico::BuscarPassagensServicoPorTipo(TTipoPassagem Tipo)
{
    QList<TPassagem *> passagens;
    if (!FEstado.Servico() || !FEstado.Servico()->Servico())
        return passagens;
    // Read for a count at the moment of a sale: the previous reading goes.
    auto troca = FJanela.Fabrica().Replace(QStringLiteral("passagensPorTipo"));
    const QList<TPassagem *> todas = troca.Adopt(FJanela.WebServicePassagem().Buscar(FEstado.Servico()->Servico()->Id()));
    troca.Commit();
    for (TPassagem *passagem : todas) {
        if (passagem->Tipo() == Tipo && !passagem->Id().isNull())
            passagens.append(passagem);
    }
    return passagens;
}

// Sells on a free seat, or on one reserved for elderly or young-ID passengers, which become the
// ticket type. A young-ID ticket starts with the whole stretch value as discount. Once two free,
// uncancelled young-ID tickets exist, the discount is halved by integer division, so a raw 5001
// becomes 2500.
void TAcoesMapaServico::ActVenderExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Servico())
        return;
    const QPoint local = FEstado.Poltrona().Localizacao;
    const TReservaPoltrona reserva = FJanela.ReservaPoltrona(local);
    if (FEstado.Poltrona().Situacao != spLivre && reserva != rpIdoso && reserva != rpIdJovem)
        return;
    TPassagem *passagem = NovaPassagem();
    passagem->SetValor(FEstado.Servico()->Valor());
    if (reserva == rpIdoso) {
        passagem->SetTipo(TTipoPassagem::tpIdoso);
    } else if (reserva == rpIdJovem) {
        passagem->SetTipo(TTipoPassagem::tpIdJovem);
        const TTrajetoLinha *trajeto = passagem->Trajeto();
        const tarsel::Money valorTrajeto = trajeto ? trajeto->ValorTrajeto() : tarsel::Money();
        passagem->SetValorDesconto(valorTrajeto);
        // Two free young-ID seats per service; the third gets half. A cancelled free
        // ticket frees its place in the quota.
        const QList<TPassagem *> jovens = BuscarPassagensServicoPorTipo(TTipoPassagem::tpIdJovem);
        const auto gratuitas = std::count_if(jovens.cbegin(), jovens.cend(), [](const TPassagem *p) {
            return p->Situacao() != TSituacaoPassagem::spCancelada && p->ValorSubTotal().raw() == 0;
        });
        if (gratuitas >= 2)
            passagem->SetValorDesconto(tarsel::Money::fromRaw(valorTrajeto.raw() / 2));
    }
    const kova::TRetornoJanela vendida = PreencherNovaPassagem(passagem, TTipoOperacaoPassagem::topVenda, QUuid());
    if (RecarregouAposIncerteza(vendida))
        return;
    if (vendida)
        Seguir([&] {
            AtualizarAposVenda(passagem, spOcupada, true);
            OferecerImpressao();
        });
}

// Needs an occupied seat with a current ticket. That ticket's id becomes the parent, and the lap
// child is discounted by the whole stretch value.
void TAcoesMapaServico::ActCriancaColoExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem() || FEstado.Poltrona().Situacao != spOcupada
        || !FEstado.Servico())
        return;
    const QUuid pai = FEstado.Passagem()->Id();
    TPassagem *passagem = NovaPassagem();
    passagem->SetValor(FEstado.Servico()->Valor());
    passagem->SetTipo(TTipoPassagem::tpCriancaColo);
    const TTrajetoLinha *trajeto = passagem->Trajeto();
    passagem->SetValorDesconto(trajeto ? trajeto->ValorTrajeto() : tarsel::Money());
    const kova::TRetornoJanela vendida = PreencherNovaPassagem(passagem, TTipoOperacaoPassagem::topVenda, pai);
    if (RecarregouAposIncerteza(vendida))
        return;
    if (vendida)
        Seguir([&] {
            AtualizarAposVenda(passagem, spOcupada, true);
            OferecerImpressao();
        });
}

// A reservation on a free seat starts with no value. On success the seat shows reserved and the
// details open without the sale defaults.
void TAcoesMapaServico::ActReservarExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || FEstado.Poltrona().Situacao != spLivre || !FEstado.Servico())
        return;
    TPassagem *passagem = NovaPassagem();
    passagem->SetValor(tarsel::Money());
    const kova::TRetornoJanela reservada = PreencherNovaPassagem(passagem, TTipoOperacaoPassagem::topReserva, QUuid());
    if (!RecarregouAposIncerteza(reservada) && reservada)
        Seguir([&] { AtualizarAposVenda(passagem, spReservada, false); });
}

// Yields "City-UF -> City-UF", swapped for a return-direction service. A missing city or state
// leaves its part empty, so the result can be "-" on either side.
QString TAcoesMapaServico::DescricaoTrajeto(const TPassagem *APassagem) const
{
    const TTrajetoLinha *trajeto = APassagem->Trajeto();
    auto nome = [](const TCidadeLinha *ACidade) {
        const TCidade *cidade = ACidade ? ACidade->Cidade() : nullptr;
        const TEstado *estado = cidade ? cidade->Estado() : nullptr;
        return (cidade ? cidade->Nome() : QString()) + QLatin1Char('-') + (estado ? estado->Uf() : QString());
    };
    QString a = nome(trajeto ? trajeto->CidadeA() : nullptr);
    QString b = nome(trajeto ? trajeto->CidadeB() : nullptr);
    if (APassagem->Servico() && APassagem->Servico()->SentidoLinha() == TSentidoLocomocao::slVolta)
        std::swap(a, b);
    return a + QStringLiteral(" -> ") + b;
}

// Re-reads the seat's tickets before checking. A reservation made for a different stretch can move
// the map to that stretch's service and seat; if the service, the seat or the ticket is not found
// there, the action stops. The value and departure date then come from the service now shown.
void TAcoesMapaServico::ActConfirmarExecute()
{
    if (!FEstado.TemPoltronaSelecionada())
        return;
    if (!Sim(ViewApi()->ShowMessage(QStringLiteral("Tem certeza que deseja confirmar esta reserva?"), Confirmacao,
                                    TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo, false)))
        return;
    FJanela.CarregarPassagensPoltrona(true);
    if (!FEstado.Passagem() || !FEstado.Servico())
        return;
    const TTrajetoLinha *trajetoServico =
        FEstado.Servico()->Trajeto() ? FEstado.Servico()->Trajeto()->TrajetoLinha() : nullptr;
    const TTrajetoLinha *trajetoPassagem = FEstado.Passagem()->Trajeto();
    if ((trajetoPassagem ? trajetoPassagem->Id() : QUuid()) != (trajetoServico ? trajetoServico->Id() : QUuid())) {
        if (!Sim(ViewApi()->ShowMessage(QStringLiteral("Esta poltrona está reservada para o trajeto ")
                                            + DescricaoTrajeto(FEstado.Passagem())
                                            + QStringLiteral(".\rDeseja ser direcionado para o trajeto da reserva?"),
                                        Confirmacao, TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo,
                                        false)))
            return;
        TPassagem *reserva = FEstado.Passagem();
        const int numero = FEstado.Poltrona().Numero;
        // Zero when no service object is loaded.
        const int codigo = FEstado.Servico()->Servico() ? FEstado.Servico()->Servico()->Codigo() : 0;
        FJanela.SelecionarCidadesPassagem(reserva);
        FJanela.LocalizarServicos(codigo);
        if (!FEstado.Servico())
            return;
        const QPoint local = FJanela.BuscarPoltrona(numero);
        if (local.x() < 0)
            return;
        FJanela.SelecionarPoltrona(local);
        if (!FEstado.Passagem())
            return;
    }
    TPassagem *passagem = FEstado.Passagem();
    passagem->SetValor(FEstado.Servico()->Valor());
    passagem->SetDtEmbarque(FEstado.Servico()->DtSaida());
    const kova::TRetornoJanela confirmada =
        PreencherPassagem(passagem, TTipoOperacaoPassagem::topConfirmacaoReserva, QUuid());
    if (RecarregouAposIncerteza(confirmada))
        return;
    if (confirmada)
        Seguir([&] {
            AtualizarAposVenda(passagem, spOcupada, true);
            OferecerImpressao();
        });
}

// On success the tickets are reloaded keeping the seats as shown, and printing is offered.
void TAcoesMapaServico::ActEmitirPassagemExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem() || !FEstado.Servico())
        return;
    const kova::TRetornoJanela emitida = PreencherPassagem(FEstado.Passagem(), TTipoOperacaoPassagem::topEmissao, QUuid());
    if (RecarregouAposIncerteza(emitida) || !emitida)
        return;
    Seguir([this] {
        // The ticket list holds the issued ticket as the server answers it.
        FJanela.CarregarPassagens(TEstadoMapaServico::TAposRecarga::Manter);
        OferecerImpressao();
    });
}

// On success the tickets are reloaded and the actions and totals are refreshed.
void TAcoesMapaServico::ActExcessoBagagemExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    const kova::TRetornoJanela cobrada = TFrmExcessoBagagem::Cobrar(FEstado.Passagem()->Id());
    if (RecarregouAposIncerteza(cobrada) || !cobrada)
        return;
    Seguir([this] {
        FJanela.CarregarPassagens(TEstadoMapaServico::TAposRecarga::Manter);
        AtualizarAcoes();
        FJanela.AtualizarTotaisPoltronas();
    });
}

// On success the tickets are reloaded, the actions refreshed and the details shown with the
// defaults.
void TAcoesMapaServico::ActInformarPassageiroExecute()
{
    if (!FEstado.TemPoltronaSelecionada() || !FEstado.Passagem())
        return;
    const kova::TRetornoJanela informado = TFrmInformarPassageiro::Informar(FEstado.Passagem());
    if (RecarregouAposIncerteza(informado) || !informado)
        return;
    Seguir([this] {
        FJanela.CarregarPassagens(TEstadoMapaServico::TAposRecarga::Manter);
        AtualizarAcoes();
        FJanela.MostrarDetalhesPassagens(true);
    });
}

// Moves the map to the ticket's cities, date and service. If the service that opens is not the
// ticket's (by code), it stops. Otherwise it adds the ticket to the list when its id is missing,
// draws the first floor holding its seat, selects that seat and puts the ticket first in the
// details.
void TAcoesMapaServico::ActLocalizarPassagemExecute()
{
    TPassagem *passagem = TFrmLocalizarPassagem::Executar(FJanela.Cliente());
    // A search given up, or one that found a cancelled ticket, leaves the map as it was:
    // the seat's buttons keep acting on the ticket they were opened for.
    if (!passagem)
        return;
    // The search window keeps its answer until the program ends.
    if (passagem->Situacao() == TSituacaoPassagem::spCancelada)
        ViewApi()->ShowMessage(QStringLiteral("Esta passagem está cancelada"), Aviso, TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
    FEstado.SelecionarPassagem(passagem);

    TLoadingScope carregando(QStringLiteral("Carregando visualização..."));
    // Zero when the ticket has no service, which then fails the code check below.
    const int codigo = passagem->Servico() ? passagem->Servico()->Codigo() : 0;
    const int numero = passagem->NumAssento();
    FJanela.SelecionarCidadesPassagem(passagem);
    FJanela.SelecionarDataPassagem(passagem);
    FEstado.SelecionarPassagem(passagem);
    FJanela.LocalizarServicos(codigo);
    if (!FEstado.Servico() || !FEstado.Servico()->Servico() || FEstado.Servico()->Servico()->Codigo() != codigo)
        return;
    const bool naLista = std::any_of(FEstado.Passagens().cbegin(), FEstado.Passagens().cend(),
                                     [&](const TPassagem *p) { return p->Id() == passagem->Id(); });
    if (!naLista)
        FEstado.AdicionarPassagem(passagem);

    // The first floor whose positions hold the seat number becomes current; with none, the floor
    // shown stays.
    for (TPiso *piso : std::as_const(FEstado.Pisos())) {
        bool tem = false;
        for (const TPosicaoMapa *p : *piso->PosicoesMapa())
            tem = tem || p->NumeroPoltrona() == numero;
        if (!tem)
            continue;
        FEstado.SetPisoAtual(piso);
        FJanela.DesenharPiso();
        break;
    }
    // x < 0 means the seat was not found on the map, and the action ends there.
    const QPoint local = FJanela.BuscarPoltrona(numero);
    if (local.x() < 0)
        return;
    FJanela.SelecionarPoltrona(local);
    // The searched ticket first, so the pop-up opens on it.
    QList<TPassagem *> outras;
    QList<TPassagem *> ordenadas;
    for (TPassagem *p : std::as_const(FEstado.PassagensSelecionadas())) {
        if (p->Id() == passagem->Id())
            ordenadas.append(p);
        else
            outras.append(p);
    }
    FEstado.OrdenarPassagensSelecionadas(ordenadas + outras);
    FJanela.MostrarDetalhesPassagens(false);
}
