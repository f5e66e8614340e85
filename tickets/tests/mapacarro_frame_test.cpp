// The seat-map frame: grid, pictures, selection, design mode, drag and drop and its
// events, driven through real mouse events on the offscreen platform.

#include "Shared.Views.MapaCarro.h"

#include "Exception.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using TPosicao = TFraMapaCarro::TPosicaoMapa;

// Label text colours, and black for the selection border.
const QColor Branco(0xFF, 0xFF, 0xFF);
const QColor Preto(0x00, 0x00, 0x00);

class FraMapaCarroTest : public ::testing::Test {
protected:
    // Each test gets a new, shown and exposed frame, so mouse events reach its child widgets.
    // Every callback appends to a vector, and tests compare whole sequences in order.
    void SetUp() override
    {
        Frame.reset(new TFraMapaCarro);
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
        Frame->SetOnPosicaoSelecionada([this](int X, int Y) { Selecionadas.emplace_back(X, Y); });
        Frame->SetOnPosicaoEntrada([this](int X, int Y) { Entradas.emplace_back(X, Y); });
        Frame->SetOnFinalizacaoArrastarESoltar(
            [this](int XO, int YO, int XD, int YD) { Soltas.push_back({XO, YO, XD, YD}); });
        Frame->SetOnSituacaoPoltronaAlterada(
            [this](int X, int Y, TSituacaoPoltrona S) { Situacoes.emplace_back(X, Y, S); });
    }

    // A 4 x 3 grid: seats 1..3 on row 0 and 4..6 on row 2, a corridor row 1, a toilet
    // at (3, 0).
    void Montar()
    {
        // 4 columns by 3 rows. Seats are numbered 1 to 3 on row 0 and 4 to 6 on row 2, each row
        // from x = 0 to 2.
        Frame->SetQuantidadeColunas(4);
        Frame->SetQuantidadeLinhas(3);
        int numero = 1;
        for (int y : {0, 2}) {
            for (int x = 0; x < 3; ++x) {
                Frame->AlterarElemento(x, y, epPoltrona);
                Frame->AlterarNumeroPoltrona(x, y, numero++);
            }
        }
        for (int x = 0; x < 4; ++x)
            Frame->AlterarElemento(x, 1, epCorredor);
        // Column 3 is skipped by the seat loops: (3, 0) becomes a toilet and (3, 2) is set empty.
        Frame->AlterarElemento(3, 0, epBanheiro);
        Frame->AlterarElemento(3, 2, epVazio);
    }

    // Returns null where the frame has no cell.
    TPosicao *Celula(int X, int Y) const { return Frame->Posicao(X, Y); }

    // What a real pointer at the cell's centre hits: its label, its picture or itself.
    QWidget *AlvoEm(int X, int Y, QPoint *ALocal) const
    {
        // Finds the child under the cell's centre and falls back to the cell itself. The centre is
        // then mapped into that widget's coordinates, so events land where a real pointer would.
        TPosicao *celula = Celula(X, Y);
        const QPoint centro = celula->rect().center();
        QWidget *alvo = celula->childAt(centro);
        if (!alvo)
            alvo = celula;
        *ALocal = alvo->mapFrom(celula, centro);
        return alvo;
    }

    void Clicar(int X, int Y, Qt::KeyboardModifiers AModificadores = Qt::NoModifier,
                Qt::MouseButton ABotao = Qt::LeftButton)
    {
        QPoint local;
        QWidget *alvo = AlvoEm(X, Y, &local);
        QTest::mouseClick(alvo, ABotao, AModificadores, local);
    }

    // Press on the source, move past the drag threshold to the target, release there:
    // the pressed control keeps the mouse, as the real grab does.
    void Arrastar(int XO, int YO, int XD, int YD, Qt::KeyboardModifiers AModificadores = Qt::NoModifier,
                  bool *AArrastandoNoMeio = nullptr)
    {
        // The destination point is converted through global coordinates into the source widget's
        // frame, because all three events go to the source, as under a mouse grab.
        QPoint local;
        QWidget *origem = AlvoEm(XO, YO, &local);
        QPoint localDestino;
        QWidget *destino = AlvoEm(XD, YD, &localDestino);
        const QPoint noDestino = origem->mapFromGlobal(destino->mapToGlobal(localDestino));
        QTest::mousePress(origem, Qt::LeftButton, AModificadores, local);
        QTest::mouseMove(origem, noDestino);
        // The drag flag is read between the move and the release, the only moment a drag is under
        // way.
        if (AArrastandoNoMeio)
            *AArrastandoNoMeio = Frame->IsPosicaoArrastando(XO, YO);
        QTest::mouseRelease(origem, Qt::LeftButton, AModificadores, noDestino);
    }

