// The newer API's repositories against the stand-in: the coach register, the BP-e
// of a ticket and the regulatory settings, with the agent's token.

#include "Framework.Common.AppContext.h"
#include "Framework.Common.Utils.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Passagem.Infrastructure.Repository.Carro.h"
#include "Passagem.Infrastructure.Repository.ConfiguracaoAntt.h"
#include "Passagem.Infrastructure.Repository.ConfiguracaoBpe.h"
#include "StandinSession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

using testing_support::StandinSession;

namespace {

// Ticket identifiers in the seeded sale data; the sold one has an authorized BP-e and the reserved
// one makes the BP-e lookup throw a 404, as the BP-e tests below check.
constexpr char kVendida[] = "A1000000-0000-4000-8000-000000000001";
constexpr char kReservada[] = "A1000000-0000-4000-8000-000000000003";
// Written braced and in upper case on purpose: after TUtils::GetGuidToUuid the request path must
// carry the lower-case, unbraced form, as the coach test checks.
constexpr char kCarroDuplo[] = "{7A2B3C4D-1E5F-4A6B-9C7D-8E9F0A1B2C3D}";   // two floors
// Issuer identifiers; Buscar on the first returns settings, and on the second it returns nullptr
// instead of throwing.
constexpr char kEmitenteComConfiguracao[] = "a97e4a6d-e341-4429-a878-78c868637b99";
constexpr char kEmitenteSemConfiguracao[] = "49836809-e4f5-487b-8579-cfe1290cb001";

// SetUp builds a new session for every test, so any handler a test overrides belongs to that
// test's session; repositories receive only the base URL and pick up the token from the global
// SessionToken.
class RepositoriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A company selling in Cuiabá: one ticket with an authorized BP-e (sold, no paper
        // stock) and one reserved.
        session = std::make_unique<StandinSession>(QStringLiteral(TARSEL_VENDA_CUIABA));
        // A fatal assertion in SetUp makes gtest skip the test body, so no test runs against a
        // server that failed to start.
        ASSERT_TRUE(session->ok()) << session->error().toStdString();
        // Login writes the global SessionToken that every repository sends; tests that clear it or
        // log in again change it for all later calls in that test.
        session->login(QStringLiteral("ANA"), QStringLiteral("ana123"));
        ASSERT_FALSE(SessionToken.isEmpty());
        base = TBaseUrl(session->server().baseUrl());
    }

    // Precondition: at least one request has been recorded, since last() on an empty list is
    // undefined.
    standin::RecordedRequest lastRequest() const { return session->server().requests().last(); }
    // A body that is empty or not a JSON object gives an empty QJsonObject here, not an error.
    QJsonObject lastBody() const { return QJsonDocument::fromJson(lastRequest().body).object(); }

    std::unique_ptr<StandinSession> session;
    TBaseUrl base;
};

// --- Coaches -----------------------------------------------------------------------

