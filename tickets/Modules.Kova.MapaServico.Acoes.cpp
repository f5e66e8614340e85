#include "Modules.Kova.MapaServico.Acoes.h"

#include "Core.Views.Api.h"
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
#include "Modules.Kova.MapaServico.h"
#include "Modules.Kova.MapaServico.Remarcacao.h"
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

const QString Aviso = QStringLiteral("Aviso");
const QString Confirmacao = QStringLiteral("Confirmação");

bool Sim(TMessageReturn AResposta)
{
    return AResposta == TMessageReturn::msrYes;
}

TAcoesMapaServico::TSelecionarUnidade &SelecionarUnidade()
{
    static TAcoesMapaServico::TSelecionarUnidade hook;
    return hook;
}

// The caption with its key's letter marked: a word's first letter when one matches,
// else the first occurrence.
QString ComMnemonico(const QString &ATexto, const QKeySequence &ATecla)
{
    if (ATecla.isEmpty())
        return ATexto;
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

TVoltarAoMapa::TVoltarAoMapa(QWidget *AMapa) : FMapa(AMapa) {}

TVoltarAoMapa::~TVoltarAoMapa()
{
    tarsel::views::ReturnKeyboard(FMapa);
}

// ---------------------------------------------------------------------------------------

void TAcoesMapaServico::SetSelecionarUnidade(TSelecionarUnidade AValue)
{
    SelecionarUnidade() = std::move(AValue);
}

TAcoesMapaServico::TAcoesMapaServico(TFrmMapaServico &AMapa) : FMapa(AMapa)
{
    CriarPainelAcoes();
}

TAcoesMapaServico::~TAcoesMapaServico() = default;

void TAcoesMapaServico::FormCreate()
{
    FDocumentos = std::make_unique<TDocumentosPassagem>(&FMapa, *FMapa.FWebServicePassagem, *FMapa.FWebServiceServico,
                                                        FMapa.FBpeRepository);
}

QAction *TAcoesMapaServico::CriarAcao(const char *ANome, const QString &ATexto, const QKeySequence &ATecla, int ALinha,
                                    int AColuna, std::function<void()> AExecutar)
{
    auto *acao = new QAction(ATexto, &FMapa);
    acao->setObjectName(QString::fromLatin1(ANome));
    acao->setShortcut(ATecla);
    acao->setShortcutContext(Qt::WindowShortcut);
    // Off in the form definition; the guards open them.
    acao->setEnabled(false);
    FMapa.addAction(acao);
    tarsel::views::Connect(acao, &QAction::triggered, &FMapa, [this, AExecutar = std::move(AExecutar)] {
        TVoltarAoMapa voltar(FMapa.FraMapaCarro);
        AExecutar();
    });
    if (ALinha <= 0)
        return acao;
    auto *botao = new QPushButton(ComMnemonico(ATexto, ATecla), FMapa.PnlAcoes);
    // The letter is underlined to show the key; the action, not the button, owns it.
    botao->setShortcut(QKeySequence());
    FTeclasAcoes.insert(acao, ATecla);
    botao->setObjectName(QStringLiteral("Btn") + acao->objectName().mid(3));
    botao->setGeometry((AColuna - 1) * TFrmMapaServico::PassoBotaoAcao, (ALinha - 1) * TFrmMapaServico::PassoLinhaAcao,
                       TFrmMapaServico::LarguraBotaoAcao, TFrmMapaServico::AlturaBotaoAcao);
    botao->setAutoDefault(false);
    botao->setEnabled(false);
    if (!ATecla.isEmpty())
        botao->setToolTip(ATexto + QStringLiteral(" (") + ATecla.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    QObject::connect(acao, &QAction::enabledChanged, botao, &QPushButton::setEnabled);
    QObject::connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
    FAcoesPainel.append(acao);
    FBotoesAcoes.insert(acao, botao);
    return acao;
}

void TAcoesMapaServico::CriarPainelAcoes()
{
    FMapa.PnlAcoes = new QFrame(&FMapa);
    FMapa.PnlAcoes->setObjectName(QStringLiteral("PnlAcoes"));
    FMapa.PnlAcoes->setGeometry(16, 520, 5 * TFrmMapaServico::PassoBotaoAcao + TFrmMapaServico::LarguraBotaoAcao, 2 * TFrmMapaServico::PassoLinhaAcao + TFrmMapaServico::AlturaBotaoAcao);
    auto tecla = [](Qt::Key ATecla) { return QKeySequence(Qt::ALT | ATecla); };
    FMapa.ActVender = CriarAcao("ActVender", QStringLiteral("Vender Passagem"), tecla(Qt::Key_V), 1, 1, [this] { ActVenderExecute(); });
    FMapa.ActCancelar = CriarAcao("ActCancelar", QStringLiteral("Cancelar Passagem"), tecla(Qt::Key_C), 1, 2,
                            [this] { ActCancelarExecute(); });
    FMapa.ActReservar = CriarAcao("ActReservar", QStringLiteral("Reservar Poltrona"), tecla(Qt::Key_R), 1, 3, [this] { ActReservarExecute(); });
    FMapa.ActConfirmar = CriarAcao("ActConfirmar", QStringLiteral("Confirmar Reserva"), tecla(Qt::Key_F), 1, 4, [this] { ActConfirmarExecute(); });
    FMapa.ActCriancaColo = CriarAcao("ActCriancaColo", QStringLiteral("Criança de Colo"), tecla(Qt::Key_L), 1, 5, [this] { ActCriancaColoExecute(); });
    FMapa.ActMapa = CriarAcao("ActMapa", QStringLiteral("Emitir Mapa"), tecla(Qt::Key_M), 1, 6, [this] { ActMapaExecute(); });
    FMapa.ActDevolver = CriarAcao("ActDevolver", QStringLiteral("Devolver Passagem"), tecla(Qt::Key_D), 2, 1,
                            [this] { ActDevolverExecute(); });
    FMapa.ActRemarcar = CriarAcao("ActRemarcar", QStringLiteral("Remarcar Passagem"), tecla(Qt::Key_G), 2, 2,
                            [this] { FMapa.FRemarcacao->ActRemarcarExecute(); });
    FMapa.ActAlterarPoltrona =
        CriarAcao("ActAlterarPoltrona", QStringLiteral("Alterar Poltrona"), tecla(Qt::Key_A), 2, 3,
                  [this] { FMapa.FRemarcacao->ActAlterarPoltronaExecute(); });
    FMapa.ActInformarPassageiro =
        CriarAcao("ActInformarPassageiro", QStringLiteral("Informar Passageiro"), tecla(Qt::Key_I), 2, 4, [this] { ActInformarPassageiroExecute(); });
    FMapa.ActTransferirUnidade = CriarAcao("ActTransferirUnidade", QStringLiteral("Transferir Unidade"), tecla(Qt::Key_T), 2,
                                     5, [this] { ActTransferirUnidadeExecute(); });
    FMapa.ActEmitirPassagem =
        CriarAcao("ActEmitirPassagem", QStringLiteral("Emitir Passagem"), tecla(Qt::Key_E), 3, 1, [this] { ActEmitirPassagemExecute(); });
    FMapa.ActBilheteEmbarque = CriarAcao("ActBilheteEmbarque", QStringLiteral("Bilhete de Embarque"), tecla(Qt::Key_B), 3,
                                   2, [this] { ActBilheteEmbarqueExecute(); });
    FMapa.ActEmitirOfp = CriarAcao("ActEmitirOfp", QStringLiteral("Emitir OFP"), tecla(Qt::Key_O), 3, 3,
                             [this] { ActEmitirOfpExecute(); });
    FMapa.ActExcessoBagagem =
        CriarAcao("ActExcessoBagagem", QStringLiteral("Excesso de Bagagem"), tecla(Qt::Key_X), 3, 4, [this] { ActExcessoBagagemExecute(); });
    FMapa.ActMaisInformacoes = CriarAcao("ActMaisInformacoes", QStringLiteral("Mais Informações"), QKeySequence(), 0, 0,
                                   [this] { ActMaisInformacoesExecute(); });

    // In a list of its own, always enabled; its button sits above the filter.
    FMapa.ActLocalizarPassagem =
        CriarAcao("ActLocalizarPassagem", QStringLiteral("F2 - Localizar Passagem"), QKeySequence(Qt::Key_F2), 0, 0,
                                     [this] { ActLocalizarPassagemExecute(); });
    FMapa.ActLocalizarPassagem->setEnabled(true);
    FMapa.BtnLocalizarPassagem = new QPushButton(FMapa.ActLocalizarPassagem->text(), &FMapa);
    FMapa.BtnLocalizarPassagem->setObjectName(QStringLiteral("BtnLocalizarPassagem"));
    FMapa.BtnLocalizarPassagem->setGeometry(706, 35, 147, 20);
    FMapa.BtnLocalizarPassagem->setAutoDefault(false);
    FMapa.BtnLocalizarPassagem->setFocusPolicy(Qt::NoFocus);
    QObject::connect(FMapa.BtnLocalizarPassagem, &QPushButton::clicked, FMapa.ActLocalizarPassagem, &QAction::trigger);
}

QList<QAction *> TAcoesMapaServico::AcoesPainel() const
{
    return FAcoesPainel;
}

QPushButton *TAcoesMapaServico::BotaoAcao(const QAction *AAcao) const
{
    return FBotoesAcoes.value(AAcao);
}

void TAcoesMapaServico::AtualizarAcoes()
{
    if (!FMapa.ActVender)
        return;
    TEstadoAcoesMapa estado;
    const TServico *servico = FMapa.FServico ? FMapa.FServico->Servico() : nullptr;
    estado.ServicoAberto = servico != nullptr;
    estado.ServicoBloqueado = servico && servico->Situacao() == TSituacaoServico::ssBloqueado;
    estado.PoltronaSelecionada = FMapa.TemPoltronaSelecionada();
    estado.Situacao = FMapa.FPoltronaSelecionada.Situacao;
    estado.PoltronaReservadaUnidade =
        estado.PoltronaSelecionada && FMapa.PoltronaReservadaUnidade(FMapa.FPoltronaSelecionada.Numero, true);
    estado.TemCriancaColo = FMapa.TemPassagemCriancaColo();
    estado.Passagem = FMapa.FPassagem;
    estado.EmModoDeRemarcacao = FMapa.EmModoDeRemarcacao();
    estado.TemPassagemRemarcacao = FMapa.PassagemRemarcacao() != nullptr;
    const TAcoesMapa acoes = CalcularAcoesMapa(estado);

    FMapa.ActVender->setEnabled(acoes.Vender);
    FMapa.ActCancelar->setEnabled(acoes.Cancelar);
    FMapa.ActReservar->setEnabled(acoes.Reservar);
    FMapa.ActConfirmar->setEnabled(acoes.Confirmar);
    FMapa.ActCriancaColo->setEnabled(acoes.CriancaColo);
    FMapa.ActMapa->setEnabled(acoes.Mapa);
    FMapa.ActDevolver->setEnabled(acoes.Devolver);
    FMapa.ActRemarcar->setEnabled(acoes.Remarcar);
    FMapa.ActAlterarPoltrona->setEnabled(acoes.AlterarPoltrona);
    if (acoes.InformarPassageiro)
        FMapa.ActInformarPassageiro->setEnabled(*acoes.InformarPassageiro);
    FMapa.ActTransferirUnidade->setEnabled(acoes.TransferirUnidade);
    FMapa.ActEmitirPassagem->setEnabled(acoes.EmitirPassagem);
    FMapa.ActBilheteEmbarque->setEnabled(acoes.BilheteEmbarque);
    FMapa.ActEmitirOfp->setEnabled(acoes.EmitirOfp);
    FMapa.ActExcessoBagagem->setEnabled(acoes.ExcessoBagagem);
    FMapa.ActMaisInformacoes->setEnabled(acoes.MaisInformacoes);
    if (FMapa.BtnConfirmarRemarcacao)
        FMapa.BtnConfirmarRemarcacao->setEnabled(acoes.ConfirmarRemarcacao);
    AtualizarAtalhos();
}

void TAcoesMapaServico::AtualizarAtalhos()
{
    QList<QKeySequence> daLista;
    if (FMapa.PnlServicos && FMapa.PnlServicos->isVisible())
        for (const QAbstractButton *botao : FMapa.PnlServicos->findChildren<QAbstractButton *>())
            daLista.append(QKeySequence::mnemonic(botao->text()));
    for (auto it = FTeclasAcoes.cbegin(); it != FTeclasAcoes.cend(); ++it) {
        const bool viva = !FMapa.EmModoDeRemarcacao() && !daLista.contains(it.value());
        it.key()->setShortcut(viva ? it.value() : QKeySequence());
    }
}

bool TAcoesMapaServico::ParametroLigado(const QString &ACodigo)
{
    return FMapa.FWebServiceParametroEmpresa->BuscarValorLogico(ACodigo);
}

bool TAcoesMapaServico::OperacaoDeOutraUnidade(const TPassagem *APassagem) const
{
    const TOperacaoPassagem *operacao = APassagem ? APassagem->OperacaoSelecionada() : nullptr;
    const TUnidadeEmpresa *unidadeOperacao = operacao ? operacao->Unidade() : nullptr;
    const TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    return (unidadeOperacao ? unidadeOperacao->Id() : QUuid()) != (unidade ? unidade->Id() : QUuid());
}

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

void TAcoesMapaServico::RetirarPassagem(TPassagem *APassagem)
{
    FMapa.FListaPassagens.removeAll(APassagem);
    FMapa.FPassagensSelecionadas.removeAll(APassagem);
    if (FMapa.FPassagem == APassagem)
        FMapa.FPassagem = nullptr;
}

void TAcoesMapaServico::RecarregarServico()
{
    if (!FMapa.FServico)
        return;
    FMapa.CarregarPassagens();
    FMapa.LimparPassagem();
    if (FMapa.FPisoAtual)
        FMapa.DesenharPiso();
    FMapa.AtualizarTotaisPoltronas();
    AtualizarAcoes();
}

bool TAcoesMapaServico::Gravar(const std::function<void()> &AEscrita, const std::function<void()> &ARecarregar)
{
    kova::TAposIncerteza apos;
    apos.Recarregar = ARecarregar ? ARecarregar : std::function<void()>([this] { RecarregarServico(); });
    return kova::Gravar(&FMapa, AEscrita, apos) == kova::TDesfechoGravacao::dgGravada;
}

bool TAcoesMapaServico::RecarregouAposIncerteza(const kova::TRetornoJanela &ARetorno)
{
    if (!ARetorno.Incerta())
        return false;
    // The window may have done it: what the server holds, not what the map assumed.
    RecarregarServico();
    return true;
}

void TAcoesMapaServico::AtualizarPoltronaLiberada()
{
    FMapa.CarregarPassagensPoltrona(false);
    const QPoint local = FMapa.FPoltronaSelecionada.Localizacao;
    if (FMapa.FPassagensSelecionadas.isEmpty() || FMapa.TemPassagemCriancaColo()) {
        if (!FMapa.FPassagensSelecionadas.isEmpty()) {
            // The lap child went with its parent on the server.
            RetirarPassagem(FMapa.FPassagem);
            FMapa.LimparPassagem();
        }
        FMapa.FraMapaCarro->AlterarSituacaoPoltrona(local.x(), local.y(), spLivre);
    }
    if (!FMapa.FPassagem)
        FMapa.RemoverMarcaVencida(local);
}

void TAcoesMapaServico::ActCancelarExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    TPassagem *passagem = FMapa.FPassagem;
    const bool varias = FMapa.FPassagensSelecionadas.size() > 1;
    QString pergunta;
    if (varias && passagem->Tipo() != TTipoPassagem::tpCriancaColo && FMapa.TemPassagemCriancaColo())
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
        if (ParametroLigado(QStringLiteral("AUTORIZACAOCANCELPASS"))) {
            autorizacao = TFrmSolicitarAutorizacao::SolicitarAutorizacao(TOperacaoAutorizacao::oaCancelamento);
            if (autorizacao.isEmpty())
                return;
        }
        motivo = TFrmSolicitarTexto::SolicitarTexto(255, QStringLiteral("Informe o motivo de cancelamento"));
        if (motivo.isEmpty())
            return;
        if (passagem->Emitida() && passagem->Bilhete()) {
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
    if (!Gravar([&] { FMapa.FWebServicePassagem->Cancelar(passagem->Id(), reutilizaBilhete, autorizacao, motivo); }))
        return;
    RetirarPassagem(passagem);
    AtualizarPoltronaLiberada();
    AtualizarAcoes();
    FMapa.AtualizarTotaisPoltronas();
}

void TAcoesMapaServico::ActDevolverExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    TPassagem *passagem = FMapa.FPassagem;
    const int quantidade = FMapa.FPassagensSelecionadas.size();
    if (quantidade > 1) {
        QString pergunta;
        if (FMapa.TemPassagemCriancaColo() && passagem->Tipo() != TTipoPassagem::tpCriancaColo)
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
        if (!Gravar(
                [&] { FMapa.FWebServicePassagem->Devolver(passagem->Id(), tarsel::Money(), autorizacao, QString()); }))
            return;
    } else {
        const kova::TRetornoJanela devolvida = TFrmOperacoesPassagem::Devolver(passagem, autorizacao);
        if (RecarregouAposIncerteza(devolvida) || !devolvida)
            return;
    }
    RetirarPassagem(passagem);
    AtualizarPoltronaLiberada();
    AtualizarAcoes();
    FMapa.AtualizarTotaisPoltronas();
}

void TAcoesMapaServico::ActTransferirUnidadeExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FServico || !FMapa.FServico->Servico())
        return;
    if (!Sim(ViewApi()->ShowMessage(
            QStringLiteral("Tem certeza que deseja transferir esta poltrona para outra unidade?"), Confirmacao,
            TMessageType::mstConfirmation, TMessageButton::mbDefault, false)))
        return;
    if (!SelecionarUnidade())
        return;
    TUnidadeEmpresa *unidade = SelecionarUnidade()(FMapa.GetXDataClient(), *FMapa.Factory());
    const TUnidadeEmpresa *logada = Sessao()->UnidadeSelecionada();
    if (!unidade || (logada && unidade->Id() == logada->Id()))
        return;
    TServico *servico = FMapa.FServico->Servico();
    TAssentoUnidadeServico *assento = nullptr;
    for (TAssentoUnidadeServico *a : *servico->AssentosUnidades()) {
        if (a->NumAssento() == FMapa.FPoltronaSelecionada.Numero) {
            assento = a;
            break;
        }
    }
    if (!assento)
        ViewApi()->ShowMessage(QStringLiteral("Esta poltrona não está reservada para este unidade"), Aviso,
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    TUnidadeEmpresa *anterior = assento->Unidade();
    assento->SetUnidade(unidade);
    const int codigo = servico->Codigo();
    try {
        // The seat list is the service's: after a lost answer the service is opened again.
        if (!Gravar([&] { FMapa.FWebServiceServico->Salvar(servico); },
                    [this, codigo] { FMapa.LocalizarServicos(codigo); }))
            return;
    } catch (...) {
        // Refused: the seat stays with the unit it had.
        assento->SetUnidade(anterior);
        throw;
    }
    const QPoint local = FMapa.FPoltronaSelecionada.Localizacao;
    FMapa.FraMapaCarro->AlterarSituacaoPoltrona(local.x(), local.y(), spBloqueada);
    FMapa.FraMapaCarro->Selecionar(local.x(), local.y());
}