    std::unique_ptr<TFraMapaCarro> Frame;
    std::vector<std::pair<int, int>> Selecionadas;
    std::vector<std::pair<int, int>> Entradas;
    // Origin x and y, then destination x and y, of each finished drop.
    std::vector<std::array<int, 4>> Soltas;
    std::vector<std::tuple<int, int, TSituacaoPoltrona>> Situacoes;
};

// --- grid --------------------------------------------------------------------------

TEST_F(FraMapaCarroTest, GridPlacesCellsColumnByColumnWithRowZeroAtTheBottom)
{
    // 3 columns by 2 rows: six cells, listed column by column.
    Frame->SetQuantidadeColunas(3);
    Frame->SetQuantidadeLinhas(2);
    const QList<QPoint> esperadas = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}};
    EXPECT_EQ(Frame->PosicoesMapa(), esperadas);
    for (const QPoint &p : esperadas) {
        TPosicao *celula = Celula(p.x(), p.y());
        ASSERT_NE(celula, nullptr);
        // Cells are 40 px and rows are counted from the bottom. Row y sits at top (rows - 1 - y) *
        // 40, so (0, 0) is at top 40 and (0, 1) at top 0.
        EXPECT_EQ(celula->geometry(), QRect(p.x() * 40, (2 - 1 - p.y()) * 40, 40, 40));
        EXPECT_EQ(celula->objectName(), QStringLiteral("P_%1_%2").arg(p.x()).arg(p.y()));
        EXPECT_EQ(celula->Texto()->objectName(), QStringLiteral("Txt_%1_%2").arg(p.x()).arg(p.y()));
        EXPECT_EQ(celula->Elemento(), epVazio);
        // A freshly created cell allows drag and drop, unlike a cell whose element has been set.
        EXPECT_TRUE(celula->CanDrag());
        EXPECT_TRUE(celula->CanDrop());
        EXPECT_EQ(celula->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(celula->isVisible());
        EXPECT_EQ(celula->parentWidget(), Frame->ScbMapa()->widget());
    }
}

TEST_F(FraMapaCarroTest, RejectedWritesChangeNothingAndTheSameValueRebuilds)
{
    Frame->SetQuantidadeColunas(2);
    Frame->SetQuantidadeLinhas(2);
    // Negative counts and a zero or negative cell size are ignored, so the earlier values stay.
    Frame->SetQuantidadeColunas(-1);
    Frame->SetQuantidadeLinhas(-5);
    Frame->SetDimensaoPosicao(0);
    Frame->SetDimensaoPosicao(-40);
    EXPECT_EQ(Frame->QuantidadeColunas(), 2);
    EXPECT_EQ(Frame->QuantidadeLinhas(), 2);
    EXPECT_EQ(Frame->DimensaoPosicao(), 40);
    EXPECT_EQ(Frame->PosicoesMapa().size(), 4);

    // A cell moved by hand goes back to its place with a rewrite of the same count.
    Celula(1, 1)->move(200, 200);
    Frame->SetQuantidadeLinhas(2);
    // With two rows, (1, 1) sits at left 40 and top 0.
    EXPECT_EQ(Celula(1, 1)->geometry(), QRect(40, 0, 40, 40));

    Frame->SetDimensaoPosicao(30);
    // A new size lays the grid out again: (1, 0) lands at left 30 and top (2 - 1 - 0) * 30 = 30.
    EXPECT_EQ(Celula(1, 0)->geometry(), QRect(30, 30, 30, 30));
}

TEST_F(FraMapaCarroTest, FewerRowsFreeTheirCellsAndMoveTheOthersWithTheirState)
{
    Montar();
    Frame->AtivarDrag(1, 0);
    Frame->AlterarSituacaoPoltrona(1, 0, spOcupada);
    Frame->Selecionar(1, 0);
    QPointer<TPosicao> removida = Celula(0, 2);
    const QPointer<TPosicao> mantida = Celula(1, 0);

    // Going from three rows to two deletes row 2's cells. Row 0 rises from top 80 to 40, keeping
    // its number, status, selection and drag flag.
    Frame->SetQuantidadeLinhas(2);

    EXPECT_TRUE(removida.isNull());
    ASSERT_FALSE(mantida.isNull());
    EXPECT_EQ(mantida.data(), Celula(1, 0));
    EXPECT_EQ(mantida->geometry(), QRect(40, 40, 40, 40)); // was at top 80
    EXPECT_EQ(mantida->NumeroPoltrona(), 2);
    EXPECT_EQ(mantida->SituacaoPoltrona(), spOcupada);
    EXPECT_TRUE(mantida->Selecionada());
    EXPECT_TRUE(mantida->CanDrag());
    // 4 columns times 2 rows.
    EXPECT_EQ(Frame->PosicoesMapa().size(), 8);

    // Growing again creates fresh cells at the new places only.
    Frame->SetQuantidadeLinhas(3);
    ASSERT_NE(Celula(0, 2), nullptr);
    EXPECT_EQ(Celula(0, 2)->Elemento(), epVazio);
    EXPECT_EQ(Frame->PosicoesMapa().last(), QPoint(3, 2));
}

