// The coach-layout controller: layout texts, and floors drawn into the seat map, from
// floors built here and from the stand-in's coaches read through the coach repository.

#include "Passagem.Application.Controller.MapaCarro.h"

#include "Exception.h"
#include "Framework.Common.WebRepository.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "StandinSession.h"
#include "TestToolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testing_support::StandinSession;

// --- layout texts --------------------------------------------------------------------

TEST(MapaCarroControllerTextos, ElementTexts)
{
    // Each pair is checked both ways: parsing the text must give the value, and naming the value
    // must give back exactly that text. The two mappings therefore stay inverse over the listed
    // members.
    const TMapaCarroController controller;
    const std::vector<std::pair<QString, TElementoPosicao>> casos = {
        {QStringLiteral("POLTRONA"), epPoltrona},
        {QStringLiteral("CORREDOR"), epCorredor},
        {QStringLiteral("BANHEIRO"), epBanheiro},
        {QStringLiteral("VAZIO"), epVazio},
    };
    for (const auto &[texto, valor] : casos) {
        EXPECT_EQ(controller.ObterElementoPosicao(texto), valor) << texto.toStdString();
        EXPECT_EQ(controller.ObterNomeElemento(valor), texto);
    }
    // Matching is exact. A different letter case, an empty text and a trailing space all parse to
    // TElementoPosicao(255), the value these tests use for "no element".
    for (const QString &fora : {QStringLiteral("Poltrona"), QStringLiteral(""), QStringLiteral("POLTRONA ")})
        EXPECT_EQ(controller.ObterElementoPosicao(fora), TElementoPosicao(255)) << fora.toStdString();
    // Naming a value outside the listed members, here 4 and 255, gives an empty name rather than
    // an error.
    EXPECT_TRUE(controller.ObterNomeElemento(TElementoPosicao(4)).isEmpty());
    EXPECT_TRUE(controller.ObterNomeElemento(TElementoPosicao(255)).isEmpty());
}

TEST(MapaCarroControllerTextos, ReservationTexts)
{
    const TMapaCarroController controller;
    // Unlike the element table, a null text is a valid entry here: it parses to rpNenhum, and
    // rpNenhum names back as the same empty text.
    const std::vector<std::pair<QString, TReservaPoltrona>> casos = {
        {QString(), rpNenhum},
        {QStringLiteral("IDOSO"), rpIdoso},
        {QStringLiteral("ID_JOVEM"), rpIdJovem},
        {QStringLiteral("PNE"), rpPne},
        {QStringLiteral("MULHER"), rpMulher},
    };
    for (const auto &[texto, valor] : casos) {
        EXPECT_EQ(controller.ObterReservaPoltrona(texto), valor) << texto.toStdString();
        EXPECT_EQ(controller.ObterNomeReservaPoltrona(valor), texto);
    }
    // Case and separator both matter: lower case, or a space in place of the underscore, gives
    // 255.
    EXPECT_EQ(controller.ObterReservaPoltrona(QStringLiteral("idoso")), TReservaPoltrona(255));
    EXPECT_EQ(controller.ObterReservaPoltrona(QStringLiteral("ID JOVEM")), TReservaPoltrona(255));
    // 5 is not one of the listed reservation values, so its name is empty.
    EXPECT_TRUE(controller.ObterNomeReservaPoltrona(TReservaPoltrona(5)).isEmpty());
}

