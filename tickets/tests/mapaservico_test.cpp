// The service map: the search filter's balloons and warnings, the services grid,
// opening a service (header, cells of one- and two-floor coaches, floor bars), the
// requests that opening makes, and a coach that cannot be drawn.

#include "mapaservico_fixture.h"
#include "TestMain.h"

#include <ostream>

#include "Domain.Model.Linha.h"
#include "XDataClient.h"
#include "XDataValues.h"
#include "ExceptionGuard.h"
#include "RestErrors.h"

#include <QTest>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QLabel>
#include <QRegularExpression>

namespace {

using namespace mapaservico;

const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString Curitiba = QStringLiteral("CURITIBA");
const QString Cuiaba = QStringLiteral("CUIABA");

class MapaServicoTest : public MapaServicoFixture {};

// --- Filter ------------------------------------------------------------------------------

TEST_F(MapaServicoTest, ShowStartsOnTheServerDateAndTheUnitsCity)
{
    // A date three days ahead makes the date edit visibly follow the server clock rather than the
    // machine date.
    const QDateTime agora(hoje().addDays(3), QTime(9, 30));
    server().setClock(agora);
    // This is the first form() call of the test, so the window reads the clock set above when it
    // is created.
    TFrmMapaServico &f = form();
    EXPECT_EQ(f.EdtData->date(), agora.date());
    EXPECT_EQ(f.FiltroServico().Data, agora.date());
    // The unit's city "SÃO PAULO" is found by its name without accents.
    EXPECT_EQ(f.CmbCidadeOrigem->currentText(), SaoPaulo);
    EXPECT_EQ(f.FiltroServico().IdCidadeOrigem, cidade(SaoPaulo));
    // Every loaded name is already free of accents, which is why the plain "SAO PAULO" matches the
    // unit's city.
    for (const TCidade *c : f.Cidades())
        EXPECT_EQ(c->Nome(), TUtils::RemoveAccent(c->Nome()));
}

struct TCasoValidacao {
    const char *Nome;
    // Which filter fields are filled before the search. The expected message and control belong to
    // the first missing field, checked in the order date, origin, destination: "SemNada" therefore
    // reports the date.
    bool Data;
    bool Origem;
    bool Destino;
    const char *Mensagem;
    int Controle; // 0 date, 1 origin, 2 destination
};

void PrintTo(const TCasoValidacao &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

class MapaServicoValidacaoTest : public MapaServicoFixture, public ::testing::WithParamInterface<TCasoValidacao> {};

TEST_P(MapaServicoValidacaoTest, BalloonAtTheFieldAndNoSearch)
{
    const TCasoValidacao &caso = GetParam();
    TFrmMapaServico &f = form();
    // All three fields are cleared first, because form() starts with the unit's city and the
    // server date already filled in.
    f.CmbCidadeOrigem->clearValue();
    f.CmbCidadeDestino->clearValue();
    f.EdtData->clearDate();
    if (caso.Origem)
        f.CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(SaoPaulo)));
    if (caso.Destino)
        f.CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(BeloHorizonte)));
    if (caso.Data)
        f.EdtData->setDate(hoje());
    // Requests and messages are cleared so that the checks below see only what this search did.
    server().clearRequests();
    m_messages.clear();

    // Validation shows one warning balloon and then throws EAbort, so the caller's search ends
    // there.
    EXPECT_THROW(f.LocalizarServicos(0), tarsel::EAbort);

    ASSERT_EQ(m_messages.size(), 1u);
    const TMessageRequest &m = m_messages.front();
    QWidget *const controles[] = {f.EdtData, f.CmbCidadeOrigem, f.CmbCidadeDestino};
    // The balloon must point at the very widget, compared by pointer.
    EXPECT_EQ(m.Control.data(), controles[caso.Controle]);
    EXPECT_EQ(m.Message, QString::fromUtf8(caso.Mensagem));
    EXPECT_EQ(m.Title, QStringLiteral("Aviso"));
    EXPECT_EQ(m.Type, TMessageType::mstWarning);
    EXPECT_TRUE(m.Abort);
    // No ServicoRest request may appear, which shows validation stops the search before any query
    // is sent.
    for (const QString &p : requestsSinceClear())
        EXPECT_FALSE(p.contains(QStringLiteral("ServicoRest"), Qt::CaseInsensitive)) << p.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Filtro, MapaServicoValidacaoTest,
    ::testing::Values(TCasoValidacao{"SemData", false, true, true, "Informa a data", 0},
                      TCasoValidacao{"SemNada", false, false, false, "Informa a data", 0},
                      TCasoValidacao{"SemOrigem", true, false, true, "Informa a cidade de origem", 1},
                      TCasoValidacao{"SemDestino", true, true, false, "Informa a cidade de destino", 2}),
    [](const auto &AInfo) { return std::string(AInfo.param.Nome); });

TEST_F(MapaServicoTest, NoServiceOnTheStretchWarnsAndClears)
{
    // A first successful search opens 1065, so the failed search below can be seen to clear it.
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    form().LocalizarServicos(1065);
    ASSERT_NE(form().Servico(), nullptr);
    m_messages.clear();

    // Nothing runs from Curitiba to São Paulo in the outbound direction of the line.
    form().CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(Cuiaba)));
    form().CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(SaoPaulo)));
    // An empty result throws EAbort after one warning with no control attached, and leaves no
    // service, no cells and no list panel behind.
    EXPECT_THROW(form().LocalizarServicos(0), tarsel::EAbort);

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().Message, QStringLiteral("Não há serviços disponíveis para este trajeto ou esta data"));
    EXPECT_EQ(m_messages.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(m_messages.front().Type, TMessageType::mstWarning);
    EXPECT_EQ(m_messages.front().Control.data(), nullptr);
    EXPECT_EQ(form().Servico(), nullptr);
    EXPECT_TRUE(form().FraMapaCarro->PosicoesMapa().isEmpty());
    EXPECT_FALSE(form().PnlServicos->isVisible());
}