TEST_F(FraMapaCarroTest, LimparLeavesNoCellAndNoIdentification)
{
    Montar();
    Frame->SetIdentificacao(QStringLiteral("PISO SUPERIOR"));
    EXPECT_EQ(Frame->Identificacao(), QStringLiteral("PISO SUPERIOR"));
    QPointer<TPosicao> celula = Celula(0, 0);
    Frame->Limpar();
    EXPECT_TRUE(Frame->PosicoesMapa().isEmpty());
    // The QPointer is already null, so Limpar destroyed the cell without waiting for the event
    // loop.
    EXPECT_TRUE(celula.isNull());
    EXPECT_EQ(Frame->QuantidadeLinhas(), 0);
    EXPECT_EQ(Frame->QuantidadeColunas(), 0);
    EXPECT_TRUE(Frame->Identificacao().isEmpty());
    EXPECT_EQ(Frame->GetElementoPosicao(0, 0), TElementoPosicao(255));
}

TEST_F(FraMapaCarroTest, ScrollBarsAppearOnlyWhenTheGridOverflows)
{
    // 10 columns, 400 px, fit the default width; 30 columns, 1200 px, do not.
    Frame->SetQuantidadeColunas(10);
    Frame->SetQuantidadeLinhas(3);
    // processEvents lets the scroll area finish its layout before the bar is read.
    QApplication::processEvents();
    EXPECT_EQ(Frame->ScbMapa()->horizontalScrollBar()->maximum(), 0);
    Frame->SetQuantidadeColunas(30);
    QApplication::processEvents();
    EXPECT_GT(Frame->ScbMapa()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(Frame->ScbMapa()->widget()->size(), QSize(30 * 40, 3 * 40));
    const int passo = Frame->ScbMapa()->horizontalScrollBar()->singleStep();
    // The scroll step is a whole number of cells, so each step moves whole columns.
    EXPECT_EQ(passo % 40, 0);
    EXPECT_GT(passo, 0);
}

TEST_F(FraMapaCarroTest, FiveRowsFitTheDefaultHeightWithTheFloorsName)
{
    // With the identification panel shown, the viewport is exactly 5 * 40 = 200 px high, and no
    // vertical bar appears.
    Frame->resize(762, TFraMapaCarro::AlturaPadrao);
    Frame->SetModoDesenho(false);
    Frame->SetQuantidadeColunas(12);
    Frame->SetQuantidadeLinhas(5);
    QApplication::processEvents();
    EXPECT_EQ(Frame->ScbMapa()->viewport()->height(), 5 * 40);
    EXPECT_EQ(Frame->ScbMapa()->verticalScrollBar()->maximum(), 0);
}

// --- getters -----------------------------------------------------------------------

TEST_F(FraMapaCarroTest, GettersWhereNoCellOrNoSeatIs)
{
    // Where no cell exists, the getters give defaults: element and service 255, rpNenhum, spLivre,
    // number 0 and no drag. A corridor also reports service 255.
    Montar();
    EXPECT_EQ(Frame->GetElementoPosicao(9, 9), TElementoPosicao(255));
    EXPECT_EQ(Frame->GetTipoServicoPoltrona(9, 9), TTipoServico(255));
    EXPECT_EQ(Frame->GetTipoServicoPoltrona(0, 1), TTipoServico(255));
    EXPECT_EQ(Frame->GetReservaPoltrona(9, 9), rpNenhum);
    EXPECT_EQ(Frame->GetSituacaoPoltrona(9, 9), spLivre);
    EXPECT_EQ(Frame->GetNumeroPoltrona(9, 9), 0);
    EXPECT_FALSE(Frame->IsPosicaoArrastando(9, 9));
    EXPECT_EQ(Frame->GetNumeroPoltrona(2, 2), 6);
    EXPECT_EQ(Frame->GetElementoPosicao(3, 0), epBanheiro);

    Frame->AlterarTipoServico(0, 0, tsExecutivo);
    EXPECT_EQ(Frame->GetTipoServicoPoltrona(0, 0), tsExecutivo);
    // Seat-only changes do nothing to a corridor.
    Frame->AlterarNumeroPoltrona(0, 1, 77);
    Frame->AlterarReserva(0, 1, rpIdoso);
    EXPECT_EQ(Frame->GetNumeroPoltrona(0, 1), 0);
    EXPECT_EQ(Frame->GetReservaPoltrona(0, 1), rpNenhum);
}

TEST_F(FraMapaCarroTest, SeatLocationByNumber)
{
    Montar();
    EXPECT_EQ(Frame->GetLocalizacaoPoltrona(5), QPoint(1, 2));
    // An unknown number gives (-1, -1).
    EXPECT_EQ(Frame->GetLocalizacaoPoltrona(99), QPoint(-1, -1));
    // Number 0 is the first cell that is not a seat, in creation order.
    EXPECT_EQ(Frame->GetLocalizacaoPoltrona(0), QPoint(0, 1));
}

TEST_F(FraMapaCarroTest, EqualsComparesLocationsAndRefusesOtherObjects)
{
    Montar();
    // Cells compare by grid location. Any object that is not a cell throws EArgumentException.
    EXPECT_TRUE(Celula(1, 2)->Equals(Celula(1, 2)));
    EXPECT_FALSE(Celula(1, 2)->Equals(Celula(2, 1)));
    QObject outro;
    try {
        Celula(1, 2)->Equals(&outro);
        FAIL() << "no exception";
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Obj deve ser TPosicaoMapa"));
    }
}

// --- pictures ------------------------------------------------------------------------

struct TCasoElemento {
    TElementoPosicao Elemento;
    QString Imagem;
    bool TextoVisivel;
    QRect Normal;
    QRect Selecionada;
};

TEST_F(FraMapaCarroTest, EachElementHasItsPictureAndBounds)
{
    Frame->SetModoDesenho(true); // so that every element can be selected
    Frame->SetQuantidadeColunas(1);
    Frame->SetQuantidadeLinhas(1);
    // Each element has its own picture, label visibility and picture bounds. For a seat, the 30 x
    // 30 picture is inset 5 px, and selection widens it to 34 x 34 at (2, 2).
    const std::vector<TCasoElemento> casos = {
        {epPoltrona, QStringLiteral("POLTRONA_LIVRE"), true, QRect(5, 5, 30, 30), QRect(2, 2, 34, 34)},
        {epBanheiro, QStringLiteral("BANHEIRO"), false, QRect(3, 3, 34, 34), QRect(2, 2, 34, 34)},
        {epCorredor, QStringLiteral("ONIBUS_PISO"), false, QRect(0, 0, 40, 40), QRect(-1, -1, 40, 40)},
    };
    TPosicao *celula = Celula(0, 0);
    for (const TCasoElemento &caso : casos) {
        SCOPED_TRACE(caso.Imagem.toStdString());
        Frame->AlterarElemento(0, 0, caso.Elemento);
        EXPECT_EQ(celula->NomeImagem(), caso.Imagem);
        EXPECT_FALSE(celula->Imagem()->pixmap().isNull());
        EXPECT_EQ(celula->Texto()->isVisible(), caso.TextoVisivel);
        EXPECT_EQ(celula->LimitesImagem(), caso.Normal);
        // Selecting widens the bounds and raises the label font from 11 to 13; deselecting
        // restores both.
        Frame->Selecionar(0, 0);
        ASSERT_TRUE(celula->Selecionada());
        EXPECT_EQ(celula->LimitesImagem(), caso.Selecionada);
        EXPECT_EQ(celula->Texto()->font().pointSize(), 13);
        // The border shows over any picture.
        EXPECT_EQ(celula->grab().toImage().pixelColor(0, 20).rgb(), Preto.rgb());
        Frame->Deselecionar(0, 0);
        EXPECT_EQ(celula->LimitesImagem(), caso.Normal);
        EXPECT_EQ(celula->Texto()->font().pointSize(), 11);
    }
    // An empty cell has no picture and a hidden label.
    Frame->AlterarElemento(0, 0, epVazio);
    EXPECT_TRUE(celula->NomeImagem().isEmpty());
    EXPECT_TRUE(celula->Imagem()->pixmap().isNull());
    EXPECT_FALSE(celula->Texto()->isVisible());
}

struct TCasoPoltrona {
    TSituacaoPoltrona Situacao;
    TReservaPoltrona Reserva;
    QString Imagem;
    QColor Texto;
};

TEST_F(FraMapaCarroTest, SeatPictureByStatusAndReservation)
{
    Montar();
    // Reserved, occupied and blocked pictures take precedence over any reservation mark. The label
    // colour changes with the picture, white or black.
    const std::vector<TCasoPoltrona> casos = {
        {spLivre, rpNenhum, QStringLiteral("POLTRONA_LIVRE"), Branco},
        {spLivre, rpIdoso, QStringLiteral("POLTRONA_IDOSO"), Branco},
        {spLivre, rpIdJovem, QStringLiteral("POLTRONA_ID_JOVEM"), Preto},
        {spLivre, rpPne, QStringLiteral("POLTRONA_PNE"), Preto},
        {spLivre, rpMulher, QStringLiteral("POLTRONA_MULHER"), Preto},
        {spReservada, rpNenhum, QStringLiteral("POLTRONA_RESERVADA"), Preto},
        {spReservada, rpPne, QStringLiteral("POLTRONA_RESERVADA"), Preto},
        {spOcupada, rpIdoso, QStringLiteral("POLTRONA_OCUPADA"), Branco},
        {spBloqueada, rpMulher, QStringLiteral("POLTRONA_BLOQUEADA"), Branco},
    };
    TPosicao *celula = Celula(1, 2);
    for (const TCasoPoltrona &caso : casos) {
        SCOPED_TRACE(caso.Imagem.toStdString() + " " + std::to_string(int(caso.Reserva)));
        // Each case starts from a free seat, then takes the mark, then the status. A mark set
        // while the seat is not free would not show.
        Frame->AlterarSituacaoPoltrona(1, 2, spLivre);
        Frame->AlterarReserva(1, 2, caso.Reserva);
        Frame->AlterarSituacaoPoltrona(1, 2, caso.Situacao);
        EXPECT_EQ(celula->NomeImagem(), caso.Imagem);
        EXPECT_EQ(celula->CorTexto(), caso.Texto);
        EXPECT_EQ(celula->Texto()->palette().color(QPalette::WindowText), caso.Texto);
        EXPECT_TRUE(celula->Texto()->isVisible());
        // The label always shows the seat's number, 5, whatever the picture.
        EXPECT_EQ(celula->Texto()->text(), QStringLiteral("5"));
        EXPECT_EQ(Frame->GetSituacaoPoltrona(1, 2), caso.Situacao);
        EXPECT_EQ(Frame->GetReservaPoltrona(1, 2), caso.Reserva);
    }
}

// The pictures are drawn in the colours of the service map's legend.
TEST_F(FraMapaCarroTest, SeatPicturesShowTheLegendColours)
{
    Montar();
    const std::vector<std::tuple<TSituacaoPoltrona, TReservaPoltrona, QColor>> casos = {
        {spLivre, rpNenhum, QColor(0x00, 0xA8, 0x59)},    {spOcupada, rpNenhum, QColor(0xED, 0x32, 0x37)},
        {spReservada, rpNenhum, QColor(0xF5, 0x86, 0x34)}, {spLivre, rpIdoso, QColor(0x3E, 0x40, 0x95)},
        {spLivre, rpIdJovem, QColor(0xA7, 0xC4, 0xD2)},    {spBloqueada, rpNenhum, QColor(0x41, 0x42, 0x42)},
        {spLivre, rpPne, QColor(0x00, 0x98, 0xDA)},        {spLivre, rpMulher, QColor(0xEC, 0x26, 0x8F)},
    };
    TPosicao *celula = Celula(0, 0);
    for (const auto &[situacao, reserva, cor] : casos) {
        Frame->AlterarSituacaoPoltrona(0, 0, spLivre);
        Frame->AlterarReserva(0, 0, reserva);
        Frame->AlterarSituacaoPoltrona(0, 0, situacao);
        SCOPED_TRACE(celula->NomeImagem().toStdString());
        // The middle of the cushion, as painted into the 30 x 30 picture of a seat.
        const QImage imagem = celula->Imagem()->grab().toImage();
        ASSERT_EQ(imagem.size(), QSize(30, 30));
        EXPECT_EQ(imagem.pixelColor(13, 15).rgb(), cor.rgb());
    }
    // Sizes of the source images. The front and rear coach pictures are shown at their own widths,
    // 89 and 14.
    EXPECT_EQ(TPosicao::CarregarImagem(TPosicao::ImagemPoltronaLivre).size(), QSize(41, 41));
    EXPECT_EQ(TPosicao::CarregarImagem(TPosicao::ImagemOnibusPiso).size(), QSize(40, 40));
    EXPECT_EQ(TPosicao::CarregarImagem(TPosicao::ImagemBanheiro).size(), QSize(41, 41));
    EXPECT_EQ(TPosicao::CarregarImagem(TPosicao::ImagemOnibusDianteira).size(), QSize(89, 202));
    EXPECT_EQ(TPosicao::CarregarImagem(TPosicao::ImagemOnibusTraseira).size(), QSize(14, 201));
    EXPECT_FALSE(Frame->ImgDianteira()->pixmap().isNull());
    EXPECT_EQ(Frame->ImgDianteira()->width(), 89);
    EXPECT_EQ(Frame->ImgTraseira()->width(), 14);
}

TEST_F(FraMapaCarroTest, ReservationMarkWaitsWhileTheSeatIsNotFree)
{
    Montar();
    TPosicao *celula = Celula(0, 0);
    Frame->AlterarSituacaoPoltrona(0, 0, spReservada);
    Frame->AlterarReserva(0, 0, rpMulher);
    // The mark is stored but not shown while the seat is reserved, and appears once the seat is
    // free again.
    EXPECT_EQ(celula->NomeImagem(), QStringLiteral("POLTRONA_RESERVADA"));
    Frame->AlterarSituacaoPoltrona(0, 0, spLivre);
    EXPECT_EQ(celula->NomeImagem(), QStringLiteral("POLTRONA_MULHER"));
    // An unknown kind leaves the picture as it was.
    Frame->AlterarReserva(0, 0, TReservaPoltrona(255));
    EXPECT_EQ(celula->NomeImagem(), QStringLiteral("POLTRONA_MULHER"));
}

TEST_F(FraMapaCarroTest, ElementChangeResetsTheCellWithoutAnEvent)
{
    Montar();
    Frame->AlterarSituacaoPoltrona(2, 0, spOcupada);
    Frame->AlterarReserva(2, 0, rpPne);
    Frame->AlterarTipoServico(2, 0, tsLeitoComAr);
    Frame->AtivarDrag(2, 0);
    Frame->AtivarDrop(2, 0);
    Situacoes.clear();

    // Setting the element again, even to the same seat, resets number, status, mark, service and
    // both drag flags. No status event is raised.
    Frame->AlterarElemento(2, 0, epPoltrona);

    TPosicao *celula = Celula(2, 0);
    EXPECT_TRUE(Situacoes.empty());
    EXPECT_EQ(celula->NumeroPoltrona(), 0);
    EXPECT_EQ(celula->Texto()->text(), QStringLiteral("0"));
    EXPECT_EQ(celula->SituacaoPoltrona(), spLivre);
    EXPECT_EQ(celula->ReservaPoltrona(), rpNenhum);
    EXPECT_EQ(celula->TipoServico(), TTipoServico(255));
    EXPECT_FALSE(celula->CanDrag());
    EXPECT_FALSE(celula->CanDrop());
    EXPECT_EQ(celula->NomeImagem(), QStringLiteral("POLTRONA_LIVRE"));
}

TEST_F(FraMapaCarroTest, ElementOutsideTheEnumerationIsRefusedAndTheCellKept)
{
    Montar();
    try {
        // 255 is refused with an exception, and the seat keeps its element and number.
        Frame->AlterarElemento(1, 0, TElementoPosicao(255));
        FAIL() << "no exception";
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid enum argument: Value"));
    }
    EXPECT_EQ(Frame->GetElementoPosicao(1, 0), epPoltrona);
    EXPECT_EQ(Frame->GetNumeroPoltrona(1, 0), 2);
    // Where no cell is, nothing is checked nor changed.
    EXPECT_NO_THROW(Frame->AlterarElemento(9, 9, TElementoPosicao(255)));
}

TEST_F(FraMapaCarroTest, StatusEventOnSeatsOnlyAndAlsoWhenUnchanged)
{
    Montar();
    // Status changes reach seats only, so the corridor and the missing cell raise nothing.
    Frame->AlterarSituacaoPoltrona(0, 1, spOcupada); // corridor
    Frame->AlterarSituacaoPoltrona(9, 9, spOcupada); // nowhere
    EXPECT_TRUE(Situacoes.empty());
    Frame->AlterarSituacaoPoltrona(0, 2, spLivre);
    Frame->AlterarSituacaoPoltrona(0, 2, spLivre);
    // The event is raised on every change to a seat, even when the status stays the same.
    ASSERT_EQ(Situacoes.size(), 2u);
    EXPECT_EQ(Situacoes[1], std::make_tuple(0, 2, spLivre));
}

// --- cursors and design mode -------------------------------------------------------

TEST_F(FraMapaCarroTest, CursorsAndDesignMode)
{
    Montar();
    // Outside design mode, seats and their children show the hand cursor and non-seats the arrow.
    // Non-seat bevels start lowered, and the identification panel starts hidden.
    EXPECT_EQ(Celula(0, 0)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Celula(0, 0)->Imagem()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Celula(0, 1)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Celula(0, 1)->Texto()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(Celula(0, 1)->BevelInternoElevado());
    EXPECT_FALSE(Frame->PnlIdentificacao()->isVisible());

    // Design mode gives every cell the hand cursor and a raised bevel. The identification panel
    // shows only once design mode is turned off.
    Frame->SetModoDesenho(true);
    EXPECT_EQ(Celula(0, 1)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(Celula(0, 1)->BevelInternoElevado());
    EXPECT_FALSE(Frame->PnlIdentificacao()->isVisible());
    Frame->SetQuantidadeColunas(5);
    // Cells created while in design mode get the raised bevel too.
    EXPECT_TRUE(Celula(4, 0)->BevelInternoElevado());

    Frame->SetModoDesenho(false);
    EXPECT_EQ(Celula(0, 1)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(Celula(0, 1)->BevelInternoElevado()); // switching back keeps the bevels
    EXPECT_TRUE(Frame->PnlIdentificacao()->isVisible());
}

// --- selection -----------------------------------------------------------------------

TEST_F(FraMapaCarroTest, ClickSelectsASeatAloneAndRaisesTheEvent)
{
    Montar();
    // A plain click leaves only the clicked seat selected and raises one event per click.
    Clicar(0, 0);
    Clicar(2, 2);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(2, 2)}));
    ASSERT_EQ(Selecionadas.size(), 2u);
    EXPECT_EQ(Selecionadas[1], std::make_pair(2, 2));
    EXPECT_TRUE(Celula(2, 2)->Texto()->isVisible());
}

TEST_F(FraMapaCarroTest, ClickOnANonSeatClearsTheSelectionOutsideDesignMode)
{
    Montar();
    Clicar(0, 0);
    Selecionadas.clear();
    // Outside design mode, clicking a corridor, the toilet or the empty cell clears the selection
    // and raises no event.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{3, 0}, std::pair{3, 2}}) {
        Frame->Selecionar(0, 0);
        Selecionadas.clear();
        Clicar(x, y);
        EXPECT_TRUE(Frame->PosicoesSelecionadas().isEmpty()) << x << "," << y;
        EXPECT_TRUE(Selecionadas.empty()) << x << "," << y;
    }
}

