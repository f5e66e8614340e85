// The print actions of the service map against the stand-in: which document each ticket
// gets and from which server, the print options before the boarding documents, the
// warnings that replace a preview, and the print offer after an operation.

#include "documentos_agente.h"
#include "documentos_fixture.h"

#include "Core.Views.Api.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "Exception.h"
#include "Framework.Common.WebRepository.h"
#include "Kova.Presentation.DocumentosPassagem.h"
#include "Kova.Presentation.ImpressaoBilhete.h"
#include "Passagem.Infrastructure.Repository.Bpe.h"
#include "Rest.Passagem.h"
#include "ReportPreview.h"
#include "Rest.Servico.h"
#include "Shared.Classes.ConfigLocal.h"
#include "StandinSession.h"

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QFile>

using namespace documentos;
using testing_support::StandinSession;

namespace {

// Identifies the first service in the fixture data (code 1201), which holds all five tickets that
// the print tests use.
constexpr char kServico[] = "40000000-0000-4000-8000-000000000001";
// Identifies the second service in the data. No ticket points to it, so the service map has
// nothing sold or reserved to show.
constexpr char kServicoVazio[] = "40000000-0000-4000-8000-000000000002";

// Company 25 selling in Cuiabá: an issued electronic ticket paid in cash, a ticket on
// paper stock, a reservation, a cancelled ticket and a sold one not yet issued; a
// second service with nothing sold.
const char *const kDados = R"({"entities": {
  "Estado": [{"Id": "E0000000-0000-4000-8000-000000000001", "Nome": "SAO PAULO", "Uf": "SP"},
             {"Id": "E0000000-0000-4000-8000-000000000002", "Nome": "MATO GROSSO", "Uf": "MT"}],
  "Cidade": [{"Id": "C0000000-0000-4000-8000-000000000001", "Codigo": 3550308, "Nome": "SAO PAULO", "Estado": "E0000000-0000-4000-8000-000000000001"},
             {"Id": "C0000000-0000-4000-8000-000000000002", "Codigo": 5103403, "Nome": "CUIABA", "Estado": "E0000000-0000-4000-8000-000000000002"}],
  "Endereco": [{"Id": "D0000000-0000-4000-8000-000000000001", "Logradouro": "AV. CRUZEIRO DO SUL", "Numero": 1800, "Bairro": "SANTANA", "Cidade": "C0000000-0000-4000-8000-000000000001"},
               {"Id": "D0000000-0000-4000-8000-000000000002", "Logradouro": "AV. MARECHAL DEODORO", "Numero": 0, "Bairro": "ALVORADA", "Cidade": "C0000000-0000-4000-8000-000000000002"}],
  "ContatoEmpresa": [{"Id": "CE000000-0000-4000-8000-000000000001", "Nome": "COMERCIAL", "FonePref": "(11) 3333-2500"}],
  "SACEmpresa": [{"Id": "5A000000-0000-4000-8000-000000000001", "Tipo": "tsGeral", "Numero": "0800 725 2500"}],
  "Empresa": [{"Id": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Codigo": 25, "NomeFantasia": "TARSEL TRANSPORTES", "RazaoSocial": "TARSEL TRANSPORTES RODOVIARIOS LTDA",
               "Cnpj": "12345678000195", "InscEstadual": "110042490114", "Endereco": "D0000000-0000-4000-8000-000000000001", "Situacao": "Ativo", "DtCadastro": "2015-03-02",
               "Contatos": ["CE000000-0000-4000-8000-000000000001"], "SACs": ["5A000000-0000-4000-8000-000000000001"]}],
  "UnidadeEmpresa": [{"Id": "B0000000-0000-4000-8000-000000000001", "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Codigo": "00005", "Nome": "RODOVIARIA DE CUIABA",
                      "Endereco": "D0000000-0000-4000-8000-000000000002", "Situacao": "Ativo", "DtCadastro": "2015-03-02"}],
  "Usuario": [{"Id": "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F", "Codigo": 12, "Nome": "ANA PAULA SOUZA", "Login": "ANA", "Senha": "ana123",
               "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Situacao": "Ativo", "DtCadastro": "2023-01-10"}],
  "Linha": [{"Id": "10000000-0000-4000-8000-000000000001", "Prefixo": "12-0345-00", "Nome": "CUIABA - SAO PAULO", "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34",
             "DtCadastro": "2019-01-01", "Situacao": "Ativo", "ValorKm": 0.158, "TipoServico": "Conv. c/ Sanitário", "Categoria": "clInterestadual"}],
  "CidadeLinha": [{"Id": "20000000-0000-4000-8000-000000000001", "Cidade": "C0000000-0000-4000-8000-000000000002", "Linha": "10000000-0000-4000-8000-000000000001", "Sequencia": 1, "Situacao": "Ativo"},
                  {"Id": "20000000-0000-4000-8000-000000000002", "Cidade": "C0000000-0000-4000-8000-000000000001", "Linha": "10000000-0000-4000-8000-000000000001", "Sequencia": 2, "Situacao": "Ativo", "TempoIda": 1500}],
  "TrajetoLinha": [{"Id": "30000000-0000-4000-8000-000000000001", "CidadeA": "20000000-0000-4000-8000-000000000001", "CidadeB": "20000000-0000-4000-8000-000000000002", "Situacao": "Ativo", "Distancia": 1640}],
  "Servico": [{"Id": "40000000-0000-4000-8000-000000000001", "Codigo": 1201, "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "IdCarro": "6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C",
               "Linha": "10000000-0000-4000-8000-000000000001", "SentidoLinha": "Ida", "Data": "2026-12-20", "Hora": "21:30:00", "Situacao": "ssAtivo",
               "SecaoInicial": "20000000-0000-4000-8000-000000000001", "SecaoFinal": "20000000-0000-4000-8000-000000000002"},
              {"Id": "40000000-0000-4000-8000-000000000002", "Codigo": 1203, "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "IdCarro": "6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C",
               "Linha": "10000000-0000-4000-8000-000000000001", "SentidoLinha": "Ida", "Data": "2026-12-21", "Hora": "21:30:00", "Situacao": "ssAtivo",
               "SecaoInicial": "20000000-0000-4000-8000-000000000001", "SecaoFinal": "20000000-0000-4000-8000-000000000002"}],
  "Pessoa": [{"Id": "50000000-0000-4000-8000-000000000001", "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Codigo": 77, "Nome": "MARIA APARECIDA SILVA", "Tipo": "Fisica",
              "CpfCnpj": "52998224725", "RgIe": "12.345.678-9"}],
  "Passageiro": [{"Id": "60000000-0000-4000-8000-000000000001", "Pessoa": "50000000-0000-4000-8000-000000000001"}],
  "FormaPagto": [{"Id": "70000000-0000-4000-8000-000000000001", "Nome": "DINHEIRO"}],
  "BlocoPassagem": [{"Id": "80000000-0000-4000-8000-000000000001", "Numero": 7, "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "DtCadastro": "2026-01-05T08:00:00",
                     "Situacao": "sblAberto", "NumInicial": 501, "NumFinal": 600, "Tipo": "tblNormal"}],
  "BilheteBloco": [{"Id": "90000000-0000-4000-8000-000000000001", "Bloco": "80000000-0000-4000-8000-000000000001", "Numero": 501,
                    "Unidade": "B0000000-0000-4000-8000-000000000001", "Situacao": "sbUtilizado"}],
  "Passagem": [
    {"Id": "A1000000-0000-4000-8000-000000000001", "Servico": "40000000-0000-4000-8000-000000000001", "Trajeto": "30000000-0000-4000-8000-000000000001",
     "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Numero": 123456, "Valor": 250.0, "ValorDesconto": 10.0, "ValorTarifa": 260.0,
     "NumAssento": 12, "NumBox": 3, "Situacao": "spVendida", "Tipo": "tpNormal", "TaxaEmb": 5.5, "ValorSeguro": 2.35, "ValorPedagio": 7.1,
     "Emitida": true, "DtEmbarque": "2026-12-20T21:30:00", "Localizador": "K7Q2M9XA", "Passageiro": "60000000-0000-4000-8000-000000000001", "PassageiroInformado": true},
    {"Id": "A1000000-0000-4000-8000-000000000002", "Servico": "40000000-0000-4000-8000-000000000001", "Trajeto": "30000000-0000-4000-8000-000000000001",
     "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Numero": 501, "Valor": 260.0, "ValorTarifa": 260.0, "NumAssento": 13, "NumBox": 3, "Situacao": "spVendida",
     "Tipo": "tpNormal", "Emitida": true, "Bilhete": "90000000-0000-4000-8000-000000000001", "DtEmbarque": "2026-12-20T21:30:00", "Localizador": "P4W8N2ZC",
     "Passageiro": "60000000-0000-4000-8000-000000000001", "PassageiroInformado": true},
    {"Id": "A1000000-0000-4000-8000-000000000003", "Servico": "40000000-0000-4000-8000-000000000001", "Trajeto": "30000000-0000-4000-8000-000000000001",
     "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Numero": 123457, "Valor": 260.0, "ValorTarifa": 260.0, "NumAssento": 14, "Situacao": "spReservada",
     "Tipo": "tpNormal", "DtEmbarque": "2026-12-20T21:30:00", "Localizador": "R2D2C3PO"},
    {"Id": "A1000000-0000-4000-8000-000000000004", "Servico": "40000000-0000-4000-8000-000000000001", "Trajeto": "30000000-0000-4000-8000-000000000001",
     "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Numero": 123458, "Valor": 260.0, "ValorTarifa": 260.0, "NumAssento": 15, "Situacao": "spCancelada",
     "Tipo": "tpNormal", "Emitida": true, "DtEmbarque": "2026-12-20T21:30:00", "Localizador": "X9Y8Z7W6"},
    {"Id": "A1000000-0000-4000-8000-000000000005", "Servico": "40000000-0000-4000-8000-000000000001", "Trajeto": "30000000-0000-4000-8000-000000000001",
     "Empresa": "7F2026A1-6C83-954C-D708-AD78CEBB7E34", "Numero": 123459, "Valor": 260.0, "ValorTarifa": 260.0, "NumAssento": 16, "Situacao": "spVendida",
     "Tipo": "tpNormal", "Emitida": false, "DtEmbarque": "2026-12-20T21:30:00", "Localizador": "M3N4B5V6"}],
  "OperacaoPassagem": [
    {"Id": "A2000000-0000-4000-8000-000000000001", "Passagem": "A1000000-0000-4000-8000-000000000001", "Tipo": "topVenda",
     "Unidade": "B0000000-0000-4000-8000-000000000001", "Usuario": "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F", "Data": "2026-12-16T09:15:20"},
    {"Id": "A2000000-0000-4000-8000-000000000002", "Passagem": "A1000000-0000-4000-8000-000000000002", "Tipo": "topVenda",
     "Unidade": "B0000000-0000-4000-8000-000000000001", "Usuario": "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F", "Data": "2026-12-16T09:20:00"},
    {"Id": "A2000000-0000-4000-8000-000000000003", "Passagem": "A1000000-0000-4000-8000-000000000003", "Tipo": "topReserva",
     "Unidade": "B0000000-0000-4000-8000-000000000001", "Usuario": "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F", "Data": "2026-12-16T09:25:00"},
    {"Id": "A2000000-0000-4000-8000-000000000005", "Passagem": "A1000000-0000-4000-8000-000000000005", "Tipo": "topVenda",
     "Unidade": "B0000000-0000-4000-8000-000000000001", "Usuario": "F74B2C60-BD2D-ADDC-E1E4-8ACE70BD1F0F", "Data": "2026-12-16T09:30:00"}],
  "PagtoPassagem": [{"Id": "A3000000-0000-4000-8000-000000000001", "FormaPagto": "70000000-0000-4000-8000-000000000001", "Valor": 300.0,
                     "Operacao": "A2000000-0000-4000-8000-000000000001"},
                    {"Id": "A3000000-0000-4000-8000-000000000002", "FormaPagto": "70000000-0000-4000-8000-000000000001", "Valor": 260.0,
                     "Operacao": "A2000000-0000-4000-8000-000000000002"}],
  "ImpostoPassagem": [{"Id": "A4000000-0000-4000-8000-000000000002", "Operacao": "A2000000-0000-4000-8000-000000000002", "ValorIcms": 31.2, "AliquotaIcms": 12.0,
                       "ValorPis": 1.69, "AliquotaPis": 0.65, "ValorCofins": 7.8, "AliquotaCofins": 3.0}]
},
"carros": {"6F1C2A3B-0D4E-4F5A-8B6C-7D8E9F0A1B2C": {"Codigo": "1044", "Assentos": 44}}
})";