TEST_F(MapaServicoTest, ChangingTheOriginClearsTheOpenService)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    // Cell (0,4) holds seat 1 on this coach, so a seat and the counters are set before the origin
    // changes.
    form().FraMapaCarro->Selecionar(0, 4);
    ASSERT_TRUE(form().TemPoltronaSelecionada());
    ASSERT_FALSE(form().LblQtLivres->text().isEmpty());

    // Only the origin changes, and that alone resets the service, the selection, the cells, the
    // counters and the header and fare fields.
    form().CmbCidadeOrigem->setKeyValue(QVariant::fromValue(cidade(QStringLiteral("CAMPINAS"))));

    EXPECT_EQ(form().Servico(), nullptr);
    EXPECT_FALSE(form().TemPoltronaSelecionada());
    EXPECT_TRUE(form().FraMapaCarro->PosicoesMapa().isEmpty());
    EXPECT_TRUE(form().LblQtLivres->text().isEmpty());
    EXPECT_TRUE(form().LblQtOcupados->text().isEmpty());
    EXPECT_FALSE(form().LblPoltronasLivres->isVisible());
    EXPECT_TRUE(form().LblServico->text().isEmpty());
    EXPECT_TRUE(form().EdtValor->text().isEmpty());
}

TEST_F(MapaServicoTest, InvertingTheStretchSwapsTheCities)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    // The click swaps both look-ups and FiltroServico, and like any origin change it closes the
    // open service. 1025 then opens in the return direction.
    form().BtnInverterTrajetos->click();
    EXPECT_EQ(form().CmbCidadeOrigem->currentText(), BeloHorizonte);
    EXPECT_EQ(form().CmbCidadeDestino->currentText(), SaoPaulo);
    EXPECT_EQ(form().FiltroServico().IdCidadeOrigem, cidade(BeloHorizonte));
    EXPECT_EQ(form().FiltroServico().IdCidadeDestino, cidade(SaoPaulo));
    EXPECT_EQ(form().Servico(), nullptr);
    form().LocalizarServicos(1025);
    ASSERT_NE(form().Servico(), nullptr);
    EXPECT_EQ(form().Servico()->Servico()->SentidoLinha(), TSentidoLocomocao::slVolta);
}

TEST_F(MapaServicoTest, KeysOfTheServicesList)
{
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    // Sends a key press straight to the target widget, whichever widget holds the focus.
    auto tecla = [](QWidget *AAlvo, int AKey) {
        QKeyEvent evento(QEvent::KeyPress, AKey, Qt::NoModifier);
        QCoreApplication::sendEvent(AAlvo, &evento);
    };
    // Enter in the date edit searches and lists.
    tecla(form().EdtData, Qt::Key_Return);
    ASSERT_TRUE(form().PnlServicos->isVisible());
    // Esc in the list clears and closes it.
    tecla(form().GrdServicos, Qt::Key_Escape);
    EXPECT_FALSE(form().PnlServicos->isVisible());
    EXPECT_EQ(form().Servico(), nullptr);
    // Enter in a look-up searches; Enter on a row opens it.
    tecla(form().CmbCidadeDestino, Qt::Key_Enter);
    ASSERT_TRUE(form().PnlServicos->isVisible());
    // Row 1 is 1065 because the list is ordered by departure, with 1015 first.
    form().GrdServicos->selectRow(1);
    tecla(form().GrdServicos, Qt::Key_Return);
    EXPECT_FALSE(form().PnlServicos->isVisible());
    ASSERT_NE(form().Servico(), nullptr);
    EXPECT_EQ(form().Servico()->Servico()->Codigo(), 1065);
    // Cancelar clears the open service.
    form().LocalizarServicos(0);
    form().BtnCancelar->click();
    EXPECT_FALSE(form().PnlServicos->isVisible());
    EXPECT_EQ(form().Servico(), nullptr);
}

TEST_F(MapaServicoTest, ACodeTheListLacksOpensNothingAndSaysNothing)
{
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    m_messages.clear();
    // A code missing from the list opens nothing, raises no message and leaves the list closed.
    form().LocalizarServicos(9999);
    EXPECT_EQ(form().Servico(), nullptr);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(form().PnlServicos->isVisible());
}

// --- Services grid -------------------------------------------------------------------------