TEST_F(RepositoriesTest, CoachByIdWithBothFloors)
{
    TCarroRepository repository(base);
    // The coach is fetched by id; the result owns its map, floors and positions, so the unique_ptr
    // releases the whole tree.
    const std::unique_ptr<TCarro> carro = repository.BuscarPorId(TUtils::GetGuidToUuid(QUuid(QString::fromLatin1(kCarroDuplo))));
    EXPECT_EQ(lastRequest().path, QStringLiteral("/carros/7a2b3c4d-1e5f-4a6b-9c7d-8e9f0a1b2c3d"));
    ASSERT_NE(carro, nullptr);
    EXPECT_EQ(carro->Id(), QStringLiteral("7a2b3c4d-1e5f-4a6b-9c7d-8e9f0a1b2c3d"));
    EXPECT_EQ(carro->Codigo(), QStringLiteral("2045"));
    EXPECT_EQ(carro->Placa(), QStringLiteral("HMX3057"));
    EXPECT_EQ(carro->TipoVeiculo(), QStringLiteral("ONIBUS_DOUBLE_DECKER"));
    EXPECT_EQ(carro->Situacao(), QStringLiteral("A"));
    ASSERT_NE(carro->Mapa(), nullptr);
    EXPECT_EQ(carro->Mapa()->parent(), carro.get());   // freed with the coach
    EXPECT_EQ(carro->Mapa()->Id(), QStringLiteral("756572f4-556a-4291-be00-28ff9aa9f4d6"));

    // The floors list stays owned by the map, so it is only read through a const pointer.
    const TObjectList<TPiso> *pisos = carro->Mapa()->Pisos();
    ASSERT_EQ(pisos->Count(), 2);
    // Expected values per floor, in the order the API returns them (sequencia 1 then 2).
    struct Floor {
        const char *identificacao;
        int sequencia, colunas, linhas;
        const char *tipoServico;
    };
    const Floor floors[] = {{"Piso inferior", 1, 6, 4, "LEITO_COM_AR"}, {"Piso superior", 2, 12, 5, "SEMILEITO"}};
    for (int i = 0; i < 2; ++i) {
        const TPiso *piso = pisos->Items(i);
        SCOPED_TRACE(floors[i].identificacao);
        EXPECT_EQ(piso->Identificacao(), QString::fromUtf8(floors[i].identificacao));
        EXPECT_EQ(piso->Sequencia(), floors[i].sequencia);
        EXPECT_EQ(piso->QuantidadeColunas(), floors[i].colunas);
        EXPECT_EQ(piso->QuantidadeLinhas(), floors[i].linhas);
        // Every place of the grid is listed, the empty ones too.
        ASSERT_EQ(piso->PosicoesMapa()->Count(), floors[i].colunas * floors[i].linhas);
        int seats = 0;
        // Every grid position is visited; only positions whose element is POLTRONA carry a seat
        // number and a service type.
        for (const TPosicaoMapa *p : *piso->PosicoesMapa()) {
            if (p->Elemento() == QLatin1String("POLTRONA")) {
                ++seats;
                EXPECT_GT(p->NumeroPoltrona(), 0);
                EXPECT_EQ(p->TipoServico(), QString::fromLatin1(floors[i].tipoServico));
            } else {
                // Aisles and other non-seat positions must report seat number 0, not a missing
                // value.
                EXPECT_EQ(p->NumeroPoltrona(), 0);
            }
        }
        // Worked numbers: the lower floor has 6×4 = 24 positions with 12 seats, and the upper
        // floor has 12×5 = 60 positions with 48 seats.
        EXPECT_EQ(seats, i == 0 ? 12 : 48);
    }
}

// Lookup by id does not return nullptr for an unknown coach; the 404 surfaces as
// EWebServerException with the API's message parsed into GeneralError.
TEST_F(RepositoriesTest, UnknownCoachRaisesTheApisRefusal)
{
    TCarroRepository repository(base);
    try {
        repository.BuscarPorId(QStringLiteral("00000000-0000-4000-8000-000000000000"));
        // Reached only if BuscarPorId returned normally; its result is discarded on purpose.
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        EXPECT_EQ(e.StatusCode(), 404);
        ASSERT_NE(e.GeneralError(), nullptr);
        EXPECT_EQ(e.GeneralError()->Message(), QStringLiteral("Carro não encontrado."));
    }
}

TEST_F(RepositoriesTest, WithoutTokenTheApiRefuses)
{
    // With an empty token the repository sends no authorization header at all, and the server's
    // 401 reaches the caller as an exception.
    SessionToken.clear();
    TCarroRepository repository(base);
    try {
        repository.BuscarPorCodigo(QStringLiteral("1020"));
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        EXPECT_EQ(e.StatusCode(), 401);
        // The recorded header names are compared in lower case.
        EXPECT_FALSE(lastRequest().headers.contains("authorization"));
    }
}

