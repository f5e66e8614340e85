/*
 * Pop-up card viewer over the service map. Mostrar builds the form, records the window that is
 * active at that moment as its owner, turns the tickets into cards in Preencher and shows it;
 * FormShow then picks the first card, or the one with the default id, and CartaoAlterado reports
 * each newly shown ticket through the callback. TmrFechar starts counting at construction; when it
 * fires, TmrAnimacao lowers the opacity step by step and closes the form at zero, while navigation
 * or a click on the card restarts that countdown. Losing the owner, its activation or the keys to
 * another window all go through DonoDeixado, which closes the form by a queued call or, while a
 * statement is open, after that statement returns.
 */
#include "Modules.Kova.DetalhesPassagens.h"

#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Teclado.h"
#include "Core.Views.Wiring.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passageiro.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Pessoa.h"
#include "Domain.Model.Usuario.h"
#include "Modules.Kova.ExtratoPassagem.h"
#include "Rest.Passagem.h"
#include "Theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Shared by all pop-ups; the constructor reads it once, so a change through SetIntervaloFechar
// affects only pop-ups made afterwards.
int &IntervaloFecharAtual()
{
    static int intervalo = TFrmDetalhesPassagens::IntervaloFechar;
    return intervalo;
}

// -1: the tick that spreads the fade over its 80 ms.
int &IntervaloAnimacaoAtual()
{
    static int intervalo = -1;
    return intervalo;
}

// Gives "Name-UF"; a missing city gives an empty string, and a missing state leaves "Name-".
QString Cidade(const TCidadeLinha *ACidadeLinha)
{
    const TCidade *cidade = ACidadeLinha ? ACidadeLinha->Cidade() : nullptr;
    if (!cidade)
        return QString();
    const TEstado *estado = cidade->Estado();
    return cidade->Nome() + QLatin1Char('-') + (estado ? estado->Uf() : QString());
}

} // namespace

void TFrmDetalhesPassagens::SetIntervaloFechar(int AMilissegundos)
{
    // Zero is kept as given; only a negative value restores the 15000 ms default.
    IntervaloFecharAtual() = AMilissegundos < 0 ? IntervaloFechar : AMilissegundos;
}

void TFrmDetalhesPassagens::SetIntervaloAnimacao(int AMilissegundos)
{
    // Stored as given: the constructor uses it only when it is above zero, so zero and negative
    // values both fall back to the computed tick.
    IntervaloAnimacaoAtual() = AMilissegundos;
}