TEST_F(MapaServicoTest, GridListsTheStretchsServicesByDeparture)
{
    const QDate dia = hoje().addDays(5);
    filtro(SaoPaulo, BeloHorizonte, dia);
    // Code 0 lists the services without opening any. The panel sits 16 px in from each side and 84
    // px down, spanning the form's width minus 32.
    form().LocalizarServicos(0);

    ASSERT_TRUE(form().PnlServicos->isVisible());
    EXPECT_EQ(form().PnlServicos->geometry(), QRect(16, 84, form().width() - 32, form().PnlServicos->height()));
    QAbstractItemModel *m = form().GrdServicos->model();
    // Five services in departure order. 1085 and 1095 arrive the next day, and 1085 shows an empty
    // coach cell.
    ASSERT_EQ(m->rowCount(), 5);
    const QString d = dia.toString(QStringLiteral("dd/MM/yyyy"));
    struct TLinhaEsperada {
        QString Codigo, Saida, Chegada, Duracao, Carro;
    };
    const TLinhaEsperada esperadas[] = {
        {QStringLiteral("1015"), d + QStringLiteral(" 07:00"), d + QStringLiteral(" 16:00"), QStringLiteral("9:00"), QStringLiteral("1020")},
        {QStringLiteral("1065"), d + QStringLiteral(" 11:00"), d + QStringLiteral(" 20:00"), QStringLiteral("9:00"), QStringLiteral("1020")},
        {QStringLiteral("1075"), d + QStringLiteral(" 12:00"), d + QStringLiteral(" 21:00"), QStringLiteral("9:00"), QStringLiteral("1020")},
        {QStringLiteral("1085"), d + QStringLiteral(" 17:00"), dia.addDays(1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 02:00"), QStringLiteral("9:00"), QString()},
        {QStringLiteral("1095"), d + QStringLiteral(" 18:00"), dia.addDays(1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 03:00"), QStringLiteral("9:00"), QStringLiteral("0987")},
    };
    // The fares the server computed on its side (output members of its answer).
    using tarsel::xdata::HttpMethod;
    using tarsel::xdata::ServiceRequest;
    using tarsel::xdata::UriLiteral;
    // Issues the same trajeto query the form makes, through the session's client, so the expected
    // fare comes from the server's answer rather than from a fixed number.
    const QJsonArray doServidor = session().client().callList(
        ServiceRequest(HttpMethod::Get, QStringLiteral("ServicoRest"), QStringLiteral("trajeto"))
            .query(QStringLiteral("IdCidadeA"), UriLiteral::guid(cidade(SaoPaulo)))
            .query(QStringLiteral("IdCidadeB"), UriLiteral::guid(cidade(BeloHorizonte)))
            .query(QStringLiteral("Data"), UriLiteral::date(dia)));
    ASSERT_EQ(doServidor.size(), 5);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const double tarifa = doServidor.at(r).toObject().value(QStringLiteral("Valor")).toDouble();
        const TLinhaEsperada &e = esperadas[r];
        EXPECT_EQ(m->index(r, 0).data().toString(), e.Codigo);
        EXPECT_EQ(m->index(r, 1).data().toString(), e.Saida);
        EXPECT_EQ(m->index(r, 2).data().toString(), e.Chegada);
        EXPECT_EQ(m->index(r, 3).data().toString(), e.Duracao);
        EXPECT_EQ(m->index(r, 4).data().toString(), e.Carro);
        EXPECT_EQ(m->index(r, 5).data().toString(), QStringLiteral("CONV. C/ SANITÁRIO"));
        EXPECT_GT(tarifa, 0.0);
        // Fare column formatted with the Brazilian Portuguese locale to two decimals, so 115.0
        // reads "115,00".
        EXPECT_EQ(m->index(r, 6).data().toString(), QLocale(QLocale::Portuguese, QLocale::Brazil).toString(tarifa, 'f', 2));
    }
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Carro"));
}

TEST_F(MapaServicoTest, PaintingTheGridAsksTheServerNothing)
{
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    server().clearRequests();
    form().LocalizarServicos(0);
    // The search's first request is the trajeto query.
    const QStringList busca = requestsSinceClear();
    ASSERT_FALSE(busca.isEmpty());
    EXPECT_EQ(busca.first(), QStringLiteral("GET /tarsel/ServicoRest/trajeto"));
    server().clearRequests();
    // grab() paints every visible cell. An empty request list afterwards shows the cells draw from
    // data that is already loaded.
    const QImage grade = form().GrdServicos->grab().toImage();
    EXPECT_FALSE(grade.isNull());
    EXPECT_TRUE(requestsSinceClear().isEmpty()) << requestsSinceClear().join(QLatin1Char(' ')).toStdString();
}

TEST_F(MapaServicoTest, ServiceClassTextsOfTheGrid)
{
    // Curitiba to Cuiabá lists one sleeper service; São Paulo to Curitiba lists two, the first of
    // them executive.
    filtro(Curitiba, Cuiaba, hoje().addDays(5));
    form().LocalizarServicos(0);
    ASSERT_EQ(form().GrdServicos->model()->rowCount(), 1);
    EXPECT_EQ(form().GrdServicos->model()->index(0, 5).data().toString(), QStringLiteral("LEITO C/ AR"));
    filtro(SaoPaulo, Curitiba, hoje().addDays(5));
    form().LocalizarServicos(0);
    ASSERT_EQ(form().GrdServicos->model()->rowCount(), 2);
    EXPECT_EQ(form().GrdServicos->model()->index(0, 5).data().toString(), QStringLiteral("EXECUTIVO"));
}

// A fare exactly at 0.10 is refused; 0.11 opens. The stretch's discount is rewritten in
// the server's answer so that the fare lands on the edge.
struct TCasoTarifa {
    const char *Nome;
    // Multiplied by 100, this gives the Money raw value that the first service's Valor must end up
    // with.
    qint64 Centavos;
    bool Abre;
};

void PrintTo(const TCasoTarifa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

class MapaServicoTarifaTest : public MapaServicoFixture, public ::testing::WithParamInterface<TCasoTarifa> {};

TEST_P(MapaServicoTarifaTest, ZeroFareEdge)
{
    const QDate dia = hoje().addDays(5);
    filtro(SaoPaulo, BeloHorizonte, dia);
    form().LocalizarServicos(0);
    ASSERT_FALSE(form().ServicosEncontrados().isEmpty());
    const tarsel::Money tarifa = form().ServicosEncontrados().first()->ValorTarifa();
    // discount = list fare minus the target, so fare minus discount lands exactly on the target.
    // For a raw fare R and 10 cents, the discount is R-1000 and the net fare is 1000.
    const tarsel::Money desconto = tarsel::Money::fromRaw(tarifa.raw() - GetParam().Centavos * 100);

    using tarsel::xdata::HttpMethod;
    using tarsel::xdata::ServiceRequest;
    using tarsel::xdata::UriLiteral;
    QByteArray body = session().client().callBody(
        ServiceRequest(HttpMethod::Get, QStringLiteral("ServicoRest"), QStringLiteral("trajeto"))
            .query(QStringLiteral("IdCidadeA"), UriLiteral::guid(cidade(SaoPaulo)))
            .query(QStringLiteral("IdCidadeB"), UriLiteral::guid(cidade(BeloHorizonte)))
            .query(QStringLiteral("Data"), UriLiteral::date(dia)));
    QString texto = QString::fromUtf8(body);
    // Rewrites every ValorDescontoIda number in the JSON text to the discount with two decimals;
    // the pattern accepts signs, decimals and exponents.
    texto.replace(QRegularExpression(QStringLiteral("\"ValorDescontoIda\"\\s*:\\s*[-0-9.eE]+")),
                  QStringLiteral("\"ValorDescontoIda\":") + QString::number(desconto.toDouble(), 'f', 2));
    body = texto.toUtf8();
    // Serves the rewritten body for every later trajeto GET in this test; TearDown clears the
    // handler.
    server().setHandler("GET", QStringLiteral("/tarsel/ServicoRest/trajeto"), [body](const standin::RecordedRequest &) {
        standin::Reply r;
        r.body = body;
        return r;
    });

    // The window is reset, then searched again so the list is loaded from the rewritten answer.
    form().LimparServico();
    form().LocalizarServicos(0);
    ASSERT_FALSE(form().ServicosEncontrados().isEmpty());
    TServicoTrajeto *primeiro = form().ServicosEncontrados().first();
    ASSERT_EQ(primeiro->Valor().raw(), GetParam().Centavos * 100);
    form().GrdServicos->selectRow(0);
    m_messages.clear();
    // 10 is refused and 11 opens. A refusal keeps the list open and draws nothing, yet Servico()
    // already points at the refused row's service.
    if (GetParam().Abre) {
        form().SelecionarServico();
        EXPECT_TRUE(m_messages.empty());
        EXPECT_FALSE(form().PnlServicos->isVisible());
        EXPECT_FALSE(form().FraMapaCarro->PosicoesMapa().isEmpty());
    } else {
        EXPECT_THROW(form().SelecionarServico(), tarsel::EAbort);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages.front().Message, QStringLiteral("Não é permitido selecionar serviços com o valor zerado"));
        EXPECT_EQ(m_messages.front().Title, QStringLiteral("Aviso"));
        // The list stays open; nothing was drawn.
        EXPECT_TRUE(form().PnlServicos->isVisible());
        EXPECT_TRUE(form().FraMapaCarro->PosicoesMapa().isEmpty());
        EXPECT_EQ(form().Servico(), primeiro);
    }
}

INSTANTIATE_TEST_SUITE_P(Tarifa, MapaServicoTarifaTest,
                         ::testing::Values(TCasoTarifa{"DezCentavos", 10, false}, TCasoTarifa{"OnzeCentavos", 11, true}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Nome); });

// --- Opening a service -----------------------------------------------------------------

TEST_F(MapaServicoTest, OpeningFillsTheHeader)
{
    const QDate dia = hoje().addDays(5);
    abrir(SaoPaulo, BeloHorizonte, dia, 1065);
    TFrmMapaServico &f = form();
    // Each header label carries its caption. The line names its first and last cities with their
    // states, and departure and arrival use dd/MM/yyyy - HH:mm.
    EXPECT_EQ(f.LblServico->text(), QStringLiteral("Serviço: 1065"));
    EXPECT_EQ(f.LblPrefixo->text(), QStringLiteral("Prefixo: 12-0451-00"));
    EXPECT_EQ(f.LblLinha->text(), QStringLiteral("Linha: SAO PAULO(SP) - BELO HORIZONTE(MG)"));
    EXPECT_EQ(f.LblTipoCarro->text(), QStringLiteral("Tipo de serviço: CONV. C/ SANITÁRIO"));
    EXPECT_EQ(f.LblSaida->text(), QStringLiteral("Saída: ") + dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 11:00"));
    EXPECT_EQ(f.LblChegada->text(), QStringLiteral("Chegada: ") + dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - 20:00"));
    EXPECT_EQ(f.LblDuracao->text(), QStringLiteral("Duração: 9:00"));
    EXPECT_EQ(f.LblValor->text(), QStringLiteral("Valor"));
    // EdtValor shows Valor, the fare after the stretch's discount (see ZeroFareEdge), not
    // ValorTarifa.
    EXPECT_EQ(f.EdtValor->value(), f.Servico()->Valor());
    EXPECT_FALSE(f.LblServicoBloqueado->isVisible());
    EXPECT_FALSE(f.PnlServicos->isVisible());
    EXPECT_TRUE(f.PnlMapaCarro->isVisible());
    EXPECT_TRUE(f.PnlMapaCarro->isEnabled());
    EXPECT_EQ(f.Passagem(), nullptr);
    EXPECT_FALSE(f.TemPoltronaSelecionada());
}

TEST_F(MapaServicoTest, ReturnServiceNamesTheLineFromItsLastCity)
{
    // A return service names its line starting from its last city, so Belo Horizonte comes first.
    abrir(BeloHorizonte, SaoPaulo, hoje().addDays(5), 1025);
    EXPECT_EQ(form().LblLinha->text(), QStringLiteral("Linha: BELO HORIZONTE(MG) - SAO PAULO(SP)"));
}

TEST_F(MapaServicoTest, BlockedServiceShowsItsBanner)
{
    // 1031 tomorrow opens normally but shows the blocked-for-sale banner.
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(1), 1031);
    EXPECT_TRUE(form().LblServicoBloqueado->isVisible());
    EXPECT_EQ(form().LblServicoBloqueado->text(), QStringLiteral("SERVIÇO BLOQUEADO PARA VENDA"));
}

TEST_F(MapaServicoTest, OneFloorCoachDrawsItsCellsWithoutFloorBars)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFraMapaCarro *m = form().FraMapaCarro;
    // One floor: 12 columns by 5 rows gives 60 cells, counting the aisle, toilet and empty cells.
    EXPECT_EQ(m->QuantidadeColunas(), 12);
    EXPECT_EQ(m->QuantidadeLinhas(), 5);
    EXPECT_EQ(m->PosicoesMapa().size(), 60);
    // Rows of the layout run from the top of the screen: seat 1 on the top row.
    EXPECT_EQ(m->GetLocalizacaoPoltrona(1), QPoint(0, 4));
    // Seats 1, 2 and 4 run down column 0 from row 4 to row 0, and seat 44 sits in column 10.
    EXPECT_EQ(m->GetLocalizacaoPoltrona(2), QPoint(0, 3));
    EXPECT_EQ(m->GetLocalizacaoPoltrona(4), QPoint(0, 0));
    EXPECT_EQ(m->GetLocalizacaoPoltrona(44), QPoint(10, 0));
    EXPECT_EQ(m->GetElementoPosicao(5, 2), epCorredor);
    EXPECT_EQ(m->GetElementoPosicao(11, 4), epBanheiro);
    EXPECT_EQ(m->GetElementoPosicao(11, 0), epVazio);
    // With a single floor, neither floor bar shows.
    EXPECT_EQ(form().ListaPisos().size(), 1);
    EXPECT_FALSE(form().PnlPisoAnterior->isVisible());
    EXPECT_FALSE(form().PnlProximoPiso->isVisible());
}

TEST_F(MapaServicoTest, TwoFloorCoachDrawsTheFirstFloorAndSwitches)
{
    // 3015 runs a two-floor coach: the lower deck is 6 by 4 cells and the upper deck 12 by 5.
    abrir(Curitiba, Cuiaba, hoje().addDays(5), 3015);
    TFrmMapaServico &f = form();
    ASSERT_EQ(f.ListaPisos().size(), 2);
    // The floors in the layout's order: the lower deck comes first.
    EXPECT_EQ(f.PisoAtual(), f.ListaPisos().first());
    EXPECT_EQ(f.FraMapaCarro->Identificacao(), QStringLiteral("Piso inferior"));
    EXPECT_EQ(f.FraMapaCarro->QuantidadeColunas(), 6);
    EXPECT_EQ(f.FraMapaCarro->QuantidadeLinhas(), 4);
    EXPECT_EQ(f.FraMapaCarro->GetLocalizacaoPoltrona(1), QPoint(1, 3));
    // A seat on the floor that is not drawn answers (-1,-1).
    EXPECT_EQ(f.FraMapaCarro->GetLocalizacaoPoltrona(13), QPoint(-1, -1));
    EXPECT_EQ(f.FraMapaCarro->GetSituacaoPoltrona(1, 3), spOcupada);
    EXPECT_EQ(f.FraMapaCarro->GetSituacaoPoltrona(1, 2), spReservada);
    EXPECT_FALSE(f.PnlPisoAnterior->isVisible());
    EXPECT_TRUE(f.PnlProximoPiso->isVisible());
    EXPECT_EQ(f.LblProximoPiso->Text(), QStringLiteral("Piso superior"));
    // Counters cover both floors: 60 seats, 8 of them with tickets, but seat 20 has only
    // a cancelled one.
    EXPECT_EQ(f.LblQtLivres->text(), QStringLiteral("53"));
    EXPECT_EQ(f.LblQtOcupados->text(), QStringLiteral("7"));

    // Requests are cleared to prove that a floor switch fetches only the server time.
    server().clearRequests();
    // OnClick on the bar draws the next floor and swaps which bar shows, with each bar labelled by
    // the floor it opens.
    f.LblProximoPiso->OnClick();
    EXPECT_EQ(f.PisoAtual(), f.ListaPisos().at(1));
    EXPECT_EQ(f.FraMapaCarro->Identificacao(), QStringLiteral("Piso superior"));
    EXPECT_EQ(f.FraMapaCarro->QuantidadeColunas(), 12);
    EXPECT_EQ(f.FraMapaCarro->QuantidadeLinhas(), 5);
    EXPECT_EQ(f.FraMapaCarro->GetLocalizacaoPoltrona(13), QPoint(0, 4));
    EXPECT_EQ(f.FraMapaCarro->GetLocalizacaoPoltrona(1), QPoint(-1, -1));
    EXPECT_EQ(f.FraMapaCarro->GetSituacaoPoltrona(0, 4), spOcupada);
    EXPECT_EQ(f.FraMapaCarro->GetSituacaoPoltrona(0, 3), spReservada);
    EXPECT_TRUE(f.PnlPisoAnterior->isVisible());
    EXPECT_FALSE(f.PnlProximoPiso->isVisible());
    EXPECT_EQ(f.LblPisoAnterior->Text(), QStringLiteral("Piso inferior"));
    // A floor switch reads the clock again and nothing else (the layout is kept).
    EXPECT_EQ(requestsSinceClear(), QStringList{QStringLiteral("GET /tarsel/UtilRest/datahora")});

    f.LblPisoAnterior->OnClick();
    EXPECT_EQ(f.PisoAtual(), f.ListaPisos().first());
    EXPECT_FALSE(f.PnlPisoAnterior->isVisible());
    EXPECT_TRUE(f.PnlProximoPiso->isVisible());
}

// The floor bars are Tab stops in screen order beside the seats: Space or Enter on a bar
// opens its floor, and the keys go on on the seats of that floor when the bar goes.
TEST_F(MapaServicoTest, TheFloorBarsAreReachedAndPressedFromTheKeys)
{
    abrir(Curitiba, Cuiaba, hoje().addDays(5), 3015);
    TFrmMapaServico &f = form();
    // Opening gives keyboard focus to the seat frame; EsperarAte waits because Qt delivers focus
    // through the event loop.
    ASSERT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }));
    ASSERT_EQ(f.PisoAtual(), f.ListaPisos().first());

    // Tab from the seats lands on the next-floor bar. Space presses it, the bar hides, and focus
    // returns to the seats.
    QTest::keyClick(f.FraMapaCarro, Qt::Key_Tab);
    ASSERT_TRUE(EsperarAte([&] { return f.LblProximoPiso->hasFocus(); }))
        << "Tab from the seats went to " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    QTest::keyClick(f.LblProximoPiso, Qt::Key_Space);
    EXPECT_EQ(f.PisoAtual(), f.ListaPisos().at(1));
    EXPECT_FALSE(f.PnlProximoPiso->isVisible());
    EXPECT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }));

    // On the upper deck, Shift+Tab reaches the previous-floor bar, and Return presses it.
    QTest::keyClick(f.FraMapaCarro, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(EsperarAte([&] { return f.LblPisoAnterior->hasFocus(); }));
    QTest::keyClick(f.LblPisoAnterior, Qt::Key_Return);
    EXPECT_EQ(f.PisoAtual(), f.ListaPisos().first());
    EXPECT_TRUE(EsperarAte([&] { return f.FraMapaCarro->hasFocus(); }));
    // A click on a bar leaves the keys on the seats.
    QTest::mouseClick(f.LblProximoPiso, Qt::LeftButton);
    EXPECT_EQ(f.PisoAtual(), f.ListaPisos().at(1));
    // Checked without waiting: a mouse press on a bar never moves focus off the seats.
    EXPECT_TRUE(f.FraMapaCarro->hasFocus());
}