class DocumentosAcoes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FixarFusoHorario();
        RegisterDomainModel();
        RegisterBpeModel();
        // Kept for the whole suite, because the session was created from the file inside it.
        s_dir = new QTemporaryDir;
        QFile f(s_dir->filePath(QStringLiteral("dados.json")));
        // An ASSERT here only returns from this static function. If the file cannot be opened,
        // s_session stays null and SetUp's ASSERT_NE stops each test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kDados);
        f.close();
        s_session = new StandinSession(f.fileName());
        // The session's own error text is streamed into the failure so a bad data file shows why
        // it was rejected.
        ASSERT_TRUE(s_session->ok()) << s_session->error().toStdString();
        s_session->login(QStringLiteral("ANA"), QStringLiteral("ana123"));
    }
    // The session is deleted before the directory that holds its data file. Both pointers are
    // reset so a later SetUp would see null.
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(s_session, nullptr);
        // Restored to true before each test. The paper-ticket test then checks that the agent
        // unchecking the box leaves this setting untouched.
        TConfigLocal::ImprimeDireitosPassageiros = true;
        passagemRest = std::make_unique<IPassagemRest>(&s_session->client());
        servicoRest = std::make_unique<IServicoRest>(&s_session->client());
        docs = std::make_unique<TDocumentosPassagem>(nullptr, *passagemRest, *servicoRest,
                                                     std::make_shared<TBpeRepository>(TBaseUrl(s_session->server().baseUrl())));
        // Loaded before the request log is cleared, so this fetch never counts in Pediu or
        // Caminhos.
        passagens = passagemRest->Buscar(QUuid(QString::fromLatin1(kServico)));
        // Every dialog request is recorded in `mensagens`. The lambda reads `resposta` when a
        // dialog is raised, not when it is installed, so a test can change the answer between
        // calls. The previous responder is kept for TearDown.
        anterior = ViewApi()->SetDialogResponder([this](const TMessageRequest &r) {
            mensagens.push_back(r);
            return resposta;
        });
        s_session->server().clearRequests();
        s_session->server().clearHandlers();
    }
    // Puts back the responder saved in SetUp, since this one captures `this` and would dangle
    // after the fixture is gone.
    void TearDown() override { ViewApi()->SetDialogResponder(anterior); }

    // Linear search by locator over the loaded tickets. On a miss it records a non-fatal failure
    // and returns null, so the test goes on and reports its own expectations too.
    TPassagem *Passagem(const char *localizador) const
    {
        for (TPassagem *p : passagens.items())
            if (p->Localizador() == QLatin1String(localizador))
                return p;
        ADD_FAILURE() << "no ticket " << localizador;
        return nullptr;
    }
    QStringList Caminhos() const
    {
        QStringList out;
        for (const standin::RecordedRequest &r : s_session->server().requests())
            out << r.path;
        return out;
    }
    // Substring match ignoring case. "bilheteembarque" therefore matches
    // "PassagemRest/bilheteembarque", and a lower-case ticket id matches whatever case the client
    // sends.
    bool Pediu(const QString &AParte) const
    {
        const QStringList caminhos = Caminhos();
        return std::any_of(caminhos.cbegin(), caminhos.cend(), [&](const QString &c) { return c.contains(AParte, Qt::CaseInsensitive); });
    }
    // Trims each report line so column padding does not affect the exact-line comparisons the
    // tests make.
    static QStringList LinhasDe(const tarsel::report::PreparedReport &r)
    {
        QStringList l = r.lines();
        for (QString &s : l)
            s = s.trimmed();
        return l;
    }

    static QTemporaryDir *s_dir;
    static StandinSession *s_session;
    std::unique_ptr<IPassagemRest> passagemRest;
    std::unique_ptr<IServicoRest> servicoRest;
    std::unique_ptr<TDocumentosPassagem> docs;
    // The pointers returned by Passagem() come from this result, so it must stay alive while a
    // test uses them.
    tarsel::xdata::EntityListResult<TPassagem> passagens;
    std::vector<TMessageRequest> mensagens;
    // Defaults to Ok for tests that raise warnings. The print-offer test overwrites it for each
    // case.
    TMessageReturn resposta = TMessageReturn::msrOk;
    TDialogResponder anterior;
};