TEST(MapaCarroControllerTextos, ServiceClassTexts)
{
    const TMapaCarroController controller;
    const std::vector<std::pair<QString, TTipoServico>> casos = {
        {QStringLiteral("CONVENCIONAL_SEM_SANITARIO"), tsConvSemSanitario},
        {QStringLiteral("CONVENCIONAL_COM_SANITARIO"), tsConvComSanitario},
        {QStringLiteral("EXECUTIVO"), tsExecutivo},
        {QStringLiteral("SEMILEITO"), tsSemileito},
        {QStringLiteral("LEITO_SEM_AR"), tsLeitoSemAr},
        {QStringLiteral("LEITO_COM_AR"), tsLeitoComAr},
    };
    for (const auto &[texto, valor] : casos) {
        EXPECT_EQ(controller.ObterTipoServicoPoltrona(texto), valor) << texto.toStdString();
        EXPECT_EQ(controller.ObterNomeTipoServico(valor), texto);
    }
    // Service texts follow the same exact matching. Mixed case and a null text both give 255.
    EXPECT_EQ(controller.ObterTipoServicoPoltrona(QStringLiteral("Executivo")), TTipoServico(255));
    EXPECT_EQ(controller.ObterTipoServicoPoltrona(QString()), TTipoServico(255));
    EXPECT_TRUE(controller.ObterNomeTipoServico(TTipoServico(6)).isEmpty());
}

// --- drawing floors built here ----------------------------------------------------------

struct TPos {
    // One position of a floor as these tests write it: grid coordinates and the layout text. With
    // the defaults below, a non-seat entry can be listed as just {x, y, text}.
    int X;
    int Y;
    const char *Elemento;
    int Numero = 0;
    // Empty service and reservation texts by default. An empty reservation parses to rpNenhum,
    // while an empty service text parses to 255.
    const char *TipoServico = "";
    const char *Reserva = "";
};

// Builds a floor with the given identification and grid size; the counts are cast to quint8.
// Positions are appended in the listed order, duplicates and out-of-grid coordinates included,
// because the tests below depend on that order.
std::unique_ptr<TPiso> NovoPiso(const QString &AIdentificacao, int AColunas, int ALinhas,
                                const std::vector<TPos> &APosicoes)
{
    auto piso = std::make_unique<TPiso>();
    piso->SetIdentificacao(AIdentificacao);
    piso->SetQuantidadeColunas(quint8(AColunas));
    piso->SetQuantidadeLinhas(quint8(ALinhas));
    for (const TPos &p : APosicoes) {
        auto *posicao = new TPosicaoMapa;
        posicao->SetCoordenadaX(p.X);
        posicao->SetCoordenadaY(p.Y);
        posicao->SetElemento(QString::fromLatin1(p.Elemento));
        posicao->SetNumeroPoltrona(p.Numero);
        posicao->SetTipoServico(QString::fromLatin1(p.TipoServico));
        posicao->SetTipoPassagemReserva(QString::fromLatin1(p.Reserva));
        piso->PosicoesMapa()->Add(posicao);
    }
    return piso;
}

// A fresh controller and an unshown frame for each test, so one drawing never carries over into
// another test.
class MapaCarroControllerTest : public ::testing::Test {
protected:
    TMapaCarroController Controller;
    TFraMapaCarro Frame;
};

