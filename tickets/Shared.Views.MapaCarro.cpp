/*
 * Shows a vehicle's seat map as a grid of square cells in a scroll area, between a front picture
 * and a rear picture. The frame owns the cells, keeps them in a list in creation order and in a
 * hash keyed by grid coordinate, and rebuilds the grid whenever the row count, column count or
 * cell size changes. Each cell shows a picture and a number that follow its element, reservation
 * kind and situation. Its picture and label turn presses, clicks, double-clicks and drags into
 * callbacks that the frame installs, and the frame forwards these with grid coordinates to its own
 * handlers. Arrow keys move the selection from seat to seat. When nothing is selected, a dotted
 * mark shows where the keyboard stands.
 */
#include "Shared.Views.MapaCarro.h"

#include "Exception.h"
#include "Theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

// The pictures live in this static library's resource file; register it once.
static void InitTicketsResources()
{
    // Called by the frame's constructor and before every picture load; after the first call it
    // does nothing.
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(tickets);
        done = true;
    }
}

namespace {

const QColor CorBranca(0xFF, 0xFF, 0xFF);
const QColor CorPreta(0x00, 0x00, 0x00);
const QColor CorBorda(0x49, 0x4A, 0x4D);
// The panels' bevels of the design mode.
const QColor CorBevelClaro(0xFF, 0xFF, 0xFF);
const QColor CorBevelEscuro(0xA0, 0xA0, 0xA0);

// A selected cell's number grows from 11 to 13 points and shrinks back when deselected.
constexpr int TamanhoFonteNormal = 11;
constexpr int TamanhoFonteSelecionado = 13;

quint64 ChaveLocalizacao(int AX, int AY)
{
    // X fills the high 32 bits and Y the low 32 bits. The quint32 casts keep negative values
    // distinct: (1, 2) gives 0x0000000100000002 and (-1, 0) gives 0xFFFFFFFF00000000.
    return (quint64(quint32(AX)) << 32) | quint32(AY);
}

// Counts the cell handlers running, so that a map cleared from inside one of them
// frees its cells only once that handler has returned.
class TEventoCelula {
public:
    // Holds a reference to the frame's counter. The destructor decrements it even when a handler
    // throws, so the count cannot stay raised.
    explicit TEventoCelula(int &AProfundidade) : FProfundidade(AProfundidade) { ++FProfundidade; }
    ~TEventoCelula() { --FProfundidade; }

private:
    int &FProfundidade;
};

// The single-line border of a selected cell, over its picture as a window border
// would be; the mouse goes through it.
class TBordaSelecao : public QWidget {
public:
    explicit TBordaSelecao(QWidget *AParent) : QWidget(AParent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(CorPreta);
        // A one-pixel pen draws the rectangle one pixel past its right and bottom edges, so the
        // rectangle is shrunk by one to stay inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The keyboard's place on a map without a selected seat: a dotted frame over the cell.
class TMarcaFoco : public QWidget {
public:
    explicit TMarcaFoco(QWidget *AParent) : QWidget(AParent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QPen caneta(CorPreta);
        caneta.setStyle(Qt::DotLine);
        painter.setPen(caneta);
        // Inset by one pixel on each side so the dots sit inside the cell's edge.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

// Watches the whole program's keys while a drag is under way: Esc cancels it.
class TFiltroEscArrastar : public QObject {
public:
    explicit TFiltroEscArrastar(std::function<void()> ACancelar) : FCancelar(std::move(ACancelar)) {}

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        // Returning true swallows Esc, so no other widget also acts on it while the drag is
        // cancelled.
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
            FCancelar();
            return true;
        }
        return false;
    }

private:
    std::function<void()> FCancelar;
};

// The arrow keys go to the map, wherever in it the pointer pressed.
void FocarMapa(QWidget *ACelula)
{
    // Cells sit in the scroll area's content widget, so the frame is found by walking up the
    // parents. Focus is only set when the frame lacks it, because each focus change moves the
    // focus mark.
    for (QWidget *w = ACelula->parentWidget(); w; w = w->parentWidget()) {
        if (auto *mapa = qobject_cast<TFraMapaCarro *>(w)) {
            if (!mapa->hasFocus())
                mapa->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

} // namespace

const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaLivre = QStringLiteral("POLTRONA_LIVRE");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaIdoso = QStringLiteral("POLTRONA_IDOSO");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaIdJovem = QStringLiteral("POLTRONA_ID_JOVEM");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaPne = QStringLiteral("POLTRONA_PNE");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaMulher = QStringLiteral("POLTRONA_MULHER");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaReservada = QStringLiteral("POLTRONA_RESERVADA");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaOcupada = QStringLiteral("POLTRONA_OCUPADA");
const QString TFraMapaCarroPosicaoMapa::ImagemPoltronaBloqueada = QStringLiteral("POLTRONA_BLOQUEADA");
const QString TFraMapaCarroPosicaoMapa::ImagemOnibusPiso = QStringLiteral("ONIBUS_PISO");
const QString TFraMapaCarroPosicaoMapa::ImagemBanheiro = QStringLiteral("BANHEIRO");
const QString TFraMapaCarroPosicaoMapa::ImagemOnibusDianteira = QStringLiteral("ONIBUS_DIANTEIRA");
const QString TFraMapaCarroPosicaoMapa::ImagemOnibusTraseira = QStringLiteral("ONIBUS_TRASEIRA");

QPixmap TFraMapaCarroPosicaoMapa::CarregarImagem(const QString &ANome)
{
    InitTicketsResources();
    // Decoded once: a floor of the same size redrawn for every service reuses them.
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(ANome);
    if (it != cache.constEnd())
        return *it;
    // The picture is loaded from :/tickets/mapa/<name>.png.
    QPixmap imagem(QStringLiteral(":/tickets/mapa/%1.png").arg(ANome));
    cache.insert(ANome, imagem);
    return imagem;
}

// ---------------------------------------------------------------------------------
// Cell

TFraMapaCarroPosicaoMapa::TFraMapaCarroPosicaoMapa(QWidget *AParent, const QPoint &ALocalizacao, int ADimensao)
    : QFrame(AParent), FLocalizacao(ALocalizacao)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, CorBranca);
    setPalette(paleta);
    setCursor(Qt::PointingHandCursor);
    // Object names carry the grid coordinate: the cell at (3, 1) is P_3_1, and its children are
    // Img_3_1 and Txt_3_1.
    setObjectName(QStringLiteral("P_%1_%2").arg(ALocalizacao.x()).arg(ALocalizacao.y()));
    // The size is set before the picture and label are created, because both take their geometry
    // from width() and height(). The border is created last, so it is the top child.
    resize(ADimensao, ADimensao);
    CriarImagem();
    CriarTexto();
    FBorda = new TBordaSelecao(this);
}

TFraMapaCarroPosicaoMapa::~TFraMapaCarroPosicaoMapa() = default;

void TFraMapaCarroPosicaoMapa::CriarImagem()
{
    FImagem = new QLabel(this);
    FImagem->setObjectName(QStringLiteral("Img_%1_%2").arg(FLocalizacao.x()).arg(FLocalizacao.y()));
    // The picture stretches to whatever rectangle AjustarImagem gives the label.
    FImagem->setScaledContents(true);
    FImagem->setCursor(Qt::PointingHandCursor);
    FImagem->setGeometry(0, 0, width(), height());
    // The picture's mouse events go to this cell's eventFilter rather than to the label.
    FImagem->installEventFilter(this);
}

void TFraMapaCarroPosicaoMapa::CriarTexto()
{
    FTexto = new QLabel(this);
    FTexto->setObjectName(QStringLiteral("Txt_%1_%2").arg(FLocalizacao.x()).arg(FLocalizacao.y()));
    FTexto->setCursor(Qt::PointingHandCursor);
    FTexto->setAlignment(Qt::AlignCenter);
    FTexto->setTextFormat(Qt::PlainText);
    // Transparent so the picture shows behind the number.
    FTexto->setAttribute(Qt::WA_TranslucentBackground);
    QFont fonte = FTexto->font();
    fonte.setPointSize(TamanhoFonteNormal);
    FTexto->setFont(fonte);
    // Two pixels narrower than the cell, so the centred number sits one pixel left of the cell's
    // middle.
    FTexto->setGeometry(0, 0, width() - 2, height());
    // Hidden until AlterarImagem receives a valid text colour.
    FTexto->hide();
    FTexto->installEventFilter(this);
}

QRect TFraMapaCarroPosicaoMapa::LimitesImagem() const
{
    // The selected border sits outside the client area, as a window border does.
    const int borda = FSelecionada ? 1 : 0;
    // AjustarImagem shifts the picture by +1 when the cell is selected, and this undoes that
    // shift. For example, a selected seat's picture at (3,3,34,34) reports (2,2,34,34).
    return FImagem->geometry().translated(-borda, -borda);
}

bool TFraMapaCarroPosicaoMapa::Equals(const QObject *AObj) const
{
    const auto *outra = qobject_cast<const TFraMapaCarroPosicaoMapa *>(AObj);
    // Throws EArgumentException for anything that is not a cell. Cells are equal when they share a
    // grid location, whatever their contents.
    if (!outra)
        throw tarsel::EArgumentException(QStringLiteral("Obj deve ser TPosicaoMapa"));
    return outra->FLocalizacao == FLocalizacao;
}

void TFraMapaCarroPosicaoMapa::AlterarCursor(Qt::CursorShape ACursor)
{
    // Re-applied to every cell after each element change: set only what differs.
    FCursor = ACursor;
    // The picture and label carry their own cursors, which would override the panel's cursor, so
    // all three get the shape.
    for (QWidget *controle : {static_cast<QWidget *>(this), static_cast<QWidget *>(FImagem),
                              static_cast<QWidget *>(FTexto)}) {
        if (controle->cursor().shape() != ACursor)
            controle->setCursor(ACursor);
    }
}

void TFraMapaCarroPosicaoMapa::SetElemento(TElementoPosicao AValue)
{
    // Values ordered after epVazio are rejected before any state changes.
    if (quint8(AValue) > quint8(epVazio))
        throw tarsel::EArgumentException(QStringLiteral("Invalid enum argument: %1").arg(QStringLiteral("Value")));
    // Every seat attribute is reset, so a cell whose element changes loses its number, service
    // type, reservation, situation and drag/drop permission.
    FElemento = AValue;
    FCanDrag = false;
    FCanDrop = false;
    FTexto->hide();
    SetNumeroPoltrona(0);
    FTipoServico = TTipoServico(ValorForaDaEnumeracao);
    FReservaPoltrona = rpNenhum;
    FSituacaoPoltrona = spLivre;
    switch (FElemento) {
    case epPoltrona:
        AlterarImagem(ImagemPoltronaLivre, CorBranca);
        break;
    case epCorredor:
        // Aisles and toilets get no text colour, so their number stays hidden.
        AlterarImagem(ImagemOnibusPiso, QColor());
        break;
    case epBanheiro:
        AlterarImagem(ImagemBanheiro, QColor());
        break;
    case epVazio:
        // The empty element clears the picture. The label was already hidden above.
        AlterarImagem(QString(), QColor());
        break;
    }
}

void TFraMapaCarroPosicaoMapa::SetNumeroPoltrona(int AValue)
{
    FNumeroPoltrona = AValue;
    // The text changes even while the label is hidden; only AlterarImagem's colour decides whether
    // it shows.
    FTexto->setText(QString::number(AValue));
}

void TFraMapaCarroPosicaoMapa::SetReservaPoltrona(TReservaPoltrona AValue)
{
    FReservaPoltrona = AValue;
    // The reservation is always stored, but its picture only shows while the seat is free. It
    // appears once the situation returns to spLivre.
    AtualizarImagemReserva();
}

void TFraMapaCarroPosicaoMapa::SetSituacaoPoltrona(TSituacaoPoltrona AValue)
{
    FSituacaoPoltrona = AValue;
    // A free seat falls back to its reservation's picture. The other situations replace that
    // picture, with a black number on reserved seats and a white one on occupied and blocked
    // seats.
    switch (AValue) {
    case spLivre:
        AtualizarImagemReserva();
        break;
    case spReservada:
        AlterarImagem(ImagemPoltronaReservada, CorPreta);
        break;
    case spOcupada:
        AlterarImagem(ImagemPoltronaOcupada, CorBranca);
        break;
    case spBloqueada:
        AlterarImagem(ImagemPoltronaBloqueada, CorBranca);
        break;
    }
}

void TFraMapaCarroPosicaoMapa::SetSelecionada(bool AValue)
{
    FSelecionada = AValue;
    if (AValue)
        AplicarEstiloSelecionado();
    else
        AplicarEstiloNormal();
    // Runs after the style because the picture's rectangle depends on FSelecionada.
    AjustarImagem();
}

void TFraMapaCarroPosicaoMapa::SetBevelInternoElevado(bool AValue)
{
    FBevelElevado = AValue;
    // The bevel itself is drawn in paintEvent; this only schedules a repaint.
    update();
}

void TFraMapaCarroPosicaoMapa::AlterarImagem(const QString &ANome, const QColor &ACorTexto)
{
    if (ANome.isEmpty()) {
        FImagem->clear();
        FNomeImagem.clear();
    } else {
        // The same picture again keeps the label's scaled copy.
        if (ANome != FNomeImagem || FImagem->pixmap().isNull())
            FImagem->setPixmap(CarregarImagem(ANome));
        FNomeImagem = ANome;
        FCorTexto = ACorTexto;
        // An invalid QColor means no number is shown. The palette is only replaced when the colour
        // actually differs.
        if (ACorTexto.isValid()) {
            if (FTexto->palette().color(QPalette::WindowText) != ACorTexto) {
                QPalette paleta = FTexto->palette();
                paleta.setColor(QPalette::WindowText, ACorTexto);
                FTexto->setPalette(paleta);
            }
            FTexto->show();
        } else {
            FTexto->hide();
        }
        AjustarImagem();
    }
    FTexto->update();
}

void TFraMapaCarroPosicaoMapa::AtualizarImagemReserva()
{
    // A reserved, occupied or blocked picture takes precedence over any reservation kind.
    if (FSituacaoPoltrona != spLivre)
        return;
    switch (FReservaPoltrona) {
    case rpNenhum:
        AlterarImagem(ImagemPoltronaLivre, CorBranca);
        break;
    case rpIdoso:
        AlterarImagem(ImagemPoltronaIdoso, CorBranca);
        break;
    case rpIdJovem:
        AlterarImagem(ImagemPoltronaIdJovem, CorPreta);
        break;
    case rpPne:
        AlterarImagem(ImagemPoltronaPne, CorPreta);
        break;
    case rpMulher:
        AlterarImagem(ImagemPoltronaMulher, CorPreta);
        break;
    }
}

void TFraMapaCarroPosicaoMapa::AjustarImagem()
{
    QRect limites;
    switch (FElemento) {
    case epPoltrona:
        // These are fixed pixel values that do not follow the cell size. A seat's picture grows
        // from 30×30 at (5,5) to 34×34 at (2,2), and the +1 shift below places it at (3,3).
        limites = FSelecionada ? QRect(2, 2, 34, 34) : QRect(5, 5, 30, 30);
        break;
    case epBanheiro:
        limites = FSelecionada ? QRect(2, 2, 34, 34) : QRect(3, 3, 34, 34);
        break;
    default:
        // For other elements the -1 here and the +1 shift below cancel out, so selection does not
        // move their picture.
        limites = FSelecionada ? QRect(-1, -1, width(), height()) : QRect(0, 0, width(), height());
        break;
    }
    const int borda = FSelecionada ? 1 : 0;
    FImagem->setGeometry(limites.translated(borda, borda));
}

void TFraMapaCarroPosicaoMapa::AplicarEstiloSelecionado()
{
    QFont fonte = FTexto->font();
    fonte.setPointSize(TamanhoFonteSelecionado);
    FTexto->setFont(fonte);
    // The label stays anchored to the client area, inside the border.
    FTexto->setGeometry(1, 1, width() - 4, height() - 2);
    FBorda->setGeometry(rect());
    FBorda->show();
    // Raised so the border stays over the picture, the label and any child added later.
    FBorda->raise();
    update();
}

void TFraMapaCarroPosicaoMapa::AplicarEstiloNormal()
{
    QFont fonte = FTexto->font();
    fonte.setPointSize(TamanhoFonteNormal);
    FTexto->setFont(fonte);
    FTexto->setGeometry(0, 0, width() - 2, height());
    FBorda->hide();
    update();
}

void TFraMapaCarroPosicaoMapa::resizeEvent(QResizeEvent *AEvent)
{
    QFrame::resizeEvent(AEvent);
    // The constructor resizes before creating the label and the border, so they may not exist yet.
    if (!FTexto || !FBorda)
        return;
    FBorda->setGeometry(rect());
    if (FSelecionada)
        FTexto->setGeometry(1, 1, width() - 4, height() - 2);
    else
        FTexto->setGeometry(0, 0, width() - 2, height());
}

void TFraMapaCarroPosicaoMapa::paintEvent(QPaintEvent *AEvent)
{
    QFrame::paintEvent(AEvent);
    // Only cells with a raised bevel, as set while design mode is on, paint anything beyond the
    // frame.
    if (!FBevelElevado)
        return;
    QPainter painter(this);
    QRect r = rect();
    // When selected, the bevel is drawn one pixel in, inside the selection border.
    if (FSelecionada)
        r.adjust(1, 1, -1, -1);
    if (FBevelElevado) {
        painter.setPen(CorBevelClaro);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(CorBevelEscuro);
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
}

// The panel itself only clicks; its picture and label also press and drag.
void TFraMapaCarroPosicaoMapa::mousePressEvent(QMouseEvent *AEvent)
{
    // A press on the bare panel also gives the map the arrow keys.
    FocarMapa(this);
    if (AEvent->button() == Qt::LeftButton)
        FComponentePressionado = this;
    AEvent->accept();
}

void TFraMapaCarroPosicaoMapa::mouseReleaseEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (AEvent->button() != Qt::LeftButton)
        return;
    // A click needs both the left press and the release on this panel, with the release inside it.
    // Moving off the panel before releasing cancels the click.
    const bool clicou = FComponentePressionado == this && rect().contains(AEvent->position().toPoint());
    FComponentePressionado = nullptr;
    if (clicou)
        ComponenteClick();
}

bool TFraMapaCarroPosicaoMapa::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only the picture and the label are filtered; events for anything else pass on untouched.
    if (AWatched != FImagem && AWatched != FTexto)
        return QFrame::eventFilter(AWatched, AEvent);
    auto *componente = static_cast<QWidget *>(AWatched);
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto *evento = static_cast<QMouseEvent *>(AEvent);
        FocarMapa(this);
        // A right press clears the pressed child, so a later left release is not taken as a click.
        FComponentePressionado = evento->button() == Qt::LeftButton ? componente : nullptr;
        ComponenteMouseDown(evento);
        // Returning true keeps the picture and label from handling the mouse themselves.
        return true;
    }
    case QEvent::MouseMove:
        ComponenteMouseMove(static_cast<QMouseEvent *>(AEvent));
        return true;
    case QEvent::MouseButtonRelease:
        ComponenteMouseUp(componente, static_cast<QMouseEvent *>(AEvent));
        return true;
    case QEvent::MouseButtonDblClick:
        // The entry gesture: a double-click on the picture or the number.
        FComponentePressionado = nullptr;
        if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton && FOnEntrada)
            FOnEntrada(this);
        return true;
    default:
        return QFrame::eventFilter(AWatched, AEvent);
    }
}