// One search scenario: byPlate selects BuscarPorPlaca or BuscarPorCodigo, and rawQuery is the
// exact encoded query string expected on the wire.
struct SearchCase {
    const char *name;
    bool byPlate;
    QString value;
    QByteArray rawQuery;
    QString codigo;   // empty: nothing found
};

// Deriving from the fixture gives each parameter its own logged-in session.
class CoachSearchTest : public RepositoriesTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(CoachSearchTest, FindsTheFirstCoach)
{
    const SearchCase &c = GetParam();
    TCarroRepository repository(base);
    const std::unique_ptr<TCarroSearch> found = c.byPlate ? repository.BuscarPorPlaca(c.value) : repository.BuscarPorCodigo(c.value);
    // The raw query is compared byte for byte, so quoting and percent-encoding matter: codes go
    // bare, while plates are wrapped in %27 (a single quote).
    EXPECT_EQ(lastRequest().rawQuery, c.rawQuery);
    if (c.codigo.isEmpty()) {
        // Unlike lookup by id, a search that matches nothing returns nullptr instead of throwing.
        EXPECT_EQ(found, nullptr);
        return;
    }
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->Veiculo(), nullptr);
    // The vehicle is parented to the search result and is released with it.
    EXPECT_EQ(found->Veiculo()->parent(), found.get());
    EXPECT_EQ(found->Veiculo()->Codigo(), c.codigo);
    EXPECT_FALSE(found->Id().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Searches, CoachSearchTest,
    ::testing::Values(
        SearchCase{"ByCode", false, QStringLiteral("1020"), "filter=veiculo.codigo==1020", QStringLiteral("1020")},
        SearchCase{"UnknownCode", false, QStringLiteral("9999"), "filter=veiculo.codigo==9999", QString()},
        SearchCase{"ByPlate", true, QStringLiteral("DRP6914"), "filter=veiculo.placa==%27DRP6914%27", QStringLiteral("3012")},
        SearchCase{"PlateWithAQuote", true, QStringLiteral("O'B1234"), "filter=veiculo.placa==%27O%27%27B1234%27", QString()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RepositoriesTest, SearchGivesTheFirstOfSeveral)
{
    // The reply lists two coaches with the same code, ids "b" then "a", to show that the result
    // follows array order and not id order.
    session->server().setHandler("GET", QStringLiteral("/carros"), [](const standin::RecordedRequest &) {
        standin::Reply r;
        r.body = R"([{"id":"b","veiculo":{"codigo":"77","placa":"AAA1111"}},{"id":"a","veiculo":{"codigo":"77","placa":"BBB2222"}}])";
        return r;
    });
    TCarroRepository repository(base);
    const std::unique_ptr<TCarroSearch> found = repository.BuscarPorCodigo(QStringLiteral("77"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id(), QStringLiteral("b"));
    EXPECT_EQ(found->Veiculo()->Placa(), QStringLiteral("AAA1111"));
}

// Full lifecycle: the POST is followed by a GET of the created coach, then a PATCH, a re-read, a
// DELETE and a final re-read.
TEST_F(RepositoriesTest, CoachIsCreatedReadBackChangedAndCancelled)
{
    TCarroRepository repository(base);
    TCarro novo;
    novo.SetCodigo(QStringLiteral("5001"));
    novo.SetMarca(QStringLiteral("IRIZAR"));
    novo.SetPlaca(QStringLiteral("ABC1D23"));
    auto *mapa = new TMapa;
    // The POST body below shows the effect of zero sequencia: the floor is written without that
    // key, while every position writes all six keys.
    auto *piso = new TPiso;   // sequencia 0: left out
    piso->SetIdentificacao(QStringLiteral("Piso único"));
    piso->SetQuantidadeColunas(2);
    piso->SetQuantidadeLinhas(1);
    auto *poltrona = new TPosicaoMapa;
    poltrona->SetElemento(QStringLiteral("POLTRONA"));
    poltrona->SetNumeroPoltrona(1);
    poltrona->SetTipoServico(QStringLiteral("EXECUTIVO"));
    auto *corredor = new TPosicaoMapa;   // 0 and empty texts are written too
    corredor->SetCoordenadaX(1);
    corredor->SetElemento(QStringLiteral("CORREDOR"));
    piso->PosicoesMapa()->Add(poltrona);
    piso->PosicoesMapa()->Add(corredor);
    mapa->Pisos()->Add(piso);
    novo.SetMapa(mapa);

    // Incluir makes two requests, the POST and then a GET of the new resource, so the POST is
    // second to last.
    const std::unique_ptr<TCarro> criado = repository.Incluir(novo);
    const QList<standin::RecordedRequest> requests = session->server().requests();
    ASSERT_GE(requests.size(), 2);
    const standin::RecordedRequest post = requests.at(requests.size() - 2);
    EXPECT_EQ(post.method, QByteArray("POST"));
    // An exact byte comparison, so key order and compact JSON both matter; only the fields that
    // were set on the coach appear at top level.
    EXPECT_EQ(post.body, QByteArray(R"({"codigo":"5001","marca":"IRIZAR","placa":"ABC1D23","mapa":{"pisos":[{"identificacao":"Piso único",)"
                                    R"("quantidadeColunas":2,"quantidadeLinhas":1,"posicoesMapa":[)"
                                    R"({"coordenadaX":0,"coordenadaY":0,"elemento":"POLTRONA","numeroPoltrona":1,"tipoServico":"EXECUTIVO","tipoPassagemReserva":""},)"
                                    R"({"coordenadaX":1,"coordenadaY":0,"elemento":"CORREDOR","numeroPoltrona":0,"tipoServico":"","tipoPassagemReserva":""}]}]}})"));
    ASSERT_NE(criado, nullptr);   // read back from "Location"
    EXPECT_EQ(lastRequest().method, QByteArray("GET"));
    EXPECT_EQ(lastRequest().path, QStringLiteral("/carros/") + criado->Id());
    EXPECT_EQ(criado->Codigo(), QStringLiteral("5001"));
    ASSERT_NE(criado->Mapa(), nullptr);
    ASSERT_EQ(criado->Mapa()->Pisos()->Count(), 1);
    EXPECT_EQ(criado->Mapa()->Pisos()->Items(0)->PosicoesMapa()->Count(), 2);

    TAlteracaoCarro alteracao;
    alteracao.SetCodigo(QStringLiteral("5002"));
    // A change object with only the code set produces a body with just that key.
    repository.Alterar(criado->Id(), alteracao);
    EXPECT_EQ(lastRequest().method, QByteArray("PATCH"));
    EXPECT_EQ(lastRequest().body, QByteArray(R"({"codigo":"5002"})"));
    // Reading the coach again confirms that the server applied the patch.
    EXPECT_EQ(repository.BuscarPorId(criado->Id())->Codigo(), QStringLiteral("5002"));

    // Cancelling sends DELETE with no body; the coach stays readable with Situacao "C" instead of
    // vanishing.
    repository.Cancelar(criado->Id());
    EXPECT_EQ(lastRequest().method, QByteArray("DELETE"));
    EXPECT_TRUE(lastRequest().body.isEmpty());
    EXPECT_EQ(repository.BuscarPorId(criado->Id())->Situacao(), QStringLiteral("C"));
}

TEST_F(RepositoriesTest, CreationWithoutLocationGivesNothing)
{
    // A 201 reply with no Location and no content type.
    session->server().setHandler("POST", QStringLiteral("/carros"), [](const standin::RecordedRequest &) {
        standin::Reply r;
        r.status = 201;
        r.contentType.clear();
        return r;
    });
    TCarroRepository repository(base);
    TCarro novo;
    novo.SetCodigo(QStringLiteral("5003"));
    // With no location to follow, Incluir returns nullptr instead of throwing.
    EXPECT_EQ(repository.Incluir(novo), nullptr);
    // The last request is still the POST, proving that no follow-up GET was attempted.
    EXPECT_EQ(lastRequest().method, QByteArray("POST"));   // nothing read afterwards
}

// --- BP-e --------------------------------------------------------------------------

tarsel::Money money(const char *text)
{
    // Parses invariant decimal text; Money compares by value, so money("45.5") equals a field read
    // from "45.50".
    return tarsel::Money::parse(QByteArrayView(text));
}

TEST_F(RepositoriesTest, BpeOfASoldTicketWithExactMoney)
{
    TBpeRepository repository(base);
    // A BP-e found by ticket, then the same document found by its own id at the end of the test.
    const std::unique_ptr<TBpe> bpe = repository.BuscarAutorizadoPorPassagem(TUtils::GetGuidToUuid(QUuid(QString::fromLatin1(kVendida))));
    EXPECT_EQ(lastRequest().path, QStringLiteral("/fiscal/documentos/bpe/passagem/a1000000-0000-4000-8000-000000000001"));
    ASSERT_NE(bpe, nullptr);
    // The access key is checked only for its 44-character length.
    EXPECT_EQ(bpe->ChBPe().size(), 44);
    EXPECT_FALSE(bpe->NProt().isEmpty());
    // Timestamps are kept as text with their UTC offset, not converted to another zone.
    EXPECT_TRUE(bpe->DhRecbto().endsWith(QStringLiteral("-04:00")));

    const TBpeInf *inf = bpe->InfBPe();
    ASSERT_NE(inf, nullptr);
    // One assertion covers every nested pointer, so the dereferences below cannot hit a null
    // section.
    ASSERT_TRUE(inf->Ide() && inf->Emit() && inf->Emit()->EnderEmit() && inf->InfPassagem() && inf->InfViagem()
                && inf->InfValorBPe() && bpe->InfBPeSupl());
    EXPECT_EQ(inf->Ide()->TpAmb(), 2);
    EXPECT_EQ(inf->Ide()->Serie(), 1);
    EXPECT_EQ(inf->Ide()->NBP(), 123456);
    EXPECT_EQ(inf->Ide()->DhEmi(), QStringLiteral("2026-12-16T09:15:20-04:00"));
    EXPECT_EQ(inf->Ide()->UFIni(), QStringLiteral("MT"));
    EXPECT_EQ(inf->Ide()->UFFim(), QStringLiteral("SP"));
    EXPECT_EQ(inf->Emit()->CNPJ(), QStringLiteral("12345678000195"));
    EXPECT_EQ(inf->Emit()->IE(), QStringLiteral("110042490114"));
    EXPECT_EQ(inf->Emit()->XNome(), QStringLiteral("TARSEL TRANSPORTES RODOVIARIOS LTDA"));
    EXPECT_EQ(inf->Emit()->EnderEmit()->Nro(), QStringLiteral("1800"));
    EXPECT_EQ(inf->Emit()->EnderEmit()->XMun(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(inf->Emit()->EnderEmit()->UF(), QStringLiteral("SP"));
    EXPECT_EQ(inf->InfPassagem()->XLocOrig(), QStringLiteral("CUIABA"));
    ASSERT_NE(inf->InfPassagem()->InfPassageiro(), nullptr);
    EXPECT_EQ(inf->InfPassagem()->InfPassageiro()->NDoc(), QStringLiteral("52998224725"));
    EXPECT_EQ(inf->InfViagem()->Poltrona(), 12);
    EXPECT_EQ(inf->InfViagem()->TpServ(), 1);
    EXPECT_EQ(inf->InfViagem()->Plataforma(), QStringLiteral("3"));

    const TBpeInfValor *valor = inf->InfValorBPe();
    // Worked numbers: 274.95 minus a 20 discount gives 254.95 to pay; a single 300 payment
    // (checked below) leaves 300 − 254.95 = 45.05 change.
    EXPECT_EQ(valor->VBP(), money("274.95"));
    EXPECT_EQ(valor->VDesconto(), money("20"));
    EXPECT_EQ(valor->VPgto(), money("254.95"));
    EXPECT_EQ(valor->VTroco(), money("45.05"));
    EXPECT_EQ(valor->TpDesconto(), QStringLiteral("01"));
    ASSERT_EQ(valor->Comp()->Count(), 4);
    // Components keep document order; index 1 is the one with tpComp "02", and "7.1" compares
    // equal to the stored value.
    EXPECT_EQ(valor->Comp()->Items(1)->TpComp(), QStringLiteral("02"));
    EXPECT_EQ(valor->Comp()->Items(1)->VComp(), money("7.1"));
    EXPECT_EQ(valor->Comp()->Items(3)->VComp(), money("2.35"));
    ASSERT_EQ(inf->Pag()->Count(), 1);
    EXPECT_EQ(inf->Pag()->Items(0)->TPag(), QStringLiteral("01"));
    EXPECT_EQ(inf->Pag()->Items(0)->VPag(), money("300"));
    EXPECT_TRUE(bpe->InfBPeSupl()->BoardPassBPe().startsWith(QStringLiteral("K7Q2M9XA")));

    // The same document by its own identifier.
    const std::unique_ptr<TBpe> byId = repository.BuscarPorId(bpe->Id());
    // The by-id path returns the same access key as the by-ticket path.
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->ChBPe(), bpe->ChBPe());
}

// A minimal document: absent payment and component arrays become empty lists, not null, while an
// absent emitter section stays nullptr.
TEST_F(RepositoriesTest, BpeWithoutPaymentsAndComponentsHasEmptyLists)
{
    const QString path = QStringLiteral("/fiscal/documentos/bpe/passagem/a1000000-0000-4000-8000-000000000009");
    session->server().setHandler("GET", path, [](const standin::RecordedRequest &) {
        standin::Reply r;
        r.body = R"({"id":"x","infBPe":{"ide":{"tpAmb":1},"infValorBPe":{"vBP":"45.50","vDesconto":"0.00","vPgto":"45.50","vTroco":"0"}},"chBPe":"1"})";
        return r;
    });
    TBpeRepository repository(base);
    // The last path segment is the ticket id, so the repository requests exactly the path the
    // handler serves.
    const std::unique_ptr<TBpe> bpe = repository.BuscarAutorizadoPorPassagem(path.section(QLatin1Char('/'), -1));
    ASSERT_NE(bpe, nullptr);
    ASSERT_NE(bpe->InfBPe(), nullptr);
    EXPECT_TRUE(bpe->InfBPe()->Pag()->IsEmpty());
    ASSERT_NE(bpe->InfBPe()->InfValorBPe(), nullptr);
    EXPECT_TRUE(bpe->InfBPe()->InfValorBPe()->Comp()->IsEmpty());
    EXPECT_EQ(bpe->InfBPe()->InfValorBPe()->VBP(), money("45.5"));
    EXPECT_EQ(bpe->InfBPe()->Emit(), nullptr);
}

TEST_F(RepositoriesTest, BpeAbsentOrRefused)
{
    // A 200 reply with no body and no content type.
    const QString vazia = QStringLiteral("/fiscal/documentos/bpe/passagem/a1000000-0000-4000-8000-00000000000a");
    session->server().setHandler("GET", vazia, [](const standin::RecordedRequest &) {
        standin::Reply r;
        r.status = 200;
        r.contentType.clear();
        return r;
    });
    TBpeRepository repository(base);
    // An empty 200 is read as "no BP-e" and gives nullptr.
    EXPECT_EQ(repository.BuscarAutorizadoPorPassagem(vazia.section(QLatin1Char('/'), -1)), nullptr);
    try {
        repository.BuscarAutorizadoPorPassagem(TUtils::GetGuidToUuid(QUuid(QString::fromLatin1(kReservada))));
        FAIL() << "no exception";
    } catch (const EWebServerException &e) {
        EXPECT_EQ(e.StatusCode(), 404);
        ASSERT_NE(e.GeneralError(), nullptr);
        EXPECT_EQ(e.GeneralError()->Message(), QStringLiteral("Não há BP-e autorizado para esta passagem."));
        // The API's error details are parsed too; this refusal carries exactly one.
        EXPECT_EQ(e.GeneralError()->Details().size(), 1);
    }
}

struct MoneyCase {
    const char *text;
    // Money is stored as an integer in ten-thousandths: 45.50 becomes 455000.
    qint64 raw;   // ten-thousandths; -1: does not convert
};

// Needs no server or session; it exercises only the text-to-money conversion.
class BpeMoneyTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(BpeMoneyTest, ReadsInvariantDecimalText)
{
    TBpeInfValor valor;   // filled as the reader fills it
    // setProperty returns true only for a declared Qt property, so this also proves that VBPTexto
    // exists and is not added as a dynamic property.
    ASSERT_TRUE(valor.setProperty("VBPTexto", QString::fromUtf8(GetParam().text)));
    if (GetParam().raw < 0) {
        // Bad text is accepted when stored; the EConvertError comes only when VBP() converts it.
        EXPECT_THROW(valor.VBP(), tarsel::EConvertError);
        return;
    }
    EXPECT_EQ(valor.VBP().raw(), GetParam().raw);
}

// Worked cases: "1.015" keeps all three decimals as 10150, and decimal commas, thousands
// separators, empty text, a currency prefix and full-width digits are all rejected.
INSTANTIATE_TEST_SUITE_P(Texts, BpeMoneyTest,
                         ::testing::Values(MoneyCase{"45.50", 455000}, MoneyCase{"1234.5", 12345000},
                                           MoneyCase{"0.1", 1000}, MoneyCase{"1.015", 10150},
                                           MoneyCase{"45,50", -1}, MoneyCase{"1.234,50", -1},
                                           MoneyCase{"", -1}, MoneyCase{"R$ 4", -1}, MoneyCase{"４5", -1}));

// --- Regulatory settings -----------------------------------------------------------

TEST_F(RepositoriesTest, AnttSettingsAreReadAndChangedWithoutDefaults)
{
    TConfiguracaoAnttRepository repository(base);
    const std::unique_ptr<TConfiguracaoAntt> atual = repository.Buscar();
    ASSERT_NE(atual, nullptr);
    EXPECT_EQ(atual->Id(), QStringLiteral("a4e40e7d-21e4-4c00-9f15-2fafabb04ccc"));
    EXPECT_EQ(atual->Tar(), QStringLiteral("TAR nº 1.287/2019"));
    EXPECT_TRUE(atual->EnviaPassagensMonitriip());

    struct Change {
        QString id, tar;
        bool envia;
        QByteArray body;
    };
    // Expected bodies show that nothing defaults into the PATCH: a false flag drops
    // enviaPassagensMonitriip and an empty id drops id.
    const Change changes[] = {
        {atual->Id(), QStringLiteral("TAR 2"), true, R"({"id":"a4e40e7d-21e4-4c00-9f15-2fafabb04ccc","tar":"TAR 2","enviaPassagensMonitriip":true})"},
        {atual->Id(), QStringLiteral("TAR 3"), false, R"({"id":"a4e40e7d-21e4-4c00-9f15-2fafabb04ccc","tar":"TAR 3"})"},
        {QString(), QStringLiteral("TAR 4"), true, R"({"tar":"TAR 4","enviaPassagensMonitriip":true})"},
    };
    for (const Change &c : changes) {
        TConfiguracaoAntt origem;
        origem.SetId(c.id);
        origem.SetTar(c.tar);
        origem.SetEnviaPassagensMonitriip(c.envia);
        // The change is built from a full settings object; only its non-empty and true fields
        // reach the body.
        repository.Alterar(TAlteracaoConfiguracaoAntt(origem));
        EXPECT_EQ(lastRequest().method, QByteArray("PATCH"));
        EXPECT_EQ(lastRequest().path, QStringLiteral("/antt/configuracoes"));
        EXPECT_EQ(lastRequest().body, c.body);
    }
    // The last patch is the one the server keeps.
    EXPECT_EQ(repository.Buscar()->Tar(), QStringLiteral("TAR 4"));
}

TEST_F(RepositoriesTest, AnttSettingsAreCreatedWhereThereAreNone)
{
    // A second login replaces the global token with that of a company that has no ANTT settings
    // yet.
    session->login(QStringLiteral("DORA"), QStringLiteral("dora123"));
    TConfiguracaoAnttRepository repository(base);
    // A 204 reply gives nullptr instead of an exception.
    EXPECT_EQ(repository.Buscar(), nullptr);   // 204: nothing yet

    TConfiguracaoAntt nova;
    nova.SetTar(QStringLiteral("TAR nº 55/2024"));
    const std::unique_ptr<TConfiguracaoAntt> criada = repository.Incluir(nova);
    ASSERT_NE(criada, nullptr);
    EXPECT_EQ(criada->Tar(), QStringLiteral("TAR nº 55/2024"));
    // The flag was never set, so the created settings report false.
    EXPECT_FALSE(criada->EnviaPassagensMonitriip());
    EXPECT_FALSE(criada->Id().isEmpty());
}

TEST_F(RepositoriesTest, BpeSettingsOfAnIssuer)
{
    TConfiguracaoBpeRepository repository(base);
    // Settings are addressed by issuer id inside the path, as the next check shows.
    const std::unique_ptr<TConfiguracaoBpe> atual = repository.Buscar(QString::fromLatin1(kEmitenteComConfiguracao));
    EXPECT_EQ(lastRequest().path, QStringLiteral("/fiscal/documentos/bpe/emitentes/%1/configuracoes").arg(QString::fromLatin1(kEmitenteComConfiguracao)));
    ASSERT_NE(atual, nullptr);
    EXPECT_EQ(atual->TipoAmbiente(), 2);
    EXPECT_EQ(atual->Modelo(), 63);
    EXPECT_EQ(atual->Serie(), 1);
    EXPECT_EQ(repository.Buscar(QString::fromLatin1(kEmitenteSemConfiguracao)), nullptr);

    struct Change {
        int tipoAmbiente;
        qint16 serie;
        QByteArray body;
    };
    // Zero values are left out of the body: {0, 7} sends only serie and {2, 0} sends only
    // tipoAmbiente.
    const Change changes[] = {{1, 5, R"({"tipoAmbiente":1,"serie":5})"}, {0, 7, R"({"serie":7})"}, {2, 0, R"({"tipoAmbiente":2})"}};
    for (const Change &c : changes) {
        TAlteracaoConfiguracaoBpe alteracao;
        alteracao.SetTipoAmbiente(c.tipoAmbiente);
        alteracao.SetSerie(c.serie);
        repository.Alterar(alteracao, QString::fromLatin1(kEmitenteComConfiguracao));
        EXPECT_EQ(lastRequest().method, QByteArray("PATCH"));
        EXPECT_EQ(lastRequest().body, c.body);
    }
    const std::unique_ptr<TConfiguracaoBpe> depois = repository.Buscar(QString::fromLatin1(kEmitenteComConfiguracao));
    ASSERT_NE(depois, nullptr);
    // After all three patches the settings show tipoAmbiente 2 and serie 7, the last non-zero
    // value sent for each; the keys left out did not reset the stored values.
    EXPECT_EQ(depois->TipoAmbiente(), 2);
    EXPECT_EQ(depois->Serie(), 7);
}

} // namespace