void TAcoesMapaServico::ActBilheteEmbarqueExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    FDocumentos->ActBilheteEmbarqueExecute(FMapa.FPassagem);
}

void TAcoesMapaServico::ActEmitirOfpExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    FDocumentos->ActEmitirOfpExecute(FMapa.FPassagem);
}

void TAcoesMapaServico::ActMapaExecute()
{
    if (FMapa.FServico && FMapa.FServico->Servico())
        FDocumentos->ActMapaExecute(FMapa.FServico->Servico());
}

void TAcoesMapaServico::FraMapaCarroPosicaoEntrada(int, int)
{
    if (FMapa.FPassagem && FMapa.FPassagem->Situacao() != TSituacaoPassagem::spReservadaIntegracao)
        FMapa.ActMaisInformacoes->trigger();
}

void TAcoesMapaServico::RecusarVariosTrajetos()
{
    // A lap child travels with its parent; any other second ticket is another stretch's.
    const auto acompanhados =
        std::count_if(FMapa.FPassagensSelecionadas.cbegin(), FMapa.FPassagensSelecionadas.cend(),
                      [](const TPassagem *p) { return p->Tipo() != TTipoPassagem::tpCriancaColo; });
    if (acompanhados > 1)
        ViewApi()->ShowMessage(
            QStringLiteral(
                "Esta poltrona está associada a mais de um trajeto. Selecione o trajeto da passagem desejada"),
            Aviso, TMessageType::mstWarning, TMessageButton::mbOk, true);
}