void TFraMapaCarroPosicaoMapa::ComponenteClick()
{
    if (FOnSelecao)
        FOnSelecao(this);
}

void TFraMapaCarroPosicaoMapa::ComponenteMouseDown(QMouseEvent *AEvent)
{
    // Multi-selection needs the left button alone with Ctrl as the only modifier. The toggle then
    // happens on release, through ComponenteClick.
    FMultiSelecao = AEvent->button() == Qt::LeftButton && AEvent->buttons() == Qt::LeftButton
                    && AEvent->modifiers() == Qt::ControlModifier;
    // A Ctrl press, or a press on a cell that cannot be dragged, waits for the release to count as
    // a click.
    if (FMultiSelecao || !FCanDrag || AEvent->button() != Qt::LeftButton)
        return;
    // The press selects at once; its release is no second click.
    FComponentePressionado = nullptr;
    const QPoint ponto = AEvent->globalPosition().toPoint();
    // ComponenteClick runs the frame's handlers, which may destroy this cell. The QPointer detects
    // that, and the drag is then not armed.
    QPointer<TFraMapaCarroPosicaoMapa> eu(this);
    ComponenteClick();
    if (!eu)
        return;
    FArrastarArmado = true;
    FArrastando = false;
    FPontoPressao = ponto;
}