QTemporaryDir *DocumentosAcoes::s_dir = nullptr;
StandinSession *DocumentosAcoes::s_session = nullptr;

TEST_F(DocumentosAcoes, APaperTicketPrintsTheBoardingPassNeverTheBpe)
{
    // Runs once with the options closed untouched and once after toggling the check box. The
    // request log is cleared each round so Pediu sees only that round's calls. `mensagens` is not
    // cleared, so the final empty check covers both rounds.
    for (const Opcoes opcoes : {Opcoes::Esc, Opcoes::DesmarcarEsc}) {
        s_session->server().clearRequests();
        TAgente agente(opcoes);
        // The ticket with locator P4W8N2ZC is tied to bill 501 of the paper stock, unlike the
        // electronic one.
        docs->ActBilheteEmbarqueExecute(Passagem("P4W8N2ZC"));
        EXPECT_EQ(agente.opcoes, 1);
        // Esc runs first, so the box also opens checked in the unchecking round: the first round
        // changed nothing.
        EXPECT_TRUE(agente.opcoesMarcadas);
        ASSERT_EQ(agente.visualizacoes.size(), 1u);
        const QStringList linhas = LinhasDe(agente.visualizacoes.front());
        EXPECT_TRUE(linhas.contains(QStringLiteral("BILHETE DE EMBARQUE")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("BILHETE: 501 ASSENTO: 13")));
        // A worked case of the formatting: the stored tax id 12345678000195 prints as
        // 12.345.678/0001-95, beside the company contact's phone.
        EXPECT_TRUE(linhas.contains(QStringLiteral("CNPJ: 12.345.678/0001-95   | FONE: (11) 3333-2500")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("SAC: 0800 725 2500")));
        EXPECT_TRUE(linhas.contains(QStringLiteral("ORIGEM: CUIABA-MT")));
        // Comes from the tax record of this ticket's sale operation: 31,20 at a 12% rate.
        EXPECT_TRUE(linhas.contains(QStringLiteral("ICMS: R$ 31,20 (12%)")));
        // The selling unit's code and the selling user's code, both taken from the sale operation.
        EXPECT_TRUE(linhas.contains(QStringLiteral("AGÊNCIA: 00005 AGENTE: 12")));
        // The single cash payment recorded for this ticket's sale.
        EXPECT_TRUE(linhas.contains(QStringLiteral("DINHEIRO 260,00")));
        // The rights follow the check box as the agent left it (Esc stores nothing).
        EXPECT_EQ(linhas.contains(QStringLiteral("Direito dos Passageiros")), opcoes == Opcoes::Esc);
        // The action's own flag follows the box as it was left. The local config flag checked next
        // keeps its value either way.
        EXPECT_EQ(docs->ImprimeDireitos(), opcoes == Opcoes::Esc);
        EXPECT_TRUE(TConfigLocal::ImprimeDireitosPassageiros);
        EXPECT_TRUE(Pediu(QStringLiteral("PassagemRest/bilheteembarque")));
        // On failure, every recorded path is printed to show which server was asked.
        EXPECT_FALSE(Pediu(QStringLiteral("/fiscal/documentos/bpe"))) << Caminhos().join('\n').toStdString();
        EXPECT_TRUE(mensagens.empty());
    }
}