TEST_F(MapaServicoTest, OpeningAServiceMakesThePartsCallsInOrderAndNoMore)
{
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    // The list is loaded first and 1065's row found, so the clear below leaves out the list
    // request.
    form().LocalizarServicos(0);
    int linha = -1;
    for (int r = 0; r < form().ServicosEncontrados().size(); ++r) {
        if (form().ServicosEncontrados().at(r)->Servico()->Codigo() == 1065)
            linha = r;
    }
    ASSERT_GE(linha, 0);
    const TServico *servico = form().ServicosEncontrados().at(linha)->Servico();
    form().GrdServicos->selectRow(linha);
    server().clearRequests();

    // Opening the selected row must make exactly the six requests below, in this order.
    form().SelecionarServico();

    // The coach path uses the coach id as GetGuidToUuid renders it. The held-seat path puts the
    // service id, upper-case without braces, inside Servico(...).
    const QString carro = TUtils::GetGuidToUuid(servico->IdCarro());
    const QStringList esperadas{
        QStringLiteral("GET /tarsel/CidadeLinhaRest/primeira"),
        QStringLiteral("GET /tarsel/CidadeLinhaRest/ultima"),
        QStringLiteral("GET /tarsel/PassagemRest/trajeto"),
        QStringLiteral("GET /carros/") + carro,
        QStringLiteral("GET /tarsel/UtilRest/datahora"),
        // The seats held for units, read once for the whole floor (the service holds them).
        QStringLiteral("GET /tarsel/Servico(") + servico->Id().toString(QUuid::WithoutBraces).toUpper()
            + QStringLiteral(")/AssentosUnidades"),
    };
    const QStringList feitas = requestsSinceClear();
    EXPECT_EQ(feitas, esperadas) << feitas.join(QLatin1Char('\n')).toStdString();

    // The stretch of the search travels with the ticket load.
    for (const standin::RecordedRequest &r : server().requests()) {
        if (!r.path.endsWith(QStringLiteral("PassagemRest/trajeto")))
            continue;
        QStringList nomes;
        for (const auto &q : r.query)
            nomes.append(q.first);
        EXPECT_EQ(nomes, (QStringList{QStringLiteral("IdServico"), QStringLiteral("IdCidadeA"), QStringLiteral("IdCidadeB")}));
    }
}