void TFraMapaCarroPosicaoMapa::ComponenteMouseMove(QMouseEvent *AEvent)
{
    if (!FArrastarArmado)
        return;
    const QPoint ponto = AEvent->globalPosition().toPoint();
    if (!FArrastando) {
        // The drag starts only once the pointer has moved the platform's start distance from the
        // press, measured as the sum of the x and y offsets. A move from (100,100) to (104,103)
        // counts as 7.
        if ((ponto - FPontoPressao).manhattanLength() < QApplication::startDragDistance())
            return;
        FArrastando = true;
        // The Esc filter watches the whole application only while a drag is under way, and ends
        // the drag with no destination.
        FFiltroTeclado = std::make_unique<TFiltroEscArrastar>([this] { FinalizarArrastar(nullptr); });
        qApp->installEventFilter(FFiltroTeclado.get());
    }
    AtualizarCursorArrastar(ponto);
}

void TFraMapaCarroPosicaoMapa::ComponenteMouseUp(QWidget *AComponente, QMouseEvent *AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    if (FArrastarArmado) {
        TFraMapaCarroPosicaoMapa *destino = nullptr;
        // A drag that never crossed the threshold, or that ends over a cell that does not accept
        // drops, still finishes, but with no destination.
        if (FArrastando && FOnLocalizar) {
            destino = FOnLocalizar(AEvent->globalPosition().toPoint());
            if (destino && !destino->FCanDrop)
                destino = nullptr;
        }
        FinalizarArrastar(destino);
        return;
    }
    // Same click rule as mouseReleaseEvent, but measured on the child that received the press.
    const bool clicou = FComponentePressionado == AComponente && AComponente->rect().contains(AEvent->position().toPoint());
    FComponentePressionado = nullptr;
    if (clicou)
        ComponenteClick();
}