void TAcoesMapaServico::ActMaisInformacoesExecute()
{
    if (!PassagemAtuavel(FMapa.FPassagem))
        return;
    TPassagem *passagem = nullptr;
    {
        TLoadingScope carregando(QStringLiteral("Carregando dados da passagem..."));
        auto troca = FMapa.Factory()->Replace(QStringLiteral("extrato"));
        passagem = troca.Adopt(FMapa.FWebServicePassagem->BuscarPorId(FMapa.FPassagem->Id()));
        troca.Commit();
    }
    if (passagem)
        TFrmExtratoPassagem::Executar(passagem);
}

TPassagem *TAcoesMapaServico::NovaPassagem()
{
    auto *passagem = FMapa.Factory()->CreateObject<TPassagem>();
    passagem->SetServico(FMapa.FServico->Servico());
    passagem->SetTrajeto(FMapa.FServico->Trajeto() ? FMapa.FServico->Trajeto()->TrajetoLinha() : nullptr);
    passagem->SetNumAssento(quint8(FMapa.FPoltronaSelecionada.Numero));
    passagem->SetDtEmbarque(FMapa.FServico->DtSaida());
    FMapa.FPassagem = passagem;
    return passagem;
}

kova::TRetornoJanela TAcoesMapaServico::PreencherPassagem(TPassagem *APassagem, TTipoOperacaoPassagem AOperacao,
                                                        const QUuid &AIdPassagemPai)
{
    QList<int> livres = FMapa.BuscarPoltronasLivres();
    return TFrmPassagem::PreencherPassagem(APassagem, FMapa.FServico, AOperacao, livres, AIdPassagemPai);
}

