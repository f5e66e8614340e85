// The documents of the demo data's two issued tickets of today's 2020: the electronic
// one prints the BP-e auxiliary document, the one on paper stock the boarding pass; and
// every document of the map printed through the print service's queues.

#include "documentos_agente.h"
#include "documentos_fixture.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.WebRepository.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "PrintQueue.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Shared.Classes.ConfigLocal.h"
#include "StandinSession.h"

using namespace documentos;

namespace {

// Each test gets a fresh session, REST clients, documents object and the tickets of service 2020.
// The members are declared in dependency order, so they are destroyed in reverse: docs goes before
// the REST clients it references, and those go before the session whose client they hold.
class DocumentosDemo : public ::testing::Test {
public:
    void SetUp() override
    {
        // Pinned before anything is read, so the local times the documents print convert the same
        // way on every machine.
        FixarFusoHorario();
        // Both registrations come before any REST call reads an entity.
        RegisterDomainModel();
        RegisterBpeModel();
        session = std::make_unique<testing_support::StandinSession>();
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
        // against a dead session.
        ASSERT_TRUE(session->ok()) << session->error().toStdString();
        session->login(QStringLiteral("BETO"), QStringLiteral("beto123"));
        // This is a process-wide setting and is not restored afterwards. With it off, the paper
        // ticket must not show the passengers' rights text, which
        // ThePaperTicketPrintsTheBoardingPass checks.
        TConfigLocal::ImprimeDireitosPassageiros = false;
        passagemRest = std::make_unique<IPassagemRest>(&session->client());
        servicoRest = std::make_unique<IServicoRest>(&session->client());
        // The documents object keeps references to both REST clients, so they must live as long as
        // it does. The BP-e repository is built on the same server's base URL.
        docs = std::make_unique<TDocumentosPassagem>(nullptr, *passagemRest, *servicoRest,
                                                     std::make_shared<TBpeRepository>(TBaseUrl(session->server().baseUrl())));
        // The service comes from the demo data by its code. The ASSERT aborts SetUp when it is
        // absent, because every test needs its tickets.
        servico = servicoRest->BuscarPorCodigo(2020);
        ASSERT_TRUE(servico);
        // This is the only fetch of the tickets. Passagem() searches this list, and the Mapa case
        // passes servico to the map action.
        passagens = passagemRest->Buscar(servico->Id());
    }

    // A linear search by locator. On a miss it records a non-fatal failure and returns nullptr,
    // and the calling test goes on with that value.
    TPassagem *Passagem(const char *localizador) const
    {
        for (TPassagem *p : passagens.items())
            if (p->Localizador() == QLatin1String(localizador))
                return p;
        ADD_FAILURE() << "no ticket " << localizador;
        return nullptr;
    }