TEST_F(MapaServicoTest, ServiceWithoutHeldSeatsReadsNoSeatList)
{
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    form().LocalizarServicos(0);
    server().clearRequests();
    // 1075 has held seats switched off, so no AssentosUnidades request may follow.
    form().LocalizarServicos(1075);
    for (const QString &p : requestsSinceClear())
        EXPECT_FALSE(p.endsWith(QStringLiteral("/AssentosUnidades"))) << p.toStdString();
}

struct TCasoSemMapa {
    const char *Nome;
    int Codigo;
};

void PrintTo(const TCasoSemMapa &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.Nome;
}

class MapaServicoSemMapaTest : public MapaServicoFixture, public ::testing::WithParamInterface<TCasoSemMapa> {};

TEST_P(MapaServicoSemMapaTest, WarnsAndLeavesTheWindowUsable)
{
    // First another service, so that stale seats would show.
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    m_messages.clear();
    form().GrdServicos->clearSelection();
    // 1095's coach map has no floor. The result is one warning and EAbort; the map panel stays
    // visible and enabled but empty, and the floor list is emptied.
    EXPECT_THROW(form().LocalizarServicos(GetParam().Codigo), tarsel::EAbort);

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().Message, QStringLiteral("Mapa do carro não encontrado para este serviço."));
    EXPECT_EQ(m_messages.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(m_messages.front().Type, TMessageType::mstWarning);
    EXPECT_TRUE(form().PnlMapaCarro->isVisible());
    EXPECT_TRUE(form().PnlMapaCarro->isEnabled());
    EXPECT_TRUE(form().FraMapaCarro->PosicoesMapa().isEmpty());
    EXPECT_TRUE(form().ListaPisos().isEmpty());

    // The next service opens normally.
    m_messages.clear();
    // 1075 then draws all 60 cells, so the failed open left nothing in the way.
    form().LocalizarServicos(1075);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(form().FraMapaCarro->PosicoesMapa().size(), 60);
}