TFrmDetalhesPassagens::TFrmDetalhesPassagens(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    setObjectName(QStringLiteral("FrmDetalhesPassagens"));
    // Closing frees the form, so a pointer to it, such as the one Mostrar returns, must not be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // Shown over the map without taking the keys: the map's arrows and action keys act at once.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    PnlTitle->hide();
    BtnMaximize->hide();
    BtnClose->hide();
    resize(336, 204);

    PnlCartao = new QFrame(this);
    PnlCartao->setObjectName(QStringLiteral("PnlCartao"));
    PnlCartao->setFrameShape(QFrame::StyledPanel);
    PnlCartao->setGeometry(4, 4, 328, 160);
    tarsel::views::TFormLayout cartao(PnlCartao);
    LblPosicao = cartao.Label(QString(), {8, 4, 312, 18}, nullptr, "LblPosicao");
    LblPosicao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblPosicao->setFont(tarsel::theme::UiFont(11, true));
    auto campo = [&](const QString &ACaption, const char *ANome, int AY) {
        cartao.Label(ACaption, {8, AY, 90, 18});
        // Wide enough for a route between two long city names.
        QLabel *valor = cartao.Label(QString(), {98, AY, 226, 18}, nullptr, ANome);
        valor->setTextFormat(Qt::PlainText);
        valor->setFont(tarsel::theme::UiFont(11, true));
        return valor;
    };
    LblPassageiro = campo(QStringLiteral("Passageiro"), "LblPassageiro", 24);
    LblTrajeto = campo(QStringLiteral("Trajeto"), "LblTrajeto", 42);
    LblLocalizador = campo(QStringLiteral("Localizador"), "LblLocalizador", 60);
    LblNumero = campo(QStringLiteral("N.º da Passagem"), "LblNumero", 78);
    LblEmissor = campo(QStringLiteral("Agente"), "LblEmissor", 96);
    LblData = campo(QStringLiteral("Data"), "LblData", 114);
    LblTipo = campo(QStringLiteral("Tipo"), "LblTipo", 132);
    // The filter on the card and on each of its children lets a left press anywhere on the card
    // restart the countdown in eventFilter.
    PnlCartao->installEventFilter(this);
    for (QWidget *filho : PnlCartao->findChildren<QWidget *>())
        filho->installEventFilter(this);

    tarsel::views::TFormLayout layout(this);
    BtnVoltar = layout.Button("BtnVoltar", QStringLiteral("<"), {4, 168, 40, 30});
    BtnMaisInformacoes = layout.Button("BtnMaisInformacoes", QStringLiteral("Mais informações..."), {108, 168, 120, 30});
    BtnAvancar = layout.Button("BtnAvancar", QStringLiteral(">"), {292, 168, 40, 30});
    layout.FinishTabOrder();
    // The buttons take no focus, so the keys stay with the owner window even after a click.
    for (QPushButton *botao : {BtnVoltar, BtnMaisInformacoes, BtnAvancar})
        botao->setFocusPolicy(Qt::NoFocus);
    tarsel::views::Connect(BtnVoltar, &QPushButton::clicked, this, [this] { BtnVoltarClick(); });
    tarsel::views::Connect(BtnAvancar, &QPushButton::clicked, this, [this] { BtnAvancarClick(); });
    tarsel::views::Connect(BtnMaisInformacoes, &QPushButton::clicked, this, [this] { BtnMaisInformacoesClick(); });

    TmrFechar = new QTimer(this);
    TmrFechar->setObjectName(QStringLiteral("TmrFechar"));
    // Repeating; TmrFecharTimer stops it on its first tick, so it acts once per start.
    TmrFechar->setSingleShot(false);
    TmrFechar->setInterval(IntervaloFecharAtual());
    tarsel::views::Connect(TmrFechar, &QTimer::timeout, this, [this] { TmrFecharTimer(); });

    // 255 steps of opacity spread over the fade time: one tick of 1 ms lowering it by 3.
    const int intervalo = std::max(1, int(std::lround(double(TempoFade) / 255.0)));
    // With TempoFade 80: 80/255 rounds to 0 and is raised to a 1 ms tick, and 255/80 = 3.19 rounds
    // to a step of 3, so the fade reaches 0 after 85 ticks.
    FPassoFade = std::max(1, int(std::lround(255.0 / double(TempoFade))));
    TmrAnimacao = new QTimer(this);
    TmrAnimacao->setObjectName(QStringLiteral("TmrAnimacao"));
    // A test override above zero replaces only the tick, not the step.
    TmrAnimacao->setInterval(IntervaloAnimacaoAtual() > 0 ? IntervaloAnimacaoAtual() : intervalo);
    tarsel::views::Connect(TmrAnimacao, &QTimer::timeout, this, [this] { TmrAnimacaoTimer(); });

    // The countdown starts before the form is shown, so the 15 s include the time until Mostrar
    // calls show.
    TmrFechar->start();
}

TFrmDetalhesPassagens::~TFrmDetalhesPassagens() = default;

void TFrmDetalhesPassagens::FormCreate()
{
    TFrmWebClientBase::FormCreate();
    // The client BtnMaisInformacoesClick uses to load the full ticket by id.
    FWebServicePassagem = std::make_unique<IPassagemRest>(GetXDataClient());
}