TEST_F(DocumentosAcoes, AnElectronicTicketPrintsTheBpeAuxiliaryDocument)
{
    TAgente agente;
    // K7Q2M9XA is the issued electronic ticket, with no bill attached.
    docs->ActBilheteEmbarqueExecute(Passagem("K7Q2M9XA"));
    EXPECT_EQ(agente.opcoes, 1);
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    // The agent records whether a busy form or panel was still up when the preview opened.
    EXPECT_FALSE(agente.ocupadoNaVisualizacao) << "the busy window closes before the preview";
    EXPECT_EQ(ViewApi()->LoadingForm(), nullptr);
    // The BP-e is requested by the ticket's own id, matched ignoring case, and the boarding-pass
    // endpoint is never used.
    EXPECT_TRUE(Pediu(QStringLiteral("/fiscal/documentos/bpe/passagem/a1000000-0000-4000-8000-000000000001")));
    EXPECT_FALSE(Pediu(QStringLiteral("bilheteembarque")));
    const QStringList linhas = LinhasDe(agente.visualizacoes.front());
    // The issuer's legal name heads the auxiliary document. The OFP is headed by the selling unit
    // instead.
    EXPECT_EQ(linhas.value(0), QStringLiteral("TARSEL TRANSPORTES RODOVIARIOS LTDA"));
    // The stand-in's issuer is in homologation.
    EXPECT_EQ(ContarLinhas(linhas, QStringLiteral("EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO")), 2);
    EXPECT_TRUE(linhas.contains(QStringLiteral("CUIABA(MT) SAO PAULO(SP)")));
    // Boarding at 21:30 in Cuiabá (UTC-04:00) prints 21:30, whatever the computer's zone.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Data 20/12/2026 | Horário 21:30")));
    // The 300,00 cash payment of this ticket's sale. The change line that follows is derived from
    // it.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Dinheiro 300,00")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Troco 45,05")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("LOCALIZADOR: K7Q2M9XA")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Direito dos Passageiros")));
    // The first page must carry exactly two barcodes.
    EXPECT_EQ(agente.visualizacoes.front().pages.at(0).barcodes().size(), 2u);
    // After printing, the report holds no BP-e, so nothing from this print leaks into the next.
    EXPECT_EQ(docs->RptDabpe().Bpe(), nullptr) << "the BP-e lives only for its print";
}