INSTANTIATE_TEST_SUITE_P(Carro, MapaServicoSemMapaTest, ::testing::Values(TCasoSemMapa{"MapaSemPiso", 1095}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Nome); });

TEST_F(MapaServicoTest, ACoachTheNewerApiDoesNotKnowIsItsErrorWithItsMessage)
{
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    m_messages.clear();
    form().GrdServicos->clearSelection();
    // For 1085 the coach request answers 404. The EWebServerException reaches the caller with its
    // general error and a message, and no map-not-found warning is shown.
    try {
        form().LocalizarServicos(1085);
        ADD_FAILURE() << "no error";
    } catch (const EWebServerException &erro) {
        EXPECT_EQ(erro.StatusCode(), 404);
        EXPECT_NE(erro.GeneralError(), nullptr);
        EXPECT_FALSE(erro.message().isEmpty());
    }
    // No warning of a map not found, no overlay, no seats of the previous service.
    EXPECT_TRUE(m_messages.empty());
    // The loading panel is closed again and the previous service's cells are gone, even though the
    // call threw.
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    EXPECT_TRUE(form().FraMapaCarro->PosicoesMapa().isEmpty());
    EXPECT_TRUE(form().PnlMapaCarro->isEnabled());

    form().LocalizarServicos(1075);
    EXPECT_EQ(form().FraMapaCarro->PosicoesMapa().size(), 60);
}

// --- Seat selection ------------------------------------------------------------------------