void TFraMapaCarroPosicaoMapa::AtualizarCursorArrastar(const QPoint &AGlobal)
{
    TFraMapaCarroPosicaoMapa *destino = FOnLocalizar ? FOnLocalizar(AGlobal) : nullptr;
    // Any cell with FCanDrop gives the move cursor, the dragged cell itself included. Everywhere
    // else, outside the visible grid included, shows the forbidden cursor.
    const Qt::CursorShape cursor = destino && destino->FCanDrop ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
    setCursor(cursor);
    FImagem->setCursor(cursor);
    FTexto->setCursor(cursor);
}

void TFraMapaCarroPosicaoMapa::FinalizarArrastar(TFraMapaCarroPosicaoMapa *ADestino)
{
    // Deferred: this may run inside the filter's own handler.
    if (FFiltroTeclado) {
        qApp->removeEventFilter(FFiltroTeclado.get());
        // release() gives up ownership before the deferred delete, so the unique_ptr does not free
        // the filter a second time.
        FFiltroTeclado.release()->deleteLater();
    }
    FArrastarArmado = false;
    FArrastando = false;
    FComponentePressionado = nullptr;
    // Replaces the drag cursors on the panel, picture and label with the cell's usual cursor.
    AlterarCursor(FCursor);
    if (FOnEndDrag)
        FOnEndDrag(this, ADestino);
}

// ---------------------------------------------------------------------------------
// Frame