void TAcoesMapaServico::AtualizarAposVenda(TPassagem *APassagem, TSituacaoPoltrona ASituacao, bool AUltimaPadrao)
{
    // The form may have moved the ticket to another seat.
    if (APassagem->NumAssento() != FMapa.FPoltronaSelecionada.Numero) {
        const QPoint antiga = FMapa.FPoltronaSelecionada.Localizacao;
        FMapa.FraMapaCarro->AlterarSituacaoPoltrona(antiga.x(), antiga.y(), spLivre);
        const QPoint nova = FMapa.BuscarPoltrona(APassagem->NumAssento());
        if (nova.x() >= 0)
            FMapa.FraMapaCarro->Selecionar(nova.x(), nova.y());
    }
    if (FMapa.TemPoltronaSelecionada()) {
        const QPoint local = FMapa.FPoltronaSelecionada.Localizacao;
        FMapa.FraMapaCarro->AlterarSituacaoPoltrona(local.x(), local.y(), ASituacao);
    }
    // The service's tickets again (the new one with its id and operations); the other
    // seats keep what they show.
    FMapa.CarregarPassagens();
    FMapa.CarregarPassagensPoltrona(false);
    AtualizarAcoes();
    FMapa.MostrarDetalhesPassagens(AUltimaPadrao);
    FMapa.AtualizarTotaisPoltronas();
}

