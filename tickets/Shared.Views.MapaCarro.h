#pragma once
// The seat map: one floor of a coach as a scrollable grid of square cells, the front
// of the coach on the left, column X growing to the right and row Y growing upwards
// (row 0 is the lowest on screen). Each cell holds a seat, a corridor, a toilet or an
// empty space; a seat shows its number on a picture of its status or, while free, of
// the passenger kind it is set aside for. The frame knows nothing of tickets: its
// owner fills it, sets seat statuses, switches dragging per seat and handles its events.
//
// Events are single handlers (empty when unassigned), raised on the user-interface
// thread from inside the cells' mouse and key handling; a handler may rebuild or clear
// the map.
//
// Keyboard: the frame takes the focus (also when a cell is pressed); the arrow keys
// select the next seat in their direction, from the seat that marks the keyboard's place
// when none is selected (that seat itself when none lies that way), and
// Enter, like a double-click on a seat, raises OnPosicaoEntrada for the selected seat.

#include "Core.Views.FrameBase.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QWidget;

// One byte each: 255 stands outside every enumeration (no cell, not a seat, or a
// layout text that names no value).
enum TElementoPosicao : quint8 { epPoltrona, epCorredor, epBanheiro, epVazio };
enum TTipoServico : quint8 {
    tsConvSemSanitario,
    tsConvComSanitario,
    tsExecutivo,
    tsSemileito,
    tsLeitoSemAr,
    tsLeitoComAr
};
enum TReservaPoltrona : quint8 { rpNenhum, rpIdoso, rpIdJovem, rpPne, rpMulher };
enum TSituacaoPoltrona : quint8 { spLivre, spReservada, spOcupada, spBloqueada };

inline constexpr quint8 ValorForaDaEnumeracao = 255;

using TPosicaoSelecionadaEvent = std::function<void(int X, int Y)>;
using TPosicaoEntradaEvent = std::function<void(int X, int Y)>;
using TFinalizacaoArrastarESoltarEvent =
    std::function<void(int XOrigem, int YOrigem, int XDestino, int YDestino)>;
using TSituacaoPoltronaAlteradaEvent = std::function<void(int X, int Y, TSituacaoPoltrona Situacao)>;

class TFraMapaCarro;
class TFraMapaCarroPosicaoMapa;

// Cell to frame (TFraMapaCarro::TSelecaoEvent, TFraMapaCarro::TEntradaEvent).
using TFraMapaCarroSelecaoEvent = std::function<void(TFraMapaCarroPosicaoMapa *Posicao)>;
using TFraMapaCarroEntradaEvent = std::function<void(TFraMapaCarroPosicaoMapa *Posicao)>;

// The cell of the map (TFraMapaCarro::TPosicaoMapa; moc forbids a nested QObject).
// A white panel with the picture and the number label as children. Its state is
// read here and changed only by the frame.
class TFraMapaCarroPosicaoMapa : public QFrame {
    Q_OBJECT
public:
    // Resource names of the pictures (":/tickets/mapa/<name>.png").
    static const QString ImagemPoltronaLivre;     // "POLTRONA_LIVRE"
    static const QString ImagemPoltronaIdoso;     // "POLTRONA_IDOSO"
    static const QString ImagemPoltronaIdJovem;   // "POLTRONA_ID_JOVEM"
    static const QString ImagemPoltronaPne;       // "POLTRONA_PNE"
    static const QString ImagemPoltronaMulher;    // "POLTRONA_MULHER"
    static const QString ImagemPoltronaReservada; // "POLTRONA_RESERVADA"
    static const QString ImagemPoltronaOcupada;   // "POLTRONA_OCUPADA"
    static const QString ImagemPoltronaBloqueada; // "POLTRONA_BLOQUEADA"
    static const QString ImagemOnibusPiso;        // "ONIBUS_PISO"
    static const QString ImagemBanheiro;          // "BANHEIRO"
    static const QString ImagemOnibusDianteira;   // "ONIBUS_DIANTEIRA"
    static const QString ImagemOnibusTraseira;    // "ONIBUS_TRASEIRA"
    // The picture of that resource name (null when the program has none).
    static QPixmap CarregarImagem(const QString &ANome);

    // Created empty (epVazio), named "P_<X>_<Y>", AParent being the map's scroll box
    // contents.
    TFraMapaCarroPosicaoMapa(QWidget *AParent, const QPoint &ALocalizacao, int ADimensao);
    ~TFraMapaCarroPosicaoMapa() override;