TFraMapaCarro::TFraMapaCarro(QWidget *AOwner) : TFrameBase(AOwner)
{
    // The front and rear pictures below are loaded from the resource file.
    InitTicketsResources();
    setObjectName(QStringLiteral("FraMapaCarro"));
    resize(LarguraPadrao, AlturaPadrao);
    // Strong focus lets the frame itself take the arrow keys, which keyPressEvent turns into seat
    // moves.
    setFocusPolicy(Qt::StrongFocus);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    FPnlIdentificacao = new QWidget(this);
    FPnlIdentificacao->setObjectName(QStringLiteral("PnlIdentificacao"));
    FPnlIdentificacao->setFixedHeight(22);
    FLblIdentificacao = new QLabel(FPnlIdentificacao);
    FLblIdentificacao->setObjectName(QStringLiteral("LblIdentificacao"));
    FLblIdentificacao->setTextFormat(Qt::PlainText);
    const QFont fonte = tarsel::theme::UiFont(13, true);
    FLblIdentificacao->setFont(fonte);
    FLblIdentificacao->move(8, 4);
    // The identification bar stays hidden until SetModoDesenho(false) shows it.
    FPnlIdentificacao->hide();
    raiz->addWidget(FPnlIdentificacao);

    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    raiz->addLayout(corpo, 1);

    FImgDianteira = new QLabel(this);
    FImgDianteira->setObjectName(QStringLiteral("ImgDianteira"));
    FImgDianteira->setFixedWidth(89);
    FImgDianteira->setScaledContents(true);
    FImgDianteira->setPixmap(TPosicaoMapa::CarregarImagem(TPosicaoMapa::ImagemOnibusDianteira));
    FImgDianteira->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    corpo->addWidget(FImgDianteira);

    FPnlMapa = new QWidget(this);
    FPnlMapa->setObjectName(QStringLiteral("PnlMapa"));
    auto *mapa = new QVBoxLayout(FPnlMapa);
    mapa->setContentsMargins(0, 0, 0, 0);
    mapa->setSpacing(0);
    // Builds the one-pixel lines in CorBorda that sit above and below the scroll area.
    auto novaBorda = [this](const QString &ANome) {
        auto *borda = new QWidget(FPnlMapa);
        borda->setObjectName(ANome);
        borda->setFixedHeight(1);
        borda->setAutoFillBackground(true);
        QPalette paleta = borda->palette();
        paleta.setColor(QPalette::Window, CorBorda);
        borda->setPalette(paleta);
        return borda;
    };
    FPnlBordaDireita = novaBorda(QStringLiteral("PnlBordaDireita"));
    mapa->addWidget(FPnlBordaDireita);

    FScbMapa = new QScrollArea(FPnlMapa);
    FScbMapa->setObjectName(QStringLiteral("ScbMapa"));
    FScbMapa->setFrameShape(QFrame::NoFrame);
    // The frame itself takes the keys.
    FScbMapa->setFocusPolicy(Qt::NoFocus);
    // The content is not resized by the scroll area. AjustarBarrasRolagem sizes it from the grid,
    // so scroll bars appear once the grid outgrows the viewport.
    FScbMapa->setWidgetResizable(false);
    FScbMapa->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FScbMapa->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FScbMapa->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FScbMapa->viewport()->setAutoFillBackground(false);
    FScbMapa->setAutoFillBackground(false);
    FConteudoMapa = new QWidget;
    FConteudoMapa->setObjectName(QStringLiteral("ConteudoMapa"));
    FConteudoMapa->setAutoFillBackground(false);
    FConteudoMapa->resize(0, 0);
    FScbMapa->setWidget(FConteudoMapa);
    mapa->addWidget(FScbMapa, 1);

    FPnlBordaEsquerda = novaBorda(QStringLiteral("PnlBordaEsquerda"));
    mapa->addWidget(FPnlBordaEsquerda);
    corpo->addWidget(FPnlMapa, 1);

    FImgTraseira = new QLabel(this);
    FImgTraseira->setObjectName(QStringLiteral("ImgTraseira"));
    FImgTraseira->setFixedWidth(14);
    FImgTraseira->setScaledContents(true);
    FImgTraseira->setPixmap(TPosicaoMapa::CarregarImagem(TPosicaoMapa::ImagemOnibusTraseira));
    FImgTraseira->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    corpo->addWidget(FImgTraseira);
}

TFraMapaCarro::~TFraMapaCarro()
{
    // The cells go with their parent; forget them first.
    FPosicoes.clear();
    FIndice.clear();
}

void TFraMapaCarro::SetQuantidadeLinhas(int AValue)
{
    // Negative counts are ignored, but zero is accepted and empties the grid, as Limpar relies on.
    // Every accepted value redraws the grid.
    if (AValue < 0)
        return;
    FQuantidadeLinhas = AValue;
    DesenharMapa();
}

void TFraMapaCarro::SetQuantidadeColunas(int AValue)
{
    if (AValue < 0)
        return;
    FQuantidadeColunas = AValue;
    DesenharMapa();
}

void TFraMapaCarro::SetDimensaoPosicao(int AValue)
{
    // Zero is rejected because AjustarBarrasRolagem divides by the cell size.
    if (AValue <= 0)
        return;
    FDimensaoPosicao = AValue;
    DesenharMapa();
}

QList<QPoint> TFraMapaCarro::PosicoesMapa() const
{
    QList<QPoint> lista;
    // Locations come in creation order, column by column.
    lista.reserve(FPosicoes.size());
    for (const TPosicaoMapa *posicao : FPosicoes)
        lista.append(posicao->Localizacao());
    return lista;
}

QList<QPoint> TFraMapaCarro::PosicoesSelecionadas() const
{
    QList<QPoint> lista;
    for (const TPosicaoMapa *posicao : FPosicoes) {
        if (posicao->Selecionada())
            lista.append(posicao->Localizacao());
    }
    return lista;
}

void TFraMapaCarro::SetModoDesenho(bool AValue)
{
    FModoDesenho = AValue;
    // Turning design mode on raises the bevel of every existing cell, and cells created later take
    // FModoDesenho. Turning it off leaves existing bevels as they are.
    if (AValue) {
        for (TPosicaoMapa *posicao : std::as_const(FPosicoes))
            posicao->SetBevelInternoElevado(true);
    }
    FPnlIdentificacao->setVisible(!AValue);
    GerenciarCursores();
}

QString TFraMapaCarro::Identificacao() const
{
    return FLblIdentificacao->text();
}

void TFraMapaCarro::SetIdentificacao(const QString &AValue)
{
    FLblIdentificacao->setText(AValue);
    // The label is placed with move() and no layout, so it is sized to its text here.
    FLblIdentificacao->adjustSize();
}

TFraMapaCarro::TPosicaoMapa *TFraMapaCarro::Posicao(int PosicaoX, int PosicaoY) const
{
    // Coordinates outside the grid give nullptr.
    return FIndice.value(ChaveLocalizacao(PosicaoX, PosicaoY), nullptr);
}