void TAcoesMapaServico::OferecerImpressao()
{
    AtualizarAcoes();
    FDocumentos->OferecerImpressao(FMapa.ActBilheteEmbarque, FMapa.ActEmitirOfp);
}

QList<TPassagem *> TAcoesMapaServico::BuscarPassagensServicoPorTipo(TTipoPassagem Tipo)
{
    QList<TPassagem *> passagens;
    if (!FMapa.FServico || !FMapa.FServico->Servico())
        return passagens;
    // Read for a count at the moment of a sale: the previous reading goes.
    auto troca = FMapa.Factory()->Replace(QStringLiteral("passagensPorTipo"));
    const QList<TPassagem *> todas = troca.Adopt(FMapa.FWebServicePassagem->Buscar(FMapa.FServico->Servico()->Id()));
    troca.Commit();
    for (TPassagem *passagem : todas) {
        if (passagem->Tipo() == Tipo && !passagem->Id().isNull())
            passagens.append(passagem);
    }
    return passagens;
}

void TAcoesMapaServico::ActVenderExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FServico)
        return;
    const QPoint local = FMapa.FPoltronaSelecionada.Localizacao;
    const TReservaPoltrona reserva = FMapa.FraMapaCarro->GetReservaPoltrona(local.x(), local.y());
    if (FMapa.FPoltronaSelecionada.Situacao != spLivre && reserva != rpIdoso && reserva != rpIdJovem)
        return;
    TPassagem *passagem = NovaPassagem();
    passagem->SetValor(FMapa.FServico->Valor());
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
    const kova::TRetornoJanela vendida = PreencherPassagem(passagem, TTipoOperacaoPassagem::topVenda, QUuid());
    if (RecarregouAposIncerteza(vendida))
        return;
    if (vendida) {
        AtualizarAposVenda(passagem, spOcupada, true);
        OferecerImpressao();
    }
}