TEST_F(MapaServicoTest, SelectingASeatLoadsItsTicketsAndOffersTheDetails)
{
    struct TChamada {
        QList<TPassagem *> Passagens;
        TPassagem *Padrao = nullptr;
        QPoint Posicao;
    };
    std::vector<TChamada> chamadas;
    // The details pop-up is replaced by a hook that records each call and picks the last ticket
    // through the callback, as an agent's choice would.
    TFrmMapaServico::SetMostrarDetalhesPassagens(
        [&](QWidget *, const QPoint &APosicao, const QList<TPassagem *> &APassagens, TPassagem *APadrao,
            std::function<void(TPassagem *)> ASelecionar) {
            chamadas.push_back({APassagens, APadrao, APosicao});
            ASelecionar(APassagens.last());
        });
    abrir(SaoPaulo, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();

    // Seat 19: sold São Paulo - Campinas and reserved Campinas - Belo Horizonte.
    const QPoint p19 = f.BuscarPoltrona(19);
    // Selecting seat 19 loads its two tickets and opens the pop-up once. The pop-up is placed at
    // the map panel's top-left corner in global coordinates and defaults to the sold ticket.
    f.FraMapaCarro->Selecionar(p19.x(), p19.y());
    EXPECT_EQ(f.PoltronaSelecionada().Localizacao, p19);
    EXPECT_EQ(f.PoltronaSelecionada().Numero, 19);
    EXPECT_EQ(f.PoltronaSelecionada().Situacao, spOcupada);
    EXPECT_EQ(f.LblPoltronaSelecionada->text(), QStringLiteral("Poltrona selecionada"));
    EXPECT_EQ(f.LblPoltrona->text(), QStringLiteral("19"));
    ASSERT_EQ(f.PassagensSelecionadas().size(), 2);
    ASSERT_EQ(chamadas.size(), 1u);
    // It opens on the seat's current ticket, the sold one.
    ASSERT_NE(chamadas.front().Padrao, nullptr);
    EXPECT_EQ(chamadas.front().Padrao->Localizador(), QStringLiteral("MSA19VEN"));
    EXPECT_EQ(chamadas.front().Posicao, f.PnlMapaCarro->mapToGlobal(QPoint(0, 0)));
    // The pop-up's callback made the ticket it shows the current one.
    EXPECT_EQ(f.Passagem(), f.PassagensSelecionadas().last());

    // Without the pop-up's choice the sold ticket of the seat is the current one.
    TFrmMapaServico::SetMostrarDetalhesPassagens({});
    f.FraMapaCarro->Selecionar(p19.x(), p19.y());
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("MSA19VEN"));

    // With the warning, several stretches on the seat abandon the action.
    m_messages.clear();
    // With true, a seat carrying tickets of several stretches raises this warning and aborts.
    EXPECT_THROW(f.CarregarPassagensPoltrona(true), tarsel::EAbort);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().Message,
              QStringLiteral("Esta poltrona está associada a mais de um trajeto. Selecione o trajeto da passagem desejada"));

    // Seat 21: reserved first, sold later; seat 23: no sold ticket, the last one wins.
    const QPoint p23 = f.BuscarPoltrona(23);
    f.FraMapaCarro->Selecionar(p23.x(), p23.y());
    ASSERT_NE(f.Passagem(), nullptr);
    EXPECT_EQ(f.Passagem()->Localizador(), QStringLiteral("MSA23RES"));

    // A free seat without tickets: no current ticket, no pop-up.
    chamadas.clear();
    // A recording hook that never calls back, used to count calls on a seat without tickets.
    TFrmMapaServico::SetMostrarDetalhesPassagens(
        [&](QWidget *, const QPoint &, const QList<TPassagem *> &APassagens, TPassagem *APadrao,
            std::function<void(TPassagem *)>) { chamadas.push_back({APassagens, APadrao, QPoint()}); });
    const QPoint p30 = f.BuscarPoltrona(30);
    f.FraMapaCarro->Selecionar(p30.x(), p30.y());
    EXPECT_EQ(f.Passagem(), nullptr);
    EXPECT_TRUE(f.PassagensSelecionadas().isEmpty());
    EXPECT_TRUE(chamadas.empty());
    // Even when asked for directly, a seat without tickets opens no pop-up.
    f.MostrarDetalhesPassagens(true);
    EXPECT_TRUE(chamadas.empty());

    // The last ticket as default when asked.
    const QPoint p13 = f.BuscarPoltrona(13);
    f.FraMapaCarro->Selecionar(p13.x(), p13.y());
    chamadas.clear();
    f.MostrarDetalhesPassagens(true);
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas.front().Padrao, f.PassagensSelecionadas().last());
    // The hook is set on the class, so it is reset here to keep it out of later tests.
    TFrmMapaServico::SetMostrarDetalhesPassagens({});
}

TEST_F(MapaServicoTest, SeatLookupOnTheDrawnFloor)
{
    abrir(Curitiba, Cuiaba, hoje().addDays(5), 3015);
    // BuscarPoltrona searches only the drawn floor; an unknown seat such as 99 gives (-1,-1) as
    // well.
    EXPECT_EQ(form().BuscarPoltrona(1), QPoint(1, 3));
    // Seat 13 lies on the other floor.
    EXPECT_EQ(form().BuscarPoltrona(13), QPoint(-1, -1));
    EXPECT_EQ(form().BuscarPoltrona(99), QPoint(-1, -1));
}

// --- Screenshot ------------------------------------------------------------------------

QString pastaCapturas()
{
    return TestScreenshotFolder();
}

TEST_F(MapaServicoTest, ScreenshotOfATwoFloorCoach)
{
    abrir(Curitiba, Cuiaba, hoje().addDays(5), 3015);
    form().LblProximoPiso->OnClick();
    // Seat 31 on the upper deck is selected so the capture shows a selection.
    const QPoint p = form().BuscarPoltrona(31);
    form().FraMapaCarro->Selecionar(p.x(), p.y());
    // Processing pending events lets the selection repaint before grab().
    QCoreApplication::processEvents();
    const QImage imagem = form().grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    // The image is the form's size scaled by its device pixel ratio.
    EXPECT_EQ(imagem.size(), form().size() * imagem.devicePixelRatio());
    const QString pasta = QDir::cleanPath(pastaCapturas());
    ASSERT_TRUE(QDir().mkpath(pasta));
    // Written as mapa-servico.png into the screenshot folder, which is created first if it does
    // not exist.
    EXPECT_TRUE(imagem.save(QDir(pasta).filePath(QStringLiteral("mapa-servico.png")), "PNG"));
}

} // namespace

namespace {

using namespace mapaservico;

// The agent's own clicks and keys: a validation balloon ends the search quietly, a
// server error reaches the application-wide handler once, with the overlay closed.
class MapaServicoCliqueTest : public MapaServicoFixture {
protected:
    void SetUp() override
    {
        MapaServicoFixture::SetUp();
        // For each unhandled exception, the handler records whether the loading panel was still
        // open and the exception's message. TearDown puts the previous handler back.
        m_anterior = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) {
            m_overlayNoErro.push_back(ViewApi()->LoadingPanel() != nullptr);
            try {
                // Rethrowing is how the concrete type is reached; the framework's exception is
                // caught before std::exception so that its own message is used.
                std::rethrow_exception(AErro);
            } catch (const tarsel::Exception &e) {
                m_erros << e.message();
            } catch (const std::exception &e) {
                m_erros << QString::fromUtf8(e.what());
            }
        });
    }
    void TearDown() override
    {
        tarsel::setUnhandledExceptionHandler(m_anterior);
        server().clearFaults();
        MapaServicoFixture::TearDown();
    }

    tarsel::UnhandledExceptionHandler m_anterior;
    QStringList m_erros;
    std::vector<bool> m_overlayNoErro;
};