void TFrmDetalhesPassagens::Preencher(const QList<TPassagem *> &AListaPassagens)
{
    FCartoes.clear();
    for (TPassagem *passagem : AListaPassagens) {
        const TSituacaoPassagem situacao = passagem->Situacao();
        // Integration reservations, and reserved tickets of type tpIdoso or tpIdJovem, get no
        // card, so Cartoes can be shorter than the list and their indexes need not match.
        if (situacao == TSituacaoPassagem::spReservadaIntegracao)
            continue;
        if (situacao == TSituacaoPassagem::spReservada
            && (passagem->Tipo() == TTipoPassagem::tpIdoso || passagem->Tipo() == TTipoPassagem::tpIdJovem))
            continue;
        TCartao cartao;
        const TPassageiro *passageiro = passagem->Passageiro();
        const TPessoa *pessoa = passageiro ? passageiro->Pessoa() : nullptr;
        cartao.Passageiro = pessoa ? pessoa->Nome() : QString();
        cartao.Trajeto = Cidade(passagem->Origem()) + QStringLiteral(" -> ") + Cidade(passagem->Destino());
        cartao.Localizador = passagem->Localizador();
        cartao.Numero = passagem->Numero();
        // Agent and date come from the selected operation; without one, the agent stays empty and
        // the date invalid, and CartaoAlterado shows both as blank.
        if (const TOperacaoPassagem *operacao = passagem->OperacaoSelecionada()) {
            const TUsuario *usuario = operacao->Usuario();
            cartao.Emissor = usuario ? usuario->Nome() : QString();
            cartao.Data = operacao->Data();
        }
        cartao.Tipo = passagem->DescricaoTipo();
        cartao.Id = passagem->Id();
        FCartoes << cartao;
    }
    // The whole list is kept, skipped tickets included, because CartaoAlterado finds the ticket to
    // report in it by id.
    FListaPassagens = AListaPassagens;
}

void TFrmDetalhesPassagens::FormShow()
{
    // Callbacks start only from here, so a card set before FormShow reports nothing.
    FSelecionarPassagem = true;
    int inicial = FCartoes.isEmpty() ? -1 : 0;
    // A default id picks the card with that id (the last one, if several match); when none
    // matches, the shown card is blank (-1), not the first.
    if (!FIdPassagemPadrao.isNull()) {
        inicial = -1;
        for (int i = 0; i < FCartoes.size(); ++i)
            if (FCartoes.at(i).Id.toString() == FIdPassagemPadrao.toString())
                inicial = i;
    }
    // -2 is never a requested index, so SetCartaoAtual always refreshes the labels. With no cards,
    // for example, FAtual's initial -1 would equal inicial -1 and the labels would never be set.
    FAtual = -2;
    SetCartaoAtual(inicial);
}

void TFrmDetalhesPassagens::SetCartaoAtual(int AIndice)
{
    // The same index causes no refresh and no callback. Out-of-range indexes are accepted and show
    // a blank card.
    if (AIndice == FAtual)
        return;
    FAtual = AIndice;
    CartaoAlterado();
}

void TFrmDetalhesPassagens::CartaoAlterado()
{
    const bool valido = FAtual >= 0 && FAtual < FCartoes.size();
    const TCartao cartao = valido ? FCartoes.at(FAtual) : TCartao();
    // For example, FAtual 1 with 5 cards shows "2 de 5".
    LblPosicao->setText(valido ? QStringLiteral("%1 de %2").arg(FAtual + 1).arg(FCartoes.size()) : QString());
    LblPassageiro->setText(cartao.Passageiro);
    LblTrajeto->setText(cartao.Trajeto);
    LblLocalizador->setText(cartao.Localizador);
    LblNumero->setText(valido ? QString::number(cartao.Numero) : QString());
    LblEmissor->setText(cartao.Emissor);
    LblData->setText(cartao.Data.isValid()
                         ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(cartao.Data, QStringLiteral("dd/MM/yyyy HH:mm"))
                         : QString());
    LblTipo->setText(cartao.Tipo);

    BtnVoltar->setEnabled(valido && FAtual > 0);
    BtnAvancar->setEnabled(valido && FAtual < FCartoes.size() - 1);
    // Hidden on a blank card and on a card without an id, since the statement is loaded by id.
    BtnMaisInformacoes->setVisible(valido && !cartao.Id.isNull());

    // The ticket reported last is skipped, so refreshing the same card twice notifies once;
    // showing card 0, then 1, then 0 again reports three times.
    if (!valido || !FSelecionarPassagem || FListaPassagens.isEmpty() || cartao.Id == FUltimaPassagemSelecionada)
        return;
    // The first ticket in the list with the card's id is reported; if none matches, nothing is
    // reported and the last reported id stays as it was.
    for (TPassagem *passagem : FListaPassagens) {
        if (passagem->Id() == cartao.Id) {
            FUltimaPassagemSelecionada = cartao.Id;
            if (FOnSelecionarPassagem)
                FOnSelecionarPassagem(passagem);
            return;
        }
    }
}