void TAcoesMapaServico::ActCriancaColoExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem || FMapa.FPoltronaSelecionada.Situacao != spOcupada
        || !FMapa.FServico)
        return;
    const QUuid pai = FMapa.FPassagem->Id();
    TPassagem *passagem = NovaPassagem();
    passagem->SetValor(FMapa.FServico->Valor());
    passagem->SetTipo(TTipoPassagem::tpCriancaColo);
    const TTrajetoLinha *trajeto = passagem->Trajeto();
    passagem->SetValorDesconto(trajeto ? trajeto->ValorTrajeto() : tarsel::Money());
    const kova::TRetornoJanela vendida = PreencherPassagem(passagem, TTipoOperacaoPassagem::topVenda, pai);
    if (RecarregouAposIncerteza(vendida))
        return;
    if (vendida) {
        AtualizarAposVenda(passagem, spOcupada, true);
        OferecerImpressao();
    }
}

void TAcoesMapaServico::ActReservarExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || FMapa.FPoltronaSelecionada.Situacao != spLivre || !FMapa.FServico)
        return;
    TPassagem *passagem = NovaPassagem();
    passagem->SetValor(tarsel::Money());
    const kova::TRetornoJanela reservada = PreencherPassagem(passagem, TTipoOperacaoPassagem::topReserva, QUuid());
    if (!RecarregouAposIncerteza(reservada) && reservada)
        AtualizarAposVenda(passagem, spReservada, false);
}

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