TFraMapaCarro::TPosicaoMapa *TFraMapaCarro::PosicaoSeAssento(int PosicaoX, int PosicaoY) const
{
    TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    // Seat-only setters use this lookup, so they do nothing on aisles, toilets and empty cells.
    return posicao && posicao->Elemento() == epPoltrona ? posicao : nullptr;
}

TElementoPosicao TFraMapaCarro::GetElementoPosicao(int PosicaoX, int PosicaoY) const
{
    const TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    return posicao ? posicao->Elemento() : TElementoPosicao(ValorForaDaEnumeracao);
}

int TFraMapaCarro::GetNumeroPoltrona(int PosicaoX, int PosicaoY) const
{
    const TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    return posicao ? posicao->NumeroPoltrona() : 0;
}

TTipoServico TFraMapaCarro::GetTipoServicoPoltrona(int PosicaoX, int PosicaoY) const
{
    const TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY);
    return posicao ? posicao->TipoServico() : TTipoServico(ValorForaDaEnumeracao);
}

TReservaPoltrona TFraMapaCarro::GetReservaPoltrona(int PosicaoX, int PosicaoY) const
{
    const TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    return posicao ? posicao->ReservaPoltrona() : rpNenhum;
}

TSituacaoPoltrona TFraMapaCarro::GetSituacaoPoltrona(int PosicaoX, int PosicaoY) const
{
    const TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    return posicao ? posicao->SituacaoPoltrona() : spLivre;
}

QPoint TFraMapaCarro::GetLocalizacaoPoltrona(int NumeroPoltrona) const
{
    // Scans in creation order and returns the first match, or (-1,-1) when there is none. Non-seat
    // cells carry number 0, so asking for 0 can return one of them.
    for (const TPosicaoMapa *posicao : FPosicoes) {
        if (posicao->NumeroPoltrona() == NumeroPoltrona)
            return posicao->Localizacao();
    }
    return QPoint(-1, -1);
}

bool TFraMapaCarro::IsPosicaoArrastando(int PosicaoX, int PosicaoY) const
{
    const TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    return posicao && posicao->Arrastando();
}

void TFraMapaCarro::AlterarElemento(int PosicaoX, int PosicaoY, TElementoPosicao Elemento)
{
    TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY);
    if (!posicao)
        return;
    posicao->SetElemento(Elemento);
    // Cursors are re-evaluated for every cell, because whether a cell is a seat decides its
    // cursor.
    GerenciarCursores();
}

void TFraMapaCarro::AlterarNumeroPoltrona(int PosicaoX, int PosicaoY, int NumeroPoltrona)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetNumeroPoltrona(NumeroPoltrona);
}

void TFraMapaCarro::AlterarTipoServico(int PosicaoX, int PosicaoY, TTipoServico TipoServico)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetTipoServico(TipoServico);
}

void TFraMapaCarro::AlterarReserva(int PosicaoX, int PosicaoY, TReservaPoltrona Reserva)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetReservaPoltrona(Reserva);
}

void TFraMapaCarro::AlterarSituacaoPoltrona(int PosicaoX, int PosicaoY, TSituacaoPoltrona Situacao)
{
    TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY);
    if (!posicao)
        return;
    posicao->SetSituacaoPoltrona(Situacao);
    // The callback fires for every call on a seat, even when the situation did not change.
    if (FOnSituacaoPoltronaAlterada)
        FOnSituacaoPoltronaAlterada(PosicaoX, PosicaoY, Situacao);
}

void TFraMapaCarro::AtivarDrag(int PosicaoX, int PosicaoY)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetCanDrag(true);
}

void TFraMapaCarro::DesativarDrag(int PosicaoX, int PosicaoY)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetCanDrag(false);
}

void TFraMapaCarro::AtivarDrop(int PosicaoX, int PosicaoY)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetCanDrop(true);
}

void TFraMapaCarro::DesativarDrop(int PosicaoX, int PosicaoY)
{
    if (TPosicaoMapa *posicao = PosicaoSeAssento(PosicaoX, PosicaoY))
        posicao->SetCanDrop(false);
}

void TFraMapaCarro::Selecionar(int PosicaoX, int PosicaoY)
{
    // Goes through ComponenteClick, so it follows the same rules as a mouse click: the cell's
    // FMultiSelecao decides between toggling and replacing, and FOnPosicaoSelecionada fires.
    if (TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY))
        posicao->ComponenteClick();
}

void TFraMapaCarro::Deselecionar(int PosicaoX, int PosicaoY)
{
    // The focus mark is not refreshed here; LimparSelecao refreshes it after deselecting all.
    if (TPosicaoMapa *posicao = Posicao(PosicaoX, PosicaoY))
        posicao->SetSelecionada(false);
}

void TFraMapaCarro::LimparSelecao()
{
    for (TPosicaoMapa *posicao : std::as_const(FPosicoes)) {
        if (posicao->Selecionada())
            Deselecionar(posicao->Localizacao().x(), posicao->Localizacao().y());
    }
    AtualizarMarcaFoco();
}

void TFraMapaCarro::Limpar()
{
    // With both counts at zero, ExcluirPosicoes removes every cell. Each setter redraws the grid
    // on its own.
    SetQuantidadeLinhas(0);
    SetQuantidadeColunas(0);
    SetIdentificacao(QString());
}

void TFraMapaCarro::DesenharMapa()
{
    // Painting waits for the whole grid, also when a step fails.
    struct TSuspensao {
        QWidget *Alvo;
        bool Antes;
        explicit TSuspensao(QWidget *AAlvo) : Alvo(AAlvo), Antes(AAlvo->updatesEnabled()) { Alvo->setUpdatesEnabled(false); }
        ~TSuspensao() { Alvo->setUpdatesEnabled(Antes); }
    } suspensao(FScbMapa);

    // The content is resized first, missing cells are then created and every cell is placed, and
    // cells outside the new bounds are removed last. The focus mark is recomputed afterwards,
    // because the first seat may have changed.
    AjustarBarrasRolagem();
    IncluirPosicoes();
    for (TPosicaoMapa *posicao : std::as_const(FPosicoes)) {
        if (posicao->parentWidget() != FConteudoMapa)
            posicao->setParent(FConteudoMapa);
    }
    ExcluirPosicoes();
    AtualizarMarcaFoco();
}

