// The documents of the demo data's two issued tickets of today's 2020: the electronic
// one prints the BP-e auxiliary document, the one on paper stock the boarding pass.

#include "documentos_agente.h"
#include "documentos_fixture.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Framework.Common.WebRepository.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Shared.Classes.ConfigLocal.h"
#include "StandinSession.h"

using namespace documentos;

namespace {

class DocumentosDemo : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixarFusoHorario();
        RegisterDomainModel();
        RegisterBpeModel();
        session = std::make_unique<testing_support::StandinSession>();
        ASSERT_TRUE(session->ok()) << session->error().toStdString();
        session->login(QStringLiteral("BETO"), QStringLiteral("beto123"));
        TConfigLocal::ImprimeDireitosPassageiros = false;
        passagemRest = std::make_unique<IPassagemRest>(&session->client());
        servicoRest = std::make_unique<IServicoRest>(&session->client());
        docs = std::make_unique<TDocumentosPassagem>(nullptr, *passagemRest, *servicoRest,
                                                     std::make_shared<TBpeRepository>(TBaseUrl(session->server().baseUrl())));
        servico = servicoRest->BuscarPorCodigo(2020);
        ASSERT_TRUE(servico);
        passagens = passagemRest->Buscar(servico->Id());
    }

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

QStringList Linhas(const tarsel::report::PreparedReport &r)
{
    QStringList l = r.lines();
    for (QString &s : l)
        s = s.trimmed();
    return l;
}

TEST_F(DocumentosDemo, TheElectronicTicketPrintsItsBpe)
{
    TAgente agente;
    docs->ActBilheteEmbarqueExecute(Passagem("E5BP7C2K"));
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    const QStringList linhas = Linhas(agente.visualizacoes.front());
    EXPECT_TRUE(linhas.contains(QStringLiteral("Dinheiro 130,00")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Troco 9,76")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("LOCALIZADOR: E5BP7C2K")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Poltrona (7)   Plataforma (2)")));
    EXPECT_EQ(agente.visualizacoes.front().pages.at(0).barcodes().size(), 2u);
}

TEST_F(DocumentosDemo, ThePaperTicketPrintsTheBoardingPass)
{
    TAgente agente;
    docs->ActBilheteEmbarqueExecute(Passagem("Q9PB4T1L"));
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    const QStringList linhas = Linhas(agente.visualizacoes.front());
    EXPECT_TRUE(linhas.contains(QStringLiteral("BILHETE DE EMBARQUE")));
    EXPECT_TRUE(std::any_of(linhas.cbegin(), linhas.cend(), [](const QString &l) {
        return l.startsWith(QStringLiteral("BILHETE: ")) && l.endsWith(QStringLiteral(" ASSENTO: 8"));
    }));
    EXPECT_TRUE(linhas.contains(QStringLiteral("ORIGEM: CURITIBA-PR")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("AGÊNCIA: 00004 AGENTE: 2")));
    EXPECT_FALSE(linhas.contains(QStringLiteral("Direito dos Passageiros")));
}

} // namespace