    QPoint Localizacao() const { return FLocalizacao; }
    TElementoPosicao Elemento() const { return FElemento; }
    int NumeroPoltrona() const { return FNumeroPoltrona; }
    bool Selecionada() const { return FSelecionada; }
    TTipoServico TipoServico() const { return FTipoServico; }
    TReservaPoltrona ReservaPoltrona() const { return FReservaPoltrona; }
    TSituacaoPoltrona SituacaoPoltrona() const { return FSituacaoPoltrona; }
    bool MultiSelecao() const { return FMultiSelecao; }
    bool CanDrag() const { return FCanDrag; }
    bool CanDrop() const { return FCanDrop; }
    // A drag of the cell has begun (from the press that started it until it ends;
    // the cell moves once the pointer passes the drag threshold).
    bool Arrastando() const { return FArrastarArmado; }
    // Raised inner bevel (cells of the design mode).
    bool BevelInternoElevado() const { return FBevelElevado; }

    // The picture and number label (children of the cell).
    QLabel *Imagem() const { return FImagem; }
    QLabel *Texto() const { return FTexto; }
    // Resource name of the picture shown; empty when none.
    QString NomeImagem() const { return FNomeImagem; }
    // Colour of the number; invalid (no colour) for corridors and toilets.
    QColor CorTexto() const { return FCorTexto; }
    // Bounds of the picture inside the cell.
    QRect LimitesImagem() const;

    // True when both are cells at the same location; EArgumentException
    // "Obj deve ser TPosicaoMapa" when AObj is not a cell.
    bool Equals(const QObject *AObj) const;
    // One cursor on the cell, its picture and its label.
    void AlterarCursor(Qt::CursorShape ACursor);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    friend class TFraMapaCarro;

    // Drag-end notification: the cell dropped on, null when cancelled or refused.
    using TEndDragEvent = std::function<void(TFraMapaCarroPosicaoMapa *Origem, TFraMapaCarroPosicaoMapa *Destino)>;
    // The frame's cell whose picture or label lies under a global point, or null.
    using TLocalizarEvent = std::function<TFraMapaCarroPosicaoMapa *(const QPoint &AGlobal)>;

    void SetElemento(TElementoPosicao AValue);
    void SetNumeroPoltrona(int AValue);
    void SetTipoServico(TTipoServico AValue) { FTipoServico = AValue; }
    void SetReservaPoltrona(TReservaPoltrona AValue);
    void SetSituacaoPoltrona(TSituacaoPoltrona AValue);
    void SetSelecionada(bool AValue);
    void SetCanDrag(bool AValue) { FCanDrag = AValue; }
    void SetCanDrop(bool AValue) { FCanDrop = AValue; }
    void SetBevelInternoElevado(bool AValue);

    void CriarImagem();
    void CriarTexto();
    void AlterarImagem(const QString &ANome, const QColor &ACorTexto);
    void AtualizarImagemReserva();
    void AjustarImagem();
    void AplicarEstiloSelecionado();
    void AplicarEstiloNormal();

    void ComponenteClick();
    void ComponenteMouseDown(QMouseEvent *AEvent);
    void ComponenteMouseMove(QMouseEvent *AEvent);
    void ComponenteMouseUp(QWidget *AComponente, QMouseEvent *AEvent);
    void AtualizarCursorArrastar(const QPoint &AGlobal);
    void FinalizarArrastar(TFraMapaCarroPosicaoMapa *ADestino);

    QPoint FLocalizacao;
    TElementoPosicao FElemento = epVazio;
    int FNumeroPoltrona = 0;
    bool FSelecionada = false;
    TTipoServico FTipoServico = TTipoServico(ValorForaDaEnumeracao);
    TReservaPoltrona FReservaPoltrona = rpNenhum;
    TSituacaoPoltrona FSituacaoPoltrona = spLivre;
    QLabel *FImagem = nullptr;
    QLabel *FTexto = nullptr;
    QWidget *FBorda = nullptr;
    QString FNomeImagem;
    QColor FCorTexto;
    bool FMultiSelecao = false;
    bool FCanDrag = true;
    bool FCanDrop = true;
    bool FBevelElevado = false;
    Qt::CursorShape FCursor = Qt::PointingHandCursor;