void TFraMapaCarro::AjustarBarrasRolagem()
{
    const int d = FDimensaoPosicao;
    // For example, 12 columns and 4 rows of 40-pixel cells give a 480×160 content widget.
    FConteudoMapa->resize(FQuantidadeColunas * d, FQuantidadeLinhas * d);
    QScrollBar *horizontal = FScbMapa->horizontalScrollBar();
    QScrollBar *vertical = FScbMapa->verticalScrollBar();
    // A scroll step moves whole cells.
    const int passoHorizontal = (FScbMapa->viewport()->width() / d) * d;
    const int passoVertical = (FScbMapa->viewport()->height() / d) * d;
    horizontal->setSingleStep(passoHorizontal > 0 ? passoHorizontal : d);
    vertical->setSingleStep(passoVertical > 0 ? passoVertical : d);
    // Every redraw scrolls back to the top-left corner.
    horizontal->setValue(0);
    vertical->setValue(0);
}

void TFraMapaCarro::IncluirPosicoes()
{
    const int d = FDimensaoPosicao;
    for (int x = 0; x < FQuantidadeColunas; ++x) {
        for (int y = 0; y < FQuantidadeLinhas; ++y) {
            TPosicaoMapa *posicao = Posicao(x, y);
            // Existing cells are kept with their state; only missing coordinates get a new cell.
            if (!posicao) {
                posicao = new TPosicaoMapa(FConteudoMapa, QPoint(x, y), d);
                posicao->SetBevelInternoElevado(FModoDesenho);
                // Each handler counts itself as running, so that ExcluirPosicoes defers deleting a
                // cell whose handler clears the map.
                posicao->FOnSelecao = [this](TPosicaoMapa *APosicao) {
                    TEventoCelula evento(FEventosCelula);
                    PosicaoOnSelecao(APosicao);
                };
                posicao->FOnEntrada = [this](TPosicaoMapa *APosicao) {
                    TEventoCelula evento(FEventosCelula);
                    PosicaoOnEntrada(APosicao);
                };
                posicao->FOnEndDrag = [this](TPosicaoMapa *AOrigem, TPosicaoMapa *ADestino) {
                    TEventoCelula evento(FEventosCelula);
                    PosicaoOnEndDrag(AOrigem, ADestino);
                };
                // Lets a dragged cell find the cell under the pointer to use as its drop target.
                posicao->FOnLocalizar = [this](const QPoint &AGlobal) { return PosicaoSobPonto(AGlobal); };
                FPosicoes.append(posicao);
                FIndice.insert(ChaveLocalizacao(x, y), posicao);
                posicao->show();
            }
            // Rows are flipped on screen. With 4 rows of 40 pixels, y=0 is drawn at 120 and y=3 at
            // 0, so y grows upward.
            posicao->setGeometry(x * d, (FQuantidadeLinhas - 1 - y) * d, d, d);
        }
    }
}

void TFraMapaCarro::ExcluirPosicoes()
{
    QList<TPosicaoMapa *> fora;
    for (TPosicaoMapa *posicao : std::as_const(FPosicoes)) {
        const QPoint l = posicao->Localizacao();
        // A cell is out of the grid when its column or its row reaches the new count.
        if (l.x() > FQuantidadeColunas - 1 || l.y() > FQuantidadeLinhas - 1)
            fora.append(posicao);
    }
    for (TPosicaoMapa *posicao : std::as_const(fora)) {
        FPosicoes.removeOne(posicao);
        FIndice.remove(ChaveLocalizacao(posicao->Localizacao().x(), posicao->Localizacao().y()));
        if (FEventosCelula > 0) {
            // A cell's own handler is still running: free it once that returns.
            posicao->hide();
            posicao->deleteLater();
        } else {
            // No cell handler is running, so the cell is freed at once.
            delete posicao;
        }
    }
}

void TFraMapaCarro::GerenciarCursores()
{
    // Runs after every element change: cells already showing their cursor are left
    // alone (a drag under way restores its cell's cursor when it ends).
    for (TPosicaoMapa *posicao : std::as_const(FPosicoes)) {
        const Qt::CursorShape cursor =
            FModoDesenho || posicao->Elemento() == epPoltrona ? Qt::PointingHandCursor : Qt::ArrowCursor;
        if (posicao->FCursor != cursor)
            posicao->AlterarCursor(cursor);
    }
}

TFraMapaCarro::TPosicaoMapa *TFraMapaCarro::PosicaoSobPonto(const QPoint &AGlobal) const
{
    // Only what shows of the grid counts, and only a cell's picture or label.
    QWidget *viewport = FScbMapa->viewport();
    // Parts of the grid scrolled out of view are excluded here, since childAt on the content
    // widget would still find them.
    if (!viewport->rect().contains(viewport->mapFromGlobal(AGlobal)))
        return nullptr;
    QWidget *componente = FConteudoMapa->childAt(FConteudoMapa->mapFromGlobal(AGlobal));
    if (!componente)
        return nullptr;
    auto *posicao = qobject_cast<TPosicaoMapa *>(componente->parentWidget());
    // A point in the panel's margin around a picture finds the panel itself, whose parent is not a
    // cell, so the margin is no target.
    if (!posicao || (componente != posicao->Imagem() && componente != posicao->Texto()))
        return nullptr;
    // Excludes cells already removed from the grid but still waiting for their deferred delete.
    return FPosicoes.contains(posicao) ? posicao : nullptr;
}

void TFraMapaCarro::PosicaoOnSelecao(TPosicaoMapa *Posicao)
{
    // Ctrl toggles only this cell and leaves the rest of the selection alone.
    if (Posicao->MultiSelecao()) {
        Posicao->SetSelecionada(!Posicao->Selecionada());
    } else {
        for (TPosicaoMapa *outra : std::as_const(FPosicoes)) {
            if (outra->Selecionada())
                outra->SetSelecionada(false);
        }
        // Outside design mode, clicking a non-seat clears the selection without selecting
        // anything.
        if (FModoDesenho || Posicao->Elemento() == epPoltrona)
            Posicao->SetSelecionada(true);
    }
    AtualizarMarcaFoco();
    // Reported only when the cell ends up selected; a Ctrl toggle that turns it off reports
    // nothing.
    if (Posicao->Selecionada() && FOnPosicaoSelecionada)
        FOnPosicaoSelecionada(Posicao->Localizacao().x(), Posicao->Localizacao().y());
}