void TAcoesMapaServico::ActConfirmarExecute()
{
    if (!FMapa.TemPoltronaSelecionada())
        return;
    if (!Sim(ViewApi()->ShowMessage(QStringLiteral("Tem certeza que deseja confirmar esta reserva?"), Confirmacao,
                                    TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo, false)))
        return;
    FMapa.CarregarPassagensPoltrona(true);
    if (!FMapa.FPassagem || !FMapa.FServico)
        return;
    const TTrajetoLinha *trajetoServico =
        FMapa.FServico->Trajeto() ? FMapa.FServico->Trajeto()->TrajetoLinha() : nullptr;
    const TTrajetoLinha *trajetoPassagem = FMapa.FPassagem->Trajeto();
    if ((trajetoPassagem ? trajetoPassagem->Id() : QUuid()) != (trajetoServico ? trajetoServico->Id() : QUuid())) {
        if (!Sim(ViewApi()->ShowMessage(QStringLiteral("Esta poltrona está reservada para o trajeto ")
                                            + DescricaoTrajeto(FMapa.FPassagem)
                                            + QStringLiteral(".\rDeseja ser direcionado para o trajeto da reserva?"),
                                        Confirmacao, TMessageType::mstConfirmation, TMessageButton::mbYesNoFocusNo,
                                        false)))
            return;
        TPassagem *reserva = FMapa.FPassagem;
        const int numero = FMapa.FPoltronaSelecionada.Numero;
        const int codigo = FMapa.FServico->Servico() ? FMapa.FServico->Servico()->Codigo() : 0;
        FMapa.SelecionarCidadesPassagem(reserva);
        FMapa.LocalizarServicos(codigo);
        if (!FMapa.FServico)
            return;
        const QPoint local = FMapa.BuscarPoltrona(numero);
        if (local.x() < 0)
            return;
        FMapa.FraMapaCarro->Selecionar(local.x(), local.y());
        if (!FMapa.FPassagem)
            return;
    }
    TPassagem *passagem = FMapa.FPassagem;
    passagem->SetValor(FMapa.FServico->Valor());
    passagem->SetDtEmbarque(FMapa.FServico->DtSaida());
    const kova::TRetornoJanela confirmada =
        PreencherPassagem(passagem, TTipoOperacaoPassagem::topConfirmacaoReserva, QUuid());
    if (RecarregouAposIncerteza(confirmada))
        return;
    if (confirmada) {
        AtualizarAposVenda(passagem, spOcupada, true);
        OferecerImpressao();
    }
}