TEST_F(DocumentosAcoes, AnEmptyBpeAnswerWarnsAndShowsNoPreview)
{
    // Replaces the default reply for this ticket's BP-e with a 200 that has no body. SetUp's
    // clearHandlers removes it before the next test.
    s_session->server().setHandler("GET", QStringLiteral("/fiscal/documentos/bpe/passagem/a1000000-0000-4000-8000-000000000001"),
                                   [](const standin::RecordedRequest &) { standin::Reply r;
                                       r.status = 200;
                                       return r; });
    TAgente agente;
    docs->ActBilheteEmbarqueExecute(Passagem("K7Q2M9XA"));
    EXPECT_EQ(agente.opcoes, 1);
    // No preview opens; the warning below is the only thing the user sees.
    EXPECT_TRUE(agente.visualizacoes.empty());
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("BP-e autorizado não encontrado para esta passagem"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    // The busy form is gone even though the action ended in a warning.
    EXPECT_EQ(ViewApi()->LoadingForm(), nullptr);
}

TEST_F(DocumentosAcoes, ATicketWithoutAnAuthorizedBpeEndsInTheServerError)
{
    // The stand-in answers 404 for a ticket whose BP-e is still being processed.
    TAgente agente;
    EXPECT_THROW(docs->ActBilheteEmbarqueExecute(Passagem("M3N4B5V6")), tarsel::Exception);
    EXPECT_TRUE(agente.visualizacoes.empty());
    // Both busy indicators are down after the exception has passed through the action.
    EXPECT_EQ(ViewApi()->LoadingForm(), nullptr);
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
}

TEST_F(DocumentosAcoes, TheOfpNeedsNoPrintOptions)
{
    TAgente agente;
    // The OFP is printed for the sold but unissued ticket.
    docs->ActEmitirOfpExecute(Passagem("M3N4B5V6"));
    // Zero means the print-options dialog never opened for this action.
    EXPECT_EQ(agente.opcoes, 0);
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    EXPECT_TRUE(Pediu(QStringLiteral("PassagemRest/ofp")));
    const QStringList linhas = LinhasDe(agente.visualizacoes.front());
    // The selling unit heads it (no fiscal issuer in the answer).
    EXPECT_EQ(linhas.value(0), QStringLiteral("RODOVIARIA DE CUIABA"));
    // The selling unit's address, written as street, district, then city and state.
    EXPECT_EQ(linhas.value(1), QStringLiteral("AV. MARECHAL DEODORO, ALVORADA, CUIABA-MT"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("OFP - ORDEM DE FORNECIMENTO DE PASSAGEM")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("ASSENTO: 16")));
    // With no options dialog, the passengers' rights are left out even though SetUp turned the
    // config flag on.
    EXPECT_FALSE(linhas.contains(QStringLiteral("Direito dos Passageiros")));
}

TEST_F(DocumentosAcoes, TheServiceMapReport)
{
    TAgente agente;
    // The map is built for the service of the issued ticket, which is the service of every ticket
    // in the data.
    TPassagem *p = Passagem("K7Q2M9XA");
    ASSERT_NE(p, nullptr);
    docs->ActMapaExecute(p->Servico());
    ASSERT_EQ(agente.visualizacoes.size(), 1u);
    EXPECT_FALSE(agente.ocupadoNaVisualizacao);
    const QStringList linhas = LinhasDe(agente.visualizacoes.front());
    EXPECT_EQ(linhas.value(1), QStringLiteral("SERVIÇO: 1201"));
    EXPECT_EQ(linhas.value(2), QStringLiteral("LINHA: CUIABA - SAO PAULO     SENTIDO: IDA"));
    EXPECT_EQ(linhas.value(3), QStringLiteral("DATA: 20/12/2026"));
    // Three tickets of this service are sold: the electronic one, the paper one and the unissued
    // one.
    EXPECT_TRUE(linhas.contains(QStringLiteral("TOTAL VENDIDOS: 3")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("TOTAL RESERVADOS: 1")));
    // 44 seats less the three sold and the reserved one; the cancelled seat is free.
    EXPECT_TRUE(linhas.contains(QStringLiteral("TOTAL LIVRES: 40")));
    EXPECT_TRUE(Pediu(QStringLiteral("PassagemRest/mapa")));
    EXPECT_TRUE(Pediu(QStringLiteral("ServicoRest/assentoslivres")));
    EXPECT_TRUE(mensagens.empty());
}

TEST_F(DocumentosAcoes, AServiceWithNothingSoldGetsAWarningInsteadOfTheMap)
{
    // Fetched by id through the same client. The request log is cleared afterwards so the check
    // below sees only the action's requests.
    const tarsel::xdata::EntityResult<TServico> vazio = servicoRest->BuscarPorId(QUuid(QString::fromLatin1(kServicoVazio)));
    ASSERT_TRUE(vazio);
    s_session->server().clearRequests();
    TAgente agente;
    docs->ActMapaExecute(vazio.get());
    EXPECT_TRUE(agente.visualizacoes.empty());
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Este serviço não possui passagens vendidas/reservadas"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    // The free-seat query is never made, because the action stops at the warning.
    EXPECT_FALSE(Pediu(QStringLiteral("assentoslivres")));
    // No busy panel is left up after the warning.
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
}

TEST_F(DocumentosAcoes, ThePrintOfferAfterAnOperation)
{
    // Each case sets which actions are enabled and how the confirmation is answered. It also gives
    // the question expected, or null for none, and how often each action must fire.
    struct Caso {
        const char *caso;
        bool bilhete;
        bool ofp;
        TMessageReturn resposta;
        const char *pergunta;   // null: nothing asked
        int disparosBilhete;
        int disparosOfp;
    };
    // An enabled boarding-pass action takes precedence over the OFP. An Ok answer stands for
    // closing the question with Esc, which fires nothing.
    const Caso casos[] = {
        {"issued, Yes", true, false, TMessageReturn::msrYes, "Deseja imprimir o bilhete de embarque?", 1, 0},
        {"issued, No", true, false, TMessageReturn::msrNo, "Deseja imprimir o bilhete de embarque?", 0, 0},
        {"issued wins over the OFP", true, true, TMessageReturn::msrYes, "Deseja imprimir o bilhete de embarque?", 1, 0},
        {"not issued, Yes", false, true, TMessageReturn::msrYes, "Deseja emitir a OFP?", 0, 1},
        {"not issued, closed with Esc", false, true, TMessageReturn::msrOk, "Deseja emitir a OFP?", 0, 0},
        {"nothing to offer", false, false, TMessageReturn::msrYes, nullptr, 0, 0},
    };
    for (const Caso &c : casos) {
        mensagens.clear();
        // Must be set before OferecerImpressao, since the responder returns whatever `resposta`
        // holds when the question is raised.
        resposta = c.resposta;
        // Both actions are created inside the loop, so their connections and counters start fresh
        // in each case.
        QAction bilhete(QStringLiteral("Bilhete de Embarque"));
        QAction ofp(QStringLiteral("Emitir OFP"));
        // The enabled state is the only input that differs between actions. OferecerImpressao
        // decides what to offer from it.
        bilhete.setEnabled(c.bilhete);
        ofp.setEnabled(c.ofp);
        int disparosBilhete = 0;
        int disparosOfp = 0;
        // Counting `triggered` shows whether the offer fired the action after the answer, rather
        // than only asking.
        QObject::connect(&bilhete, &QAction::triggered, [&] { ++disparosBilhete; });
        QObject::connect(&ofp, &QAction::triggered, [&] { ++disparosOfp; });
        docs->OferecerImpressao(&bilhete, &ofp);
        // With nothing enabled, no question may be raised. Otherwise exactly one confirmation with
        // Yes and No buttons, focused on Yes, is expected.
        if (!c.pergunta) {
            EXPECT_TRUE(mensagens.empty()) << c.caso;
        } else {
            ASSERT_EQ(mensagens.size(), 1u) << c.caso;
            EXPECT_EQ(mensagens.front().Message, QString::fromUtf8(c.pergunta)) << c.caso;
            EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação")) << c.caso;
            EXPECT_EQ(mensagens.front().Type, TMessageType::mstConfirmation) << c.caso;
            EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusYes) << c.caso;
        }
        // Each case's label is streamed into its failures, so a failing row of the table can be
        // told apart.
        EXPECT_EQ(disparosBilhete, c.disparosBilhete) << c.caso;
        EXPECT_EQ(disparosOfp, c.disparosOfp) << c.caso;
    }
}

} // namespace