void TFrmDetalhesPassagens::ManterVisivel()
{
    TmrAnimacao->stop();
    // Stopping and then starting restarts the full interval from now.
    TmrFechar->stop();
    TmrFechar->start();
    SetOpacidade(255);
}

void TFrmDetalhesPassagens::BtnVoltarClick()
{
    // The countdown restarts even on the first card, where nothing moves.
    ManterVisivel();
    if (FAtual > 0)
        SetCartaoAtual(FAtual - 1);
}

void TFrmDetalhesPassagens::BtnAvancarClick()
{
    ManterVisivel();
    if (FAtual >= 0 && FAtual < FCartoes.size() - 1)
        SetCartaoAtual(FAtual + 1);
}

void TFrmDetalhesPassagens::BtnMaisInformacoesClick()
{
    if (FAtual < 0 || FAtual >= FCartoes.size())
        return;
    TPassagem *passagem = nullptr;
    {
        TLoadingScope carregando(QStringLiteral("Carregando dados da passagem..."));
        // The loading scope ends before the statement opens. If the search throws, the timers and
        // flags below are left as they were.
        passagem = Factory()->Adopt(FWebServicePassagem->BuscarPorId(FCartoes.at(FAtual).Id));
    }
    TmrFechar->stop();
    TmrAnimacao->stop();
    SetOpacidade(255);
    // While this flag is set, DonoDeixado only hides the form and leaves the close to aoVoltar's
    // destructor below.
    FExtratoAberto = true;
    // The destructor runs when Executar returns or throws, so in both cases the flag is cleared
    // and the pop-up either closes or resumes its countdown.
    struct TAoVoltar {
        TFrmDetalhesPassagens *Form;
        ~TAoVoltar()
        {
            Form->FExtratoAberto = false;
            // The statement took the activation: the pop-up goes now that it has returned.
            if (Form->FFecharAposExtrato || !Form->isActiveWindow())
                Form->close();
            else
                Form->TmrFechar->start();
        }
    } aoVoltar{this};
    TFrmExtratoPassagem::Executar(passagem);
}

void TFrmDetalhesPassagens::TmrFecharTimer()
{
    // Stopping the repeating timer makes the fade start only once.
    TmrFechar->stop();
    TmrAnimacao->start();
}

void TFrmDetalhesPassagens::TmrAnimacaoTimer()
{
    // From 255 in steps of 3: 252, 249, ... 3, 0; the clamp at 0 covers steps that do not divide
    // 255.
    SetOpacidade(std::max(0, FOpacidade - FPassoFade));
    if (FOpacidade == 0) {
        TmrAnimacao->stop();
        close();
    }
}

void TFrmDetalhesPassagens::SetOpacidade(int AValue)
{
    FOpacidade = AValue;
    // The range 0..255 maps to window opacity 0.0..1.0; FOpacidade keeps the integer for the fade
    // arithmetic and for Opacidade().
    setWindowOpacity(double(AValue) / 255.0);
}

void TFrmDetalhesPassagens::changeEvent(QEvent *AEvent)
{
    TFrmWebClientBase::changeEvent(AEvent);
    // Only a loss of activation while visible counts; gaining activation, or any other change, is
    // ignored.
    if (AEvent->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible())
        return;
    DonoDeixado();
}