void TAcoesMapaServico::ActEmitirPassagemExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem || !FMapa.FServico)
        return;
    const kova::TRetornoJanela emitida = PreencherPassagem(FMapa.FPassagem, TTipoOperacaoPassagem::topEmissao, QUuid());
    if (RecarregouAposIncerteza(emitida) || !emitida)
        return;
    // The ticket list holds the issued ticket as the server answers it.
    FMapa.CarregarPassagens();
    FMapa.CarregarPassagensPoltrona(false);
    OferecerImpressao();
}

void TAcoesMapaServico::ActExcessoBagagemExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    const kova::TRetornoJanela cobrada = TFrmExcessoBagagem::Cobrar(FMapa.FPassagem->Id());
    if (RecarregouAposIncerteza(cobrada) || !cobrada)
        return;
    FMapa.CarregarPassagens();
    FMapa.CarregarPassagensPoltrona(false);
    AtualizarAcoes();
    FMapa.AtualizarTotaisPoltronas();
}

void TAcoesMapaServico::ActInformarPassageiroExecute()
{
    if (!FMapa.TemPoltronaSelecionada() || !FMapa.FPassagem)
        return;
    const kova::TRetornoJanela informado = TFrmInformarPassageiro::Informar(FMapa.FPassagem);
    if (RecarregouAposIncerteza(informado) || !informado)
        return;
    FMapa.CarregarPassagens();
    FMapa.CarregarPassagensPoltrona(false);
    AtualizarAcoes();
    FMapa.MostrarDetalhesPassagens(true);
}

void TAcoesMapaServico::ActLocalizarPassagemExecute()
{
    TPassagem *passagem = TFrmLocalizarPassagem::Executar(FMapa.GetXDataClient());
    // A search given up, or one that found a cancelled ticket, leaves the map as it was:
    // the seat's buttons keep acting on the ticket they were opened for.
    if (!passagem)
        return;
    // The search window keeps its answer until the program ends.
    if (passagem->Situacao() == TSituacaoPassagem::spCancelada)
        ViewApi()->ShowMessage(QStringLiteral("Esta passagem está cancelada"), Aviso, TMessageType::mstWarning,
                               TMessageButton::mbOk, true);
    FMapa.FPassagem = passagem;

    TLoadingScope carregando(QStringLiteral("Carregando visualização..."));
    const int codigo = passagem->Servico() ? passagem->Servico()->Codigo() : 0;
    const int numero = passagem->NumAssento();
    FMapa.SelecionarCidadesPassagem(passagem);
    FMapa.SelecionarDataPassagem(passagem);
    FMapa.FPassagem = passagem;
    FMapa.LocalizarServicos(codigo);
    if (!FMapa.FServico || !FMapa.FServico->Servico() || FMapa.FServico->Servico()->Codigo() != codigo)
        return;
    const bool naLista = std::any_of(FMapa.FListaPassagens.cbegin(), FMapa.FListaPassagens.cend(),
                                     [&](const TPassagem *p) { return p->Id() == passagem->Id(); });
    if (!naLista)
        FMapa.FListaPassagens.append(passagem);

    for (TPiso *piso : std::as_const(FMapa.FListaPisos)) {
        bool tem = false;
        for (const TPosicaoMapa *p : *piso->PosicoesMapa())
            tem = tem || p->NumeroPoltrona() == numero;
        if (!tem)
            continue;
        FMapa.FPisoAtual = piso;
        FMapa.DesenharPiso();
        break;
    }
    const QPoint local = FMapa.BuscarPoltrona(numero);
    if (local.x() < 0)
        return;
    FMapa.FraMapaCarro->Selecionar(local.x(), local.y());
    // The searched ticket first, so the pop-up opens on it.
    QList<TPassagem *> outras;
    QList<TPassagem *> ordenadas;
    for (TPassagem *p : std::as_const(FMapa.FPassagensSelecionadas)) {
        if (p->Id() == passagem->Id())
            ordenadas.append(p);
        else
            outras.append(p);
    }
    FMapa.FPassagensSelecionadas = ordenadas + outras;
    FMapa.MostrarDetalhesPassagens(false);
}