    std::unique_ptr<testing_support::StandinSession> session;
    std::unique_ptr<IPassagemRest> passagemRest;
    std::unique_ptr<IServicoRest> servicoRest;
    std::unique_ptr<TDocumentosPassagem> docs;
    tarsel::xdata::EntityResult<TServico> servico;
    tarsel::xdata::EntityListResult<TPassagem> passagens;
};

// Trims both ends of each line, so comparisons ignore the padding that positioned runs leave.
QStringList Linhas(const tarsel::report::PreparedReport &r)
{
    QStringList l = r.lines();
    for (QString &s : l)
        s = s.trimmed();
    return l;
}

TEST_F(DocumentosDemo, TheElectronicTicketPrintsItsBpe)
{
    // The agent must exist before the action runs; visualizacoes holds each preview the action
    // opened.
    TAgente agente;
    docs->ActBilheteEmbarqueExecute(Passagem("E5BP7C2K"));
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    const QStringList linhas = Linhas(agente.visualizacoes.front());
    // Whole-line matches, so a change in spacing or decimal format fails the test.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Dinheiro 130,00")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Troco 9,76")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("LOCALIZADOR: E5BP7C2K")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Poltrona (7)   Plataforma (2)")));
    // The BP-e page carries two codes, the PDF417 and the QR code that documentos_pdf_test
    // decodes.
    EXPECT_EQ(agente.visualizacoes.front().pages.at(0).barcodes().size(), 2u);
}

TEST_F(DocumentosDemo, ThePaperTicketPrintsTheBoardingPass)
{
    TAgente agente;
    docs->ActBilheteEmbarqueExecute(Passagem("Q9PB4T1L"));
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    const QStringList linhas = Linhas(agente.visualizacoes.front());
    EXPECT_TRUE(linhas.contains(QStringLiteral("BILHETE DE EMBARQUE")));
    // The ticket number is not fixed by this test, so only the line's prefix and its seat suffix
    // are checked.
    EXPECT_TRUE(std::any_of(linhas.cbegin(), linhas.cend(), [](const QString &l) {
        return l.startsWith(QStringLiteral("BILHETE: ")) && l.endsWith(QStringLiteral(" ASSENTO: 8"));
    }));
    EXPECT_TRUE(linhas.contains(QStringLiteral("ORIGEM: CURITIBA-PR")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("AGÊNCIA: 00004 AGENTE: 2")));
    EXPECT_FALSE(linhas.contains(QStringLiteral("Direito dos Passageiros")));
}

// Each document printed from its preview on the queue of its paper, read back from
// what the queue wrote: one sheet per page of its size, its texts and its codes.
struct Impressao {
    // Also used as the instantiated test's name by the generator at the end of the suite.
    const char *nome;
    // Runs against the fixture after the capture and print agents are in place.
    std::function<void(DocumentosDemo &)> acao;
    bool termica;       // on the 79 mm queue, else the A4 one
    const char *texto;  // a line the document must show
};

// Each parameter runs DocumentosDemo::SetUp again, with a new session and a new ticket fetch.
class DocumentosImpressos : public DocumentosDemo, public ::testing::WithParamInterface<Impressao> {};

TEST_P(DocumentosImpressos, AFilaEscreveODocumentoVisualizado)
{
    // Skips the test where the environment has no print queues.
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    const QString fila = GetParam().termica ? filas.printer79 : filas.printerA4;

    // The capture, both agents and the queue choice are set up before the action, so the single
    // print the action causes is recorded.
    tarsel::report::testing::PrintCapture captura;
    TAgente opcoes(Opcoes::Esc, false);
    // Prints from the preview onto the chosen queue. printed holds the printed reports,
    // dialogs.chosen holds the queue picked, and dialogs.messages holds any message shown.
    tarsel::report::testing::PreviewPrintAgent agente(fila);
    GetParam().acao(*this);
    ASSERT_EQ(agente.printed.size(), 1u);
    EXPECT_EQ(agente.dialogs.chosen, fila);
    EXPECT_TRUE(agente.dialogs.messages.isEmpty()) << agente.dialogs.messages.join(QLatin1Char('\n')).toStdString();

    const tarsel::report::PreparedReport &doc = agente.printed.front();
    const auto job = captura.job(fila);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    // One sheet per page: a job with an extra or a missing page fails here.
    ASSERT_EQ(job.pages(), doc.pageCount());
    for (int i = 0; i < job.pages(); ++i) {
        const QSizeF folha = job.pagesMm[i];
        const QSizeF pagina = doc.pages[size_t(i)].size;
        // Comparing the short side with the short side and the long with the long ignores
        // orientation. For example, a 297×210 page on a sheet reported as 210×297 passes, with a 1
        // mm tolerance.
        EXPECT_NEAR(std::min(folha.width(), folha.height()), std::min(pagina.width(), pagina.height()), 1.0);
        EXPECT_NEAR(std::max(folha.width(), folha.height()), std::max(pagina.width(), pagina.height()), 1.0);
    }
    // A thermal document must be 79 mm wide; an A4 one must have a short side of 210 mm in either
    // orientation.
    if (GetParam().termica) {
        EXPECT_NEAR(job.pagesMm.front().width(), 79.0, 1.0);
    }
    else
        EXPECT_NEAR(std::min(job.pagesMm.front().width(), job.pagesMm.front().height()), 210.0, 1.0);
    // simplified() folds line breaks and whitespace runs into single spaces, so text split
    // differently by the queue still matches.
    const QString texto = job.text.simplified();
    EXPECT_TRUE(texto.contains(QString::fromUtf8(GetParam().texto))) << texto.toStdString();
    // Every non-empty preview line must reach the paper. Both sides are simplified so that spacing
    // alone cannot fail the match.
    for (const QString &linha : Linhas(doc))
        if (!linha.isEmpty()) {
            EXPECT_TRUE(texto.contains(linha.simplified())) << linha.toStdString();
        }
    // This fails only when a thermal document has no codes at all; an A4 document may have none.
    EXPECT_FALSE(tarsel::report::testing::expectedCodes(doc).isEmpty() && GetParam().termica);
    // The codes read back from the job must be exactly those the preview holds.
    EXPECT_EQ(job.codes, tarsel::report::testing::expectedCodes(doc));
}

// Three thermal documents and the A4 map. The names must stay valid gtest identifiers because they
// become test names.
INSTANTIATE_TEST_SUITE_P(
    Tabela, DocumentosImpressos,
    ::testing::Values(
        Impressao{"BilheteDeEmbarque", [](DocumentosDemo &t) { t.docs->ActBilheteEmbarqueExecute(t.Passagem("Q9PB4T1L")); }, true,
                  "BILHETE DE EMBARQUE"},
        Impressao{"Dabpe", [](DocumentosDemo &t) { t.docs->ActBilheteEmbarqueExecute(t.Passagem("E5BP7C2K")); }, true,
                  "LOCALIZADOR: E5BP7C2K"},
        Impressao{"Ofp", [](DocumentosDemo &t) { t.docs->ActEmitirOfpExecute(t.Passagem("Q9PB4T1L")); }, true,
                  "OFP - ORDEM DE FORNECIMENTO DE PASSAGEM"},
        Impressao{"Mapa", [](DocumentosDemo &t) { t.docs->ActMapaExecute(t.servico.get()); }, false, "MAPA DO SERVIÇO"}),
    [](const auto &AInfo) { return std::string(AInfo.param.nome); });

} // namespace