void TFrmDetalhesPassagens::DonoDeixado(bool AJa)
{
    // A hidden form is left alone, so a second call after hide() does nothing.
    if (!isVisible())
        return;
    TmrFechar->stop();
    TmrAnimacao->stop();
    if (FExtratoAberto) {
        // Freed only after the statement's call has returned.
        FFecharAposExtrato = true;
        hide();
        return;
    }
    if (AJa)
        hide();
    // Queued so the close runs from the event loop once the current handler has returned; with AJa
    // the form is also hidden at once, so the new window appears without the card over the map.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmDetalhesPassagens::FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift)
{
    Q_UNUSED(AShift);
    if (AKey == Qt::Key_Left) {
        // Zeroing the key marks it as handled; other keys pass through unchanged.
        AKey = 0;
        BtnVoltarClick();
    } else if (AKey == Qt::Key_Right) {
        AKey = 0;
        BtnAvancarClick();
    }
}

bool TFrmDetalhesPassagens::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A press in the window below, or that window losing the activation, ends the pop-up
    // as losing its own activation would; the press itself goes on to that window.
    if (FDono && AWatched->isWidgetType()) {
        const QEvent::Type tipo = AEvent->type();
        auto *alvo = static_cast<QWidget *>(AWatched);
        // Deactivation counts only on the owner itself; key and mouse presses count on any widget
        // whose window is the owner.
        if ((AWatched == FDono.data() && tipo == QEvent::WindowDeactivate)
            || ((tipo == QEvent::KeyPress || tipo == QEvent::MouseButtonPress) && alvo->window() == FDono.data()))
            DonoDeixado();
    }
    // Another window opening over the map (a search, a dialog) ends it as it shows: the
    // activation it takes may come later, or never leave the map (a window manager
    // activates at its own time).
    if (AEvent->type() == QEvent::Show && !AEvent->spontaneous() && AWatched != this && AWatched->isWidgetType()
        && static_cast<QWidget *>(AWatched)->isWindow() && tarsel::views::TakesKeyboard(static_cast<QWidget *>(AWatched)))
        DonoDeixado(true);
    // A left press on the card or on any of its children keeps the pop-up up; other mouse buttons
    // and presses elsewhere do not.
    if (AEvent->type() == QEvent::MouseButtonPress && AWatched->isWidgetType()
        && (AWatched == PnlCartao || PnlCartao->isAncestorOf(static_cast<QWidget *>(AWatched)))
        && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
        tarsel::views::Guard([this] { ManterVisivel(); });
    // The base result is returned unchanged, so none of the events above is consumed here.
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

TFrmDetalhesPassagens *TFrmDetalhesPassagens::Mostrar(const QPoint &Posicao, const QList<TPassagem *> &ListaPassagens,
                                                      TSelecionarPassagemEvent EventoSelecionarPassagem,
                                                      const QUuid &IdPassagemPadrao)
{
    // One pop-up at a time: the seat it was about is no longer the one selected.
    static QPointer<TFrmDetalhesPassagens> anterior;
    // A previous pop-up that still exists goes as if its owner had left; the QPointer is null once
    // that pop-up has been freed.
    if (anterior)
        anterior->DonoDeixado();
    auto *form = TFrmBase::CreateForm<TFrmDetalhesPassagens>();
    anterior = form;
    // Taken before show; since the pop-up does not activate, this stays the window that keeps the
    // keys.
    form->FDono = QApplication::activeWindow();
    form->FOnSelecionarPassagem = std::move(EventoSelecionarPassagem);
    form->FIdPassagemPadrao = IdPassagemPadrao;
    form->Preencher(ListaPassagens);
    // Bottom edge 4 px above the point: at Y 500, with the 204 px height, the top is at 292 and
    // the bottom at 496.
    form->move(Posicao.x(), Posicao.y() - 4 - form->height());
    form->show();
    return form;
}