TEST_F(FraMapaCarroTest, DesignModeSelectsAnyCell)
{
    Montar();
    // In design mode, a corridor is selectable like a seat.
    Frame->SetModoDesenho(true);
    Clicar(1, 1);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(1, 1)}));
    EXPECT_EQ(Selecionadas, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(FraMapaCarroTest, CtrlClickFlipsOneCellAndKeepsTheOthers)
{
    Montar();
    // Ctrl with the left button flips one cell and keeps the rest selected. It works on non-seats
    // too.
    Clicar(0, 0);
    Clicar(1, 0, Qt::ControlModifier);
    Clicar(1, 1, Qt::ControlModifier); // a corridor too
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(0, 0), QPoint(1, 0), QPoint(1, 1)}));
    Clicar(1, 0, Qt::ControlModifier);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(0, 0), QPoint(1, 1)}));
    // The event only when the cell ends selected.
    EXPECT_EQ(Selecionadas, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}}));

    // Selecionar repeats the last press: still a flip.
    Frame->Selecionar(1, 0);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(0, 0), QPoint(1, 0), QPoint(1, 1)}));
}

TEST_F(FraMapaCarroTest, OtherModifiersOrButtonsAreNoMultiSelection)
{
    Montar();
    Clicar(0, 0);
    // Ctrl with Shift acts as a plain click. Ctrl with the right button changes nothing and leaves
    // the cell's multi-selection flag off.
    Clicar(1, 0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(1, 0)}));
    Clicar(2, 0, Qt::ControlModifier, Qt::RightButton);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(1, 0)}));
    EXPECT_FALSE(Celula(2, 0)->MultiSelecao());
}