TEST_F(MapaServicoCliqueTest, SearchingWithoutADateByClickShowsTheBalloonAndNothingElse)
{
    TFrmMapaServico &f = form();
    f.CmbCidadeDestino->setKeyValue(QVariant::fromValue(cidade(QStringLiteral("BELO HORIZONTE"))));
    f.EdtData->clearDate();
    server().clearRequests();
    m_messages.clear();

    // A real click routes the EAbort through the button's own handling. The balloon must be the
    // only outcome: the handler receives nothing and no loading panel stays open.
    QTest::mouseClick(f.BtnLocalizarServicos, Qt::LeftButton);

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().Message, QStringLiteral("Informa a data"));
    EXPECT_EQ(m_messages.front().Control.data(), f.EdtData);
    EXPECT_TRUE(m_erros.isEmpty()) << m_erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    for (const QString &p : requestsSinceClear())
        EXPECT_FALSE(p.contains(QStringLiteral("ServicoRest"), Qt::CaseInsensitive)) << p.toStdString();
}

TEST_F(MapaServicoCliqueTest, AfterAFloorSwitchTheActionsFollowTheSelectionThatIsGone)
{
    abrir(Curitiba, Cuiaba, hoje().addDays(5), 3015);
    TFrmMapaServico &f = form();
    // Seat 1 of the lower deck, sold: its actions open.
    const QPoint p1 = f.BuscarPoltrona(1);
    TFraMapaCarro::TPosicaoMapa *celula = f.FraMapaCarro->Posicao(p1.x(), p1.y());
    ASSERT_NE(celula, nullptr);
    // Clicks the seat's image widget, as the agent would.
    QTest::mouseClick(celula->Imagem(), Qt::LeftButton);
    ASSERT_EQ(f.PoltronaSelecionada().Numero, 1);
    ASSERT_TRUE(f.ActCancelar->isEnabled());
    // Depending on the ticket, at least one of the two boarding actions is open.
    ASSERT_TRUE(f.ActBilheteEmbarque->isEnabled() || f.ActEmitirOfp->isEnabled());

    ASSERT_TRUE(f.LblProximoPiso->isVisible());
    // The floor switch drops the selection, after which each panel action except the map report
    // and the passenger information must be disabled, both as QAction and as its button.
    QTest::mouseClick(f.LblProximoPiso, Qt::LeftButton);
    ASSERT_EQ(f.PisoAtual(), f.ListaPisos().at(1));
    EXPECT_FALSE(f.TemPoltronaSelecionada());
    // No seat: every ticket action closed; the map report stays, and the passenger's
    // information keeps its state (it acts on no seat).
    for (QAction *acao : f.AcoesPainel()) {
        if (acao == f.ActMapa || acao == f.ActInformarPassageiro)
            continue;
        EXPECT_FALSE(acao->isEnabled()) << acao->text().toStdString();
        EXPECT_FALSE(f.BotaoAcao(acao)->isEnabled()) << acao->text().toStdString();
    }
    EXPECT_TRUE(f.ActMapa->isEnabled());
}

TEST_F(MapaServicoCliqueTest, AServerErrorOfTheSearchReachesTheHandlerOnceWithTheOverlayClosed)
{
    filtro(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), hoje().addDays(5));
    // The next ServicoRest request fails with a 500 carrying this message. The trailing 1 limits
    // the failure to one request, as the later search shows.
    server().failWithError(QStringLiteral("/tarsel/ServicoRest"), 500, QStringLiteral("SomeError"),
                           QStringLiteral("Falha ao buscar serviços"), 1);
    m_messages.clear();

    // Enter in the destination searches, as a click on the button does.
    form().CmbCidadeDestino->setFocus();
    QTest::keyClick(form().CmbCidadeDestino, Qt::Key_Return);

    ASSERT_EQ(m_erros.size(), 1) << m_erros.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_erros.front().contains(QStringLiteral("Falha ao buscar serviços"))) << m_erros.front().toStdString();
    // Exactly one error, and the loading panel was already closed when the handler ran.
    EXPECT_EQ(m_overlayNoErro, std::vector<bool>{false});
    EXPECT_EQ(form().Servico(), nullptr);

    // The next click searches again and finds the services.
    QTest::mouseClick(form().BtnLocalizarServicos, Qt::LeftButton);
    EXPECT_EQ(m_erros.size(), 1);
    EXPECT_FALSE(form().ServicosEncontrados().isEmpty());
}

// Two services of the same fare opened one after the other from the list: the fare box
// shows the fare each time (a cleared box used to stay blank for the same amount).
TEST_F(MapaServicoTest, TheFareBoxShowsTheFareOfEachServiceOpenedFromTheList)
{
    filtro(SaoPaulo, BeloHorizonte, hoje().addDays(5));
    // Opens a service through the button and an Enter on its row, the way the agent does.
    auto abrirDaLista = [&](int ACodigo) {
        // "Localizar Serviços" clears the open service, then lists.
        QTest::mouseClick(form().BtnLocalizarServicos, Qt::LeftButton);
        ASSERT_TRUE(form().PnlServicos->isVisible());
        int linha = -1;
        for (int r = 0; r < form().ServicosEncontrados().size(); ++r)
            if (form().ServicosEncontrados().at(r)->Servico()->Codigo() == ACodigo)
                linha = r;
        ASSERT_GE(linha, 0);
        form().GrdServicos->setFocus();
        form().GrdServicos->selectRow(linha);
        QTest::keyClick(form().GrdServicos, Qt::Key_Return);
        ASSERT_NE(form().Servico(), nullptr);
        ASSERT_EQ(form().Servico()->Servico()->Codigo(), ACodigo);
    };
    abrirDaLista(1065);
    // Both services list at 115,00, and the box must show the amount again for the second service
    // even though it is unchanged.
    EXPECT_EQ(form().EdtValor->text(), QStringLiteral("115,00"));
    abrirDaLista(1075);
    EXPECT_EQ(form().EdtValor->text(), QStringLiteral("115,00"));
}

} // namespace