TEST_F(MapaCarroControllerTest, OneFloorWithEveryElement)
{
    // A 3 x 3 floor that fills all nine cells: one of each element, seats with three reservation
    // kinds, and one seat with none.
    const auto piso = NovoPiso(QStringLiteral("Piso único"), 3, 3,
                               {
                                   {0, 0, "POLTRONA", 1, "EXECUTIVO", "IDOSO"},
                                   {0, 1, "CORREDOR"},
                                   {0, 2, "POLTRONA", 2, "EXECUTIVO", ""},
                                   {1, 0, "POLTRONA", 3, "SEMILEITO", "PNE"},
                                   {1, 1, "CORREDOR"},
                                   {1, 2, "POLTRONA", 4, "LEITO_COM_AR", "MULHER"},
                                   {2, 0, "BANHEIRO"},
                                   {2, 1, "CORREDOR"},
                                   {2, 2, "VAZIO"},
                               });
    Controller.DesenharMapa(&Frame, piso.get());

    EXPECT_EQ(Frame.QuantidadeColunas(), 3);
    EXPECT_EQ(Frame.QuantidadeLinhas(), 3);
    EXPECT_EQ(Frame.Identificacao(), QStringLiteral("Piso único"));
    // 9 is 3 columns times 3 rows.
    EXPECT_EQ(Frame.PosicoesMapa().size(), 9);

    struct TEsperado {
        int X, Y;
        TElementoPosicao Elemento;
        int Numero;
        TTipoServico Tipo;
        TReservaPoltrona Reserva;
        const char *Imagem;
    };
    // A free seat's picture follows its reservation mark. A corridor uses the floor picture, and
    // an empty cell has no picture. Non-seats report number 0, service 255 and rpNenhum.
    const std::vector<TEsperado> esperados = {
        {0, 0, epPoltrona, 1, tsExecutivo, rpIdoso, "POLTRONA_IDOSO"},
        {0, 2, epPoltrona, 2, tsExecutivo, rpNenhum, "POLTRONA_LIVRE"},
        {1, 0, epPoltrona, 3, tsSemileito, rpPne, "POLTRONA_PNE"},
        {1, 2, epPoltrona, 4, tsLeitoComAr, rpMulher, "POLTRONA_MULHER"},
        {0, 1, epCorredor, 0, TTipoServico(255), rpNenhum, "ONIBUS_PISO"},
        {2, 0, epBanheiro, 0, TTipoServico(255), rpNenhum, "BANHEIRO"},
        {2, 2, epVazio, 0, TTipoServico(255), rpNenhum, ""},
    };
    for (const TEsperado &e : esperados) {
        SCOPED_TRACE(std::to_string(e.X) + "," + std::to_string(e.Y));
        EXPECT_EQ(Frame.GetElementoPosicao(e.X, e.Y), e.Elemento);
        EXPECT_EQ(Frame.GetNumeroPoltrona(e.X, e.Y), e.Numero);
        EXPECT_EQ(Frame.GetTipoServicoPoltrona(e.X, e.Y), e.Tipo);
        EXPECT_EQ(Frame.GetReservaPoltrona(e.X, e.Y), e.Reserva);
        // Every drawn cell starts free, non-seats included.
        EXPECT_EQ(Frame.GetSituacaoPoltrona(e.X, e.Y), spLivre);
        EXPECT_EQ(Frame.Posicao(e.X, e.Y)->NomeImagem(), QString::fromLatin1(e.Imagem));
    }
    // Seats come undraggable and refuse drops until the owner says otherwise.
    EXPECT_FALSE(Frame.Posicao(0, 0)->CanDrag());
    EXPECT_FALSE(Frame.Posicao(0, 0)->CanDrop());
    // The seat's label shows its number as plain text.
    EXPECT_EQ(Frame.Posicao(0, 0)->Texto()->text(), QStringLiteral("1"));
}

TEST_F(MapaCarroControllerTest, UnknownTextsAndPositionsOutsideTheGrid)
{
    // A 2 x 1 grid, so only (0, 0) and (1, 0) exist.
    const auto piso = NovoPiso(QStringLiteral("P"), 2, 1,
                               {
                                   {0, 0, "POLTRONA", 7, "Executivo", "IDOSA"},
                                   {5, 0, "XYZ"},          // outside: skipped, no error
                                   {0, 3, "POLTRONA", 8},  // outside
                                   {1, 0, "POLTRONA", 9, "EXECUTIVO"},
                                   {1, 0, "POLTRONA", 10, "LEITO_SEM_AR"}, // the later one wins
                               });
    Controller.DesenharMapa(&Frame, piso.get());
    // Unknown service and reservation texts are stored as 255 rather than refused. The picture
    // then falls back to the plain free seat.
    EXPECT_EQ(Frame.GetTipoServicoPoltrona(0, 0), TTipoServico(255));
    EXPECT_EQ(Frame.GetReservaPoltrona(0, 0), TReservaPoltrona(255));
    EXPECT_EQ(Frame.Posicao(0, 0)->NomeImagem(), QStringLiteral("POLTRONA_LIVRE"));
    // (1, 0) was listed twice, and the second entry overwrote number 9 and its service with 10 and
    // LEITO_SEM_AR.
    EXPECT_EQ(Frame.GetNumeroPoltrona(1, 0), 10);
    EXPECT_EQ(Frame.GetTipoServicoPoltrona(1, 0), tsLeitoSemAr);
    // Seat 8 lay outside the grid, so it was never placed and its location is (-1, -1).
    EXPECT_EQ(Frame.GetLocalizacaoPoltrona(8), QPoint(-1, -1));
}