TEST_F(FraMapaCarroTest, LimparSelecaoAndDeselecionarRaiseNothing)
{
    Montar();
    Frame->SetModoDesenho(true);
    Clicar(0, 0);
    Clicar(1, 1, Qt::ControlModifier);
    Selecionadas.clear();
    // Deselecionar and LimparSelecao raise no event. The corridor's picture goes back to the full
    // 40 x 40 cell.
    Frame->Deselecionar(0, 0);
    EXPECT_EQ(Frame->PosicoesSelecionadas(), QList<QPoint>({QPoint(1, 1)}));
    Frame->LimparSelecao();
    EXPECT_TRUE(Frame->PosicoesSelecionadas().isEmpty());
    EXPECT_TRUE(Selecionadas.empty());
    EXPECT_EQ(Celula(1, 1)->LimitesImagem(), QRect(0, 0, 40, 40));
}

TEST_F(FraMapaCarroTest, DoubleClickOnASeatRaisesTheEntryEvent)
{
    Montar();
    QPoint local;
    // Double-clicking raises the entry event once and leaves the seat selected.
    QWidget *alvo = AlvoEm(1, 2, &local);
    // The sequence a real double-click delivers to a widget.
    QTest::mouseClick(alvo, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseDClick(alvo, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseRelease(alvo, Qt::LeftButton, Qt::NoModifier, local);
    EXPECT_EQ(Entradas, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(Celula(1, 2)->Selecionada());
}

// --- drag and drop -------------------------------------------------------------------

TEST_F(FraMapaCarroTest, DraggingASeatOntoAnAcceptingSeatRaisesTheDropEvent)
{
    Montar();
    // The source must allow drag and the target must allow drop before a drop is reported.
    Frame->AtivarDrag(0, 0);
    Frame->AtivarDrop(2, 2);
    bool arrastando = false;
    Arrastar(0, 0, 2, 2, Qt::NoModifier, &arrastando);
    EXPECT_TRUE(arrastando);
    // After the release the drag is over, and the drop event holds origin and destination.
    EXPECT_FALSE(Frame->IsPosicaoArrastando(0, 0));
    ASSERT_EQ(Soltas.size(), 1u);
    EXPECT_EQ(Soltas[0], (std::array<int, 4>{0, 0, 2, 2}));
    // The press selected the dragged seat at once.
    EXPECT_EQ(Selecionadas, (std::vector<std::pair<int, int>>{{0, 0}}));
    // The cursor returns to the hand once the drag ends.
    EXPECT_EQ(Celula(0, 0)->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(FraMapaCarroTest, DropsThatAreRefusedOrNeverStartedRaiseNothing)
{
    Montar();
    // Only seat 1 may be dragged. The first three attempts fail on the target or the modifier, the
    // fourth on the source.
    Frame->AtivarDrag(0, 0);
    // Seats accept no drop until told (their element reset refuses it).
    Arrastar(0, 0, 2, 2);
    // A corridor refuses drops: its element reset cleared the flag, and only seats
    // take AtivarDrop.
    Arrastar(0, 0, 1, 1);
    // Ctrl never drags.
    Frame->AtivarDrop(2, 2);
    Arrastar(0, 0, 2, 2, Qt::ControlModifier);
    // A seat that may not be dragged.
    Arrastar(1, 0, 2, 2);
    EXPECT_TRUE(Soltas.empty());

    // Released before the threshold: a cancelled drag, and no second click.
    Selecionadas.clear();
    QPoint local;
    QWidget *origem = AlvoEm(0, 0, &local);
    QTest::mousePress(origem, Qt::LeftButton, Qt::NoModifier, local);
    // The press alone starts the drag state, before any movement.
    EXPECT_TRUE(Frame->IsPosicaoArrastando(0, 0)); // begun, not yet moving
    // Releasing 1 px away stays under the drag threshold and cancels the drag. The press's
    // selection event is the only one raised.
    QTest::mouseRelease(origem, Qt::LeftButton, Qt::NoModifier, local + QPoint(1, 0));
    EXPECT_FALSE(Frame->IsPosicaoArrastando(0, 0));
    EXPECT_TRUE(Soltas.empty());
    EXPECT_EQ(Selecionadas.size(), 1u);
}

TEST_F(FraMapaCarroTest, EscapeCancelsADragUnderWay)
{
    Montar();
    Frame->AtivarDrag(0, 0);
    Frame->AtivarDrop(2, 2);
    QPoint local;
    QWidget *origem = AlvoEm(0, 0, &local);
    QPoint localDestino;
    QWidget *destino = AlvoEm(2, 2, &localDestino);
    // The target point is mapped into the source's coordinates, as in Arrastar.
    const QPoint noDestino = origem->mapFromGlobal(destino->mapToGlobal(localDestino));
    QTest::mousePress(origem, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseMove(origem, noDestino);
    ASSERT_TRUE(Frame->IsPosicaoArrastando(0, 0));
    // Over a cell that accepts the drop, the source shows the move cursor.
    EXPECT_EQ(origem->cursor().shape(), Qt::DragMoveCursor);
    // Escape ends the drag at once, so the later release reports nothing.
    QTest::keyClick(Frame.get(), Qt::Key_Escape);
    EXPECT_FALSE(Frame->IsPosicaoArrastando(0, 0));
    QTest::mouseRelease(origem, Qt::LeftButton, Qt::NoModifier, noDestino);
    EXPECT_TRUE(Soltas.empty());
}

TEST_F(FraMapaCarroTest, ADropHandlerMayClearTheMap)
{
    Montar();
    Frame->AtivarDrag(0, 0);
    Frame->AtivarDrop(2, 2);
    QPointer<TPosicao> origem = Celula(0, 0);
    // The handler clears the map while the drop is still being handled. Deletion of the source
    // cell is deferred, and it disappears only once DeferredDelete events are delivered.
    Frame->SetOnFinalizacaoArrastarESoltar([this](int, int, int, int) { Frame->Limpar(); });
    Arrastar(0, 0, 2, 2);
    EXPECT_TRUE(Frame->PosicoesMapa().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(origem.isNull());
}

TEST_F(FraMapaCarroTest, DropOnTheFrameOutsideAnyCellRaisesNothing)
{
    Montar();
    Frame->AtivarDrag(0, 0);
    QPoint local;
    QWidget *origem = AlvoEm(0, 0, &local);
    // A point on the front coach picture, outside every cell.
    const QPoint frente = origem->mapFromGlobal(Frame->ImgDianteira()->mapToGlobal(QPoint(40, 100)));
    QTest::mousePress(origem, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseMove(origem, frente);
    // Nothing there accepts the drop, so the source shows the forbidden cursor and the release
    // reports no drop.
    EXPECT_EQ(origem->cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(origem, Qt::LeftButton, Qt::NoModifier, frente);
    EXPECT_TRUE(Soltas.empty());
}

} // namespace