    // Mouse state: the control pressed with the left button (click on release over
    // it), the drag armed by the press, and the drag under way.
    QPointer<QWidget> FComponentePressionado;
    bool FArrastarArmado = false;
    bool FArrastando = false;
    QPoint FPontoPressao;
    std::unique_ptr<QObject> FFiltroTeclado;

    TFraMapaCarroSelecaoEvent FOnSelecao;
    TFraMapaCarroEntradaEvent FOnEntrada;
    TEndDragEvent FOnEndDrag;
    TLocalizarEvent FOnLocalizar;
};

class TFraMapaCarro : public TFrameBase {
    Q_OBJECT
public:
    using TPosicaoMapa = TFraMapaCarroPosicaoMapa;
    using TSelecaoEvent = TFraMapaCarroSelecaoEvent;
    using TEntradaEvent = TFraMapaCarroEntradaEvent;

    static constexpr int LarguraPadrao = 743;
    static constexpr int AlturaPadrao = 224;
    static constexpr int DimensaoPosicaoPadrao = 40;

    explicit TFraMapaCarro(QWidget *AOwner = nullptr);
    ~TFraMapaCarro() override;

    // Each accepted write rebuilds the grid, also with the same value: a negative
    // count or a size of 0 or less is ignored.
    int QuantidadeLinhas() const { return FQuantidadeLinhas; }
    void SetQuantidadeLinhas(int AValue);
    int QuantidadeColunas() const { return FQuantidadeColunas; }
    void SetQuantidadeColunas(int AValue);
    int DimensaoPosicao() const { return FDimensaoPosicao; }
    void SetDimensaoPosicao(int AValue);

    // Locations (x = column, y = row) of all cells / of the selected ones, in the
    // order the cells were created.
    QList<QPoint> PosicoesMapa() const;
    QList<QPoint> PosicoesSelecionadas() const;

    bool ModoDesenho() const { return FModoDesenho; }
    void SetModoDesenho(bool AValue);

    QString Identificacao() const;
    void SetIdentificacao(const QString &AValue);

    TPosicaoSelecionadaEvent OnPosicaoSelecionada() const { return FOnPosicaoSelecionada; }
    void SetOnPosicaoSelecionada(TPosicaoSelecionadaEvent AEvent) { FOnPosicaoSelecionada = std::move(AEvent); }
    TPosicaoEntradaEvent OnPosicaoEntrada() const { return FOnPosicaoEntrada; }
    void SetOnPosicaoEntrada(TPosicaoEntradaEvent AEvent) { FOnPosicaoEntrada = std::move(AEvent); }
    TFinalizacaoArrastarESoltarEvent OnFinalizacaoArrastarESoltar() const { return FOnFinalizacaoArrastarESoltar; }
    void SetOnFinalizacaoArrastarESoltar(TFinalizacaoArrastarESoltarEvent AEvent)
    {
        FOnFinalizacaoArrastarESoltar = std::move(AEvent);
    }
    TSituacaoPoltronaAlteradaEvent OnSituacaoPoltronaAlterada() const { return FOnSituacaoPoltronaAlterada; }
    void SetOnSituacaoPoltronaAlterada(TSituacaoPoltronaAlteradaEvent AEvent)
    {
        FOnSituacaoPoltronaAlterada = std::move(AEvent);
    }

    // Getters by location: 255 (or rpNenhum / spLivre / 0) where no cell is.
    TElementoPosicao GetElementoPosicao(int PosicaoX, int PosicaoY) const;
    int GetNumeroPoltrona(int PosicaoX, int PosicaoY) const;
    TTipoServico GetTipoServicoPoltrona(int PosicaoX, int PosicaoY) const;
    TReservaPoltrona GetReservaPoltrona(int PosicaoX, int PosicaoY) const;
    TSituacaoPoltrona GetSituacaoPoltrona(int PosicaoX, int PosicaoY) const;
    // The first cell (creation order) with that seat number; (-1, -1) when none.
    QPoint GetLocalizacaoPoltrona(int NumeroPoltrona) const;
    bool IsPosicaoArrastando(int PosicaoX, int PosicaoY) const;