TEST_F(MapaCarroControllerTest, AnUnknownElementStopsTheDrawingAfterWhatCameBefore)
{
    const auto piso = NovoPiso(QStringLiteral("P"), 3, 1,
                               {{0, 0, "POLTRONA", 1}, {1, 0, "corredor"}, {2, 0, "POLTRONA", 3}});
    try {
        Controller.DesenharMapa(&Frame, piso.get());
        FAIL() << "no exception";
    } catch (const tarsel::EArgumentException &e) {
        // The unknown lower-case "corredor" raises the same message the frame gives for an element
        // outside the enumeration.
        EXPECT_EQ(e.message(), QStringLiteral("Invalid enum argument: Value"));
    }
    // Cells before the bad entry are drawn. The bad cell and the ones after it keep the empty
    // element the grid gave them.
    EXPECT_EQ(Frame.GetNumeroPoltrona(0, 0), 1);
    EXPECT_EQ(Frame.GetElementoPosicao(1, 0), epVazio);
    EXPECT_EQ(Frame.GetElementoPosicao(2, 0), epVazio);
}

TEST_F(MapaCarroControllerTest, AFloorWithoutColumnsLeavesTheFrameEmpty)
{
    Controller.DesenharMapa(&Frame, NovoPiso(QStringLiteral("A"), 2, 2, {{0, 0, "POLTRONA", 1}}).get());
    // The second floor has 0 columns, so the grid ends with no cells even though it has 4 rows.
    // The identification is still taken from floor B.
    Controller.DesenharMapa(&Frame, NovoPiso(QStringLiteral("B"), 0, 4, {{0, 0, "POLTRONA", 1}}).get());
    EXPECT_TRUE(Frame.PosicoesMapa().isEmpty());
    EXPECT_EQ(Frame.Identificacao(), QStringLiteral("B"));
}

TEST_F(MapaCarroControllerTest, LocationsTheListLeavesOutKeepTheirContent)
{
    // Both floors have the same 2 x 1 grid. Locations the second list leaves out keep what the
    // first drawing put there.
    Controller.DesenharMapa(&Frame, NovoPiso(QStringLiteral("A"), 2, 1,
                                             {{0, 0, "POLTRONA", 1}, {1, 0, "POLTRONA", 2, "", "PNE"}})
                                        .get());
    Controller.DesenharMapa(&Frame, NovoPiso(QStringLiteral("B"), 2, 1, {{0, 0, "BANHEIRO"}}).get());
    EXPECT_EQ(Frame.GetElementoPosicao(0, 0), epBanheiro);
    EXPECT_EQ(Frame.GetNumeroPoltrona(1, 0), 2);
    EXPECT_EQ(Frame.GetReservaPoltrona(1, 0), rpPne);
}

TEST_F(MapaCarroControllerTest, NoFloorIsAClearErrorAndChangesNothing)
{
    // The null floor is refused before anything is written, so the earlier drawing of floor A
    // stays in place.
    Controller.DesenharMapa(&Frame, NovoPiso(QStringLiteral("A"), 1, 1, {{0, 0, "POLTRONA", 1}}).get());
    try {
        Controller.DesenharMapa(&Frame, nullptr);
        FAIL() << "no exception";
    } catch (const tarsel::EArgumentException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O mapa do carro não tem piso para desenhar."));
    }
    EXPECT_EQ(Frame.GetNumeroPoltrona(0, 0), 1);
    EXPECT_EQ(Frame.Identificacao(), QStringLiteral("A"));
}

// --- the stand-in's coaches through the repository ---------------------------------------