void TFraMapaCarro::keyPressEvent(QKeyEvent *AEvent)
{
    // Any modifier other than the keypad flag, such as Shift+Left, goes to the base class
    // untouched.
    if (AEvent->modifiers() & ~(Qt::KeypadModifier)) {
        TFrameBase::keyPressEvent(AEvent);
        return;
    }
    switch (AEvent->key()) {
    case Qt::Key_Left:
        MoverSelecao(-1, 0);
        break;
    case Qt::Key_Right:
        MoverSelecao(1, 0);
        break;
    case Qt::Key_Up:
        // Up adds 1 to y because IncluirPosicoes draws higher rows nearer the top.
        MoverSelecao(0, 1);
        break;
    case Qt::Key_Down:
        MoverSelecao(0, -1);
        break;
    case Qt::Key_Space:
        // Space only selects the marked seat when no seat is selected and a focus mark exists;
        // otherwise the key passes on.
        if (!FPosicaoFoco || !PosicoesSelecionadas().isEmpty()) {
            TFrameBase::keyPressEvent(AEvent);
            return;
        }
        MoverSelecao(0, 0);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QList<QPoint> selecionadas = PosicoesSelecionadas();
        // With several seats selected, the first in creation order is used.
        TPosicaoMapa *posicao = selecionadas.isEmpty() ? nullptr : Posicao(selecionadas.first().x(), selecionadas.first().y());
        if (posicao && posicao->Elemento() == epPoltrona) {
            // Counted as a cell handler, so a handler that clears the map defers deleting this
            // cell.
            TEventoCelula evento(FEventosCelula);
            PosicaoOnEntrada(posicao);
        }
        break;
    }
    default:
        TFrameBase::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
}

TFraMapaCarro::TPosicaoMapa *TFraMapaCarro::PrimeiraPoltrona() const
{
    TPosicaoMapa *primeira = nullptr;
    for (TPosicaoMapa *posicao : std::as_const(FPosicoes)) {
        if (posicao->Elemento() != epPoltrona)
            continue;
        const QPoint l = posicao->Localizacao();
        // The first seat is in the lowest column and, within that column, has the highest y, which
        // is the topmost on screen. Among seats at (0,0), (0,3) and (1,3), this picks (0,3).
        if (!primeira || l.x() < primeira->Localizacao().x()
            || (l.x() == primeira->Localizacao().x() && l.y() > primeira->Localizacao().y()))
            primeira = posicao;
    }
    return primeira;
}

void TFraMapaCarro::AtualizarMarcaFoco()
{
    // The mark shows only while the frame has focus and nothing is selected.
    TPosicaoMapa *alvo = hasFocus() && PosicoesSelecionadas().isEmpty() ? PrimeiraPoltrona() : nullptr;
    FPosicaoFoco = alvo;
    if (!alvo) {
        if (FMarcaFoco)
            FMarcaFoco->hide();
        return;
    }
    if (!FMarcaFoco)
        FMarcaFoco = new TMarcaFoco(alvo);
    else if (FMarcaFoco->parentWidget() != alvo)
        FMarcaFoco->setParent(alvo);
    FMarcaFoco->setGeometry(alvo->rect());
    FMarcaFoco->show();
    FMarcaFoco->raise();
}

void TFraMapaCarro::focusInEvent(QFocusEvent *AEvent)
{
    TFrameBase::focusInEvent(AEvent);
    AtualizarMarcaFoco();
}

void TFraMapaCarro::focusOutEvent(QFocusEvent *AEvent)
{
    TFrameBase::focusOutEvent(AEvent);
    AtualizarMarcaFoco();
}

void TFraMapaCarro::MoverSelecao(int ADx, int ADy)
{
    const QList<QPoint> selecionadas = PosicoesSelecionadas();
    // With no seat selected the arrows start from the seat that shows the keyboard's
    // place: the first arrow moves on from the seat the agent sees marked.
    TPosicaoMapa *marcada = nullptr;
    QPoint l;
    if (selecionadas.isEmpty()) {
        marcada = FPosicaoFoco ? FPosicaoFoco.data() : PrimeiraPoltrona();
        if (!marcada)
            return;
        l = marcada->Localizacao();
    } else {
        l = selecionadas.first();
    }
    TPosicaoMapa *destino = nullptr;
    // The nearest seat in that direction; aisles and toilets are stepped over.
    while (!destino && (ADx != 0 || ADy != 0)) {
        l += QPoint(ADx, ADy);
        // The search stops at the grid's edge. From (2,1) moving right in a 4-column grid, it
        // tries (3,1), then stops at (4,1) if (3,1) is not a seat.
        if (l.x() < 0 || l.y() < 0 || l.x() >= FQuantidadeColunas || l.y() >= FQuantidadeLinhas)
            break;
        TPosicaoMapa *posicao = Posicao(l.x(), l.y());
        if (posicao && posicao->Elemento() == epPoltrona)
            destino = posicao;
    }
    // Nothing that way from the marked seat (or Space): the key selects the marked seat.
    if (!destino)
        destino = marcada;
    if (!destino)
        return;
    // Scrolls with zero margins until the whole target seat shows.
    FScbMapa->ensureWidgetVisible(destino, 0, 0);
    const QPoint alvo = destino->Localizacao();
    // A press with Ctrl on it earlier would make the key flip it instead.
    destino->FMultiSelecao = false;
    // Selecting through a click replaces the selection and fires FOnPosicaoSelecionada.
    Selecionar(alvo.x(), alvo.y());
}

void TFraMapaCarro::PosicaoOnEntrada(TPosicaoMapa *Posicao)
{
    if (FOnPosicaoEntrada)
        FOnPosicaoEntrada(Posicao->Localizacao().x(), Posicao->Localizacao().y());
}

void TFraMapaCarro::PosicaoOnEndDrag(TPosicaoMapa *Origem, TPosicaoMapa *Destino)
{
    // A drag that ended with no valid target, or with no handler set, is dropped without a call.
    if (!Origem || !Destino || !FOnFinalizacaoArrastarESoltar)
        return;
    const QPoint origem = Origem->Localizacao();
    const QPoint destino = Destino->Localizacao();
    FOnFinalizacaoArrastarESoltar(origem.x(), origem.y(), destino.x(), destino.y());
}