    // Sets the element (resetting the cell) and re-applies every cell's cursor.
    // EArgumentException "Invalid enum argument: Value" for a value outside the four.
    void AlterarElemento(int PosicaoX, int PosicaoY, TElementoPosicao Elemento);
    // Seats only (nothing happens elsewhere).
    void AlterarNumeroPoltrona(int PosicaoX, int PosicaoY, int NumeroPoltrona);
    void AlterarTipoServico(int PosicaoX, int PosicaoY, TTipoServico TipoServico);
    void AlterarReserva(int PosicaoX, int PosicaoY, TReservaPoltrona Reserva);
    // Raises OnSituacaoPoltronaAlterada, also when the status did not change.
    void AlterarSituacaoPoltrona(int PosicaoX, int PosicaoY, TSituacaoPoltrona Situacao);
    void AtivarDrag(int PosicaoX, int PosicaoY);
    void DesativarDrag(int PosicaoX, int PosicaoY);
    void AtivarDrop(int PosicaoX, int PosicaoY);
    void DesativarDrop(int PosicaoX, int PosicaoY);

    // The click handling of the cell, exactly as a click on it.
    void Selecionar(int PosicaoX, int PosicaoY);
    // Unselect without raising anything.
    void Deselecionar(int PosicaoX, int PosicaoY);
    void LimparSelecao();
    // No rows, no columns, no identification.
    void Limpar();

    // The cell at a location, or null; all cells in creation order.
    TPosicaoMapa *Posicao(int PosicaoX, int PosicaoY) const;
    const QList<TPosicaoMapa *> &Posicoes() const { return FPosicoes; }

    // Controls of the frame.
    QLabel *ImgDianteira() const { return FImgDianteira; }
    QLabel *ImgTraseira() const { return FImgTraseira; }
    QWidget *PnlMapa() const { return FPnlMapa; }
    QScrollArea *ScbMapa() const { return FScbMapa; }
    QWidget *PnlIdentificacao() const { return FPnlIdentificacao; }
    QLabel *LblIdentificacao() const { return FLblIdentificacao; }

    // The seat that shows the keyboard's place while the map has the focus and no seat
    // is selected (the one the first arrow or Space selects); null otherwise.
    TPosicaoMapa *PosicaoFoco() const { return FPosicaoFoco.data(); }
    // Places that mark anew (after the seats were drawn or changed).
    void AtualizarMarcaFoco();

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;

private:
    // The selected seat moved by an arrow: ADx columns, ADy rows (rows grow upwards).
    void MoverSelecao(int ADx, int ADy);
    // The first seat of the screen: leftmost column, top row.
    TPosicaoMapa *PrimeiraPoltrona() const;
    void DesenharMapa();
    void AjustarBarrasRolagem();
    void IncluirPosicoes();
    void ExcluirPosicoes();
    void GerenciarCursores();
    TPosicaoMapa *PosicaoSeAssento(int PosicaoX, int PosicaoY) const;
    TPosicaoMapa *PosicaoSobPonto(const QPoint &AGlobal) const;

    void PosicaoOnSelecao(TPosicaoMapa *Posicao);
    void PosicaoOnEntrada(TPosicaoMapa *Posicao);
    void PosicaoOnEndDrag(TPosicaoMapa *Origem, TPosicaoMapa *Destino);

    QList<TPosicaoMapa *> FPosicoes;
    QHash<quint64, TPosicaoMapa *> FIndice;
    // Cell handlers running now (a cell removed meanwhile is freed after them).
    int FEventosCelula = 0;
    int FQuantidadeLinhas = 0;
    int FQuantidadeColunas = 0;
    int FDimensaoPosicao = DimensaoPosicaoPadrao;
    bool FModoDesenho = false;

    TPosicaoSelecionadaEvent FOnPosicaoSelecionada;
    TPosicaoEntradaEvent FOnPosicaoEntrada;
    TFinalizacaoArrastarESoltarEvent FOnFinalizacaoArrastarESoltar;
    TSituacaoPoltronaAlteradaEvent FOnSituacaoPoltronaAlterada;

    QLabel *FImgDianteira = nullptr;
    QLabel *FImgTraseira = nullptr;
    QWidget *FPnlMapa = nullptr;
    QWidget *FPnlBordaDireita = nullptr;
    QWidget *FPnlBordaEsquerda = nullptr;
    QScrollArea *FScbMapa = nullptr;
    QWidget *FConteudoMapa = nullptr;
    QWidget *FPnlIdentificacao = nullptr;
    QLabel *FLblIdentificacao = nullptr;
    QPointer<QWidget> FMarcaFoco;
    QPointer<TPosicaoMapa> FPosicaoFoco;
};