class MapaCarroStandinTest : public ::testing::Test {
protected:
    // One session serves the whole suite. It is created and logged in once, before the first test,
    // and deleted after the last.
    static void SetUpTestSuite()
    {
        s_session = new StandinSession();
        ASSERT_TRUE(s_session->ok()) << s_session->error().toStdString();
        s_session->login(QStringLiteral("ANA"), QStringLiteral("ana123"),
                         QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
    }

    // Builds a repository on the session server's base URL for each call. Callers check the
    // returned coach for null before using it.
    static std::unique_ptr<TCarro> Buscar(const QString &AId)
    {
        TCarroRepository repositorio{TBaseUrl(s_session->server().baseUrl())};
        return repositorio.BuscarPorId(AId);
    }

    // Every position of the floor is what the frame shows at its location.
    void ConferirPiso(const TPiso &APiso)
    {
        EXPECT_EQ(Frame.QuantidadeColunas(), APiso.QuantidadeColunas());
        EXPECT_EQ(Frame.QuantidadeLinhas(), APiso.QuantidadeLinhas());
        EXPECT_EQ(Frame.Identificacao(), APiso.Identificacao());
        EXPECT_EQ(Frame.PosicoesMapa().size(), APiso.QuantidadeColunas() * APiso.QuantidadeLinhas());
        for (const TPosicaoMapa *p : *APiso.PosicoesMapa()) {
            const int x = p->CoordenadaX();
            const int y = p->CoordenadaY();
            const TElementoPosicao elemento = Controller.ObterElementoPosicao(p->Elemento());
            // ASSERT stops at an unknown element, because drawing would have stopped there too.
            ASSERT_NE(elemento, TElementoPosicao(255)) << p->Elemento().toStdString();
            EXPECT_EQ(Frame.GetElementoPosicao(x, y), elemento);
            if (elemento != epPoltrona)
                continue;
            EXPECT_EQ(Frame.GetNumeroPoltrona(x, y), p->NumeroPoltrona());
            EXPECT_EQ(Frame.GetTipoServicoPoltrona(x, y), Controller.ObterTipoServicoPoltrona(p->TipoServico()));
            EXPECT_EQ(Frame.GetReservaPoltrona(x, y), Controller.ObterReservaPoltrona(p->TipoPassagemReserva()));
        }
    }

    // Counts the frame's cells holding the element by walking every location the frame lists, not
    // the floor's position list.
    int Contar(TElementoPosicao AElemento) const
    {
        int n = 0;
        for (const QPoint &p : Frame.PosicoesMapa())
            n += Frame.GetElementoPosicao(p.x(), p.y()) == AElemento ? 1 : 0;
        return n;
    }

    static StandinSession *s_session;
    TMapaCarroController Controller;
    TFraMapaCarro Frame;
};

StandinSession *MapaCarroStandinTest::s_session = nullptr;

// Ids of coaches the session's server answers for: one with one floor, one with two floors, and
// one with none.
constexpr char kCarroUmPiso[] = "6f1c2a3b-0d4e-4f5a-8b6c-7d8e9f0a1b2c";   // 1020, conventional with toilet
constexpr char kCarroDoisPisos[] = "7a2b3c4d-1e5f-4a6b-9c7d-8e9f0a1b2c3d"; // 2045
constexpr char kCarroSemPiso[] = "ad5e6f70-4b8c-4d9e-8f10-1b2c3d4e5f60";   // 0987

TEST_F(MapaCarroStandinTest, OneFloorCoachWithReservationMarks)
{
    const auto carro = Buscar(QString::fromLatin1(kCarroUmPiso));
    // A missing coach or map comes back null. The ASSERT stops the test before either is
    // dereferenced.
    ASSERT_TRUE(carro && carro->Mapa());
    ASSERT_EQ(carro->Mapa()->Pisos()->Count(), 1);
    const TPiso *piso = carro->Mapa()->Pisos()->First();
    Controller.DesenharMapa(&Frame, piso);
    ConferirPiso(*piso);
    EXPECT_EQ(Contar(epPoltrona), 44);
    EXPECT_EQ(Contar(epBanheiro), 2);
    EXPECT_EQ(Contar(epVazio), 2);
    EXPECT_EQ(Contar(epCorredor), 12);
    // Seats are found by number, and their reservation marks decide the picture names checked
    // here.
    const QPoint um = Frame.GetLocalizacaoPoltrona(1);
    EXPECT_EQ(Frame.GetReservaPoltrona(um.x(), um.y()), rpIdoso);
    EXPECT_EQ(Frame.Posicao(um.x(), um.y())->NomeImagem(), QStringLiteral("POLTRONA_IDOSO"));
    const QPoint tres = Frame.GetLocalizacaoPoltrona(3);
    EXPECT_EQ(Frame.Posicao(tres.x(), tres.y())->NomeImagem(), QStringLiteral("POLTRONA_ID_JOVEM"));
    const QPoint cinco = Frame.GetLocalizacaoPoltrona(5);
    EXPECT_EQ(Frame.Posicao(cinco.x(), cinco.y())->NomeImagem(), QStringLiteral("POLTRONA_PNE"));
    EXPECT_EQ(Frame.GetTipoServicoPoltrona(cinco.x(), cinco.y()), tsConvComSanitario);
}

TEST_F(MapaCarroStandinTest, TwoFloorCoachDrawsEachFloorInTurn)
{
    const auto carro = Buscar(QString::fromLatin1(kCarroDoisPisos));
    ASSERT_TRUE(carro && carro->Mapa());
    ASSERT_EQ(carro->Mapa()->Pisos()->Count(), 2);
    const TPiso *superior = nullptr;
    // Floors are told apart by identification. Any floor not named "Piso superior" lands in
    // inferior, so the ASSERT catches a missing or duplicated name.
    const TPiso *inferior = nullptr;
    for (const TPiso *piso : *carro->Mapa()->Pisos())
        (piso->Identificacao() == QStringLiteral("Piso superior") ? superior : inferior) = piso;
    ASSERT_TRUE(superior && inferior);

    // The same frame is reused for both floors, so each drawing has to resize and refill the grid
    // left by the one before.
    Controller.DesenharMapa(&Frame, superior);
    ConferirPiso(*superior);
    EXPECT_EQ(Contar(epPoltrona), 48);

    Controller.DesenharMapa(&Frame, inferior);
    ConferirPiso(*inferior);
    EXPECT_EQ(Frame.Identificacao().toStdString(), "Piso inferior");
    EXPECT_EQ(Contar(epPoltrona), 12);
    EXPECT_EQ(Contar(epBanheiro), 2);
    // The lower floor has 12 seats and no seat 13, so seat 13 has no location.
    EXPECT_EQ(Frame.GetLocalizacaoPoltrona(13), QPoint(-1, -1));
    const QPoint um = Frame.GetLocalizacaoPoltrona(1);
    EXPECT_EQ(Frame.GetTipoServicoPoltrona(um.x(), um.y()), tsLeitoComAr);

    // Back to the upper floor: the same grid again, every cell redrawn.
    Controller.DesenharMapa(&Frame, superior);
    ConferirPiso(*superior);
}

TEST_F(MapaCarroStandinTest, CoachWithoutFloors)
{
    const auto carro = Buscar(QString::fromLatin1(kCarroSemPiso));
    ASSERT_TRUE(carro && carro->Mapa());
    EXPECT_TRUE(carro->Mapa()->Pisos()->IsEmpty());
    // The floor list is empty, so a null floor reaches the controller. The controller throws, and
    // the frame, never drawn, keeps no cell.
    const TPiso *primeiro = carro->Mapa()->Pisos()->IsEmpty() ? nullptr : carro->Mapa()->Pisos()->First();
    EXPECT_THROW(Controller.DesenharMapa(&Frame, primeiro), tarsel::EArgumentException);
    EXPECT_TRUE(Frame.PosicoesMapa().isEmpty());
}

// Both floors of the two-floor coach with seats in every status, offscreen. The
// pictures go to a folder when TARSEL_SCREENSHOT_DIR names one (docs/screenshots).
TEST_F(MapaCarroStandinTest, ScreenshotsOfATwoFloorCoachWithMixedStates)
{
    const auto carro = Buscar(QString::fromLatin1(kCarroDoisPisos));
    ASSERT_TRUE(carro && carro->Mapa());
    ASSERT_EQ(carro->Mapa()->Pisos()->Count(), 2);
    // The frame is shown and exposed so that grab paints real pixels. SetModoDesenho(false) makes
    // the identification panel visible.
    Frame.resize(762, TFraMapaCarro::AlturaPadrao);
    Frame.SetModoDesenho(false);
    Frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame));

    // An empty folder name means the pictures are only checked, not saved.
    const QString pasta = ReviewScreenshotFolder();
    // A seat number missing from the floor being drawn locates at (-1, -1). The frame has no cell
    // there, so that change does nothing.
    const std::vector<std::pair<int, TSituacaoPoltrona>> situacoes = {
        {13, spOcupada}, {14, spOcupada}, {18, spReservada}, {21, spBloqueada}, {30, spOcupada}, {35, spReservada},
        {2, spOcupada},  {4, spReservada}, {8, spBloqueada},
    };
    const std::vector<std::pair<int, TReservaPoltrona>> marcas = {
        {25, rpIdoso}, {26, rpIdJovem}, {27, rpPne}, {28, rpMulher}, {6, rpMulher}, {10, rpIdoso},
    };
    for (const TPiso *piso : *carro->Mapa()->Pisos()) {
        Controller.DesenharMapa(&Frame, piso);
        for (const auto &[numero, situacao] : situacoes) {
            const QPoint p = Frame.GetLocalizacaoPoltrona(numero);
            Frame.AlterarSituacaoPoltrona(p.x(), p.y(), situacao);
        }
        for (const auto &[numero, reserva] : marcas) {
            const QPoint p = Frame.GetLocalizacaoPoltrona(numero);
            Frame.AlterarReserva(p.x(), p.y(), reserva);
        }
        const bool superior = piso->Identificacao() == QStringLiteral("Piso superior");
        // Seat 17 is selected on the upper floor and seat 5 on the lower one. The ASSERT makes
        // sure the chosen seat exists on that floor.
        const QPoint selecionada = Frame.GetLocalizacaoPoltrona(superior ? 17 : 5);
        ASSERT_NE(selecionada, QPoint(-1, -1));
        Frame.Selecionar(selecionada.x(), selecionada.y());

        const QImage imagem = Frame.grab().toImage();
        ASSERT_EQ(imagem.size(), Frame.size());
        // A free seat's cushion, where the frame shows it, is the legend's green.
        const QPoint livre = Frame.GetLocalizacaoPoltrona(superior ? 45 : 12);
        TFraMapaCarro::TPosicaoMapa *celula = Frame.Posicao(livre.x(), livre.y());
        ASSERT_NE(celula, nullptr);
        // (13, 15) is the cushion's middle inside the 30 x 30 seat picture. mapTo carries it into
        // frame coordinates, which match the grabbed image.
        const QPoint ponto = celula->Imagem()->mapTo(&Frame, QPoint(13, 15));
        EXPECT_EQ(imagem.pixelColor(ponto).rgb(), QColor(0x00, 0xA8, 0x59).rgb());
        if (!pasta.isEmpty()) {
            // mkpath creates the folder and any missing parents, and succeeds if it already
            // exists.
            QDir().mkpath(pasta);
            const QString nome = superior ? QStringLiteral("seatmap-upper-floor.png")
                                          : QStringLiteral("seatmap-lower-floor.png");
            EXPECT_TRUE(imagem.save(QDir(pasta).filePath(nome)));
        }
    }
}

} // namespace
