// The delivery manifest on the page model and as PDF: the freight, route and coach in
// the title, the destination and parcel groups in the server's order with their
// totals, the recipient's letters, the plate mask, a freight without a coach, locators
// and dispatch numbers printed whole, each parcel's associations read once, parcels
// kept together across pages.

#include "encomendas_fixture.h"

#include <gtest/gtest.h>

#include "Domain.Model.Frete.h"
#include "Domain.Model.Rota.h"
#include "EntityReader.h"
#include "Kova.Reports.Romaneio.h"
#include "MemTableModel.h"
#include "Passagem.Domain.Model.Carro.h"
#include "ReportPdf.h"
#include "ReportTextLayout.h"
#include "TestToolkit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace encomendas;
using tarsel::report::PreparedPage;
using tarsel::report::PreparedReport;
using tarsel::report::TextRun;

namespace {

// A freight from SÃO PAULO to BELO HORIZONTE with its coach, and parcels built on the
// shared parcel's objects (which own everything).
class TAmostra {
public:
    // Builds a freight 4321 from SÃO PAULO to BELO HORIZONTE and coach 1050 on the shared parcel's
    // origin and destination, so every parcel below starts from the freight's origin city.
    TAmostra()
    {
        sp = p.origem;
        sp->SetId(QUuid::createUuid());
        bh = p.destino;
        bh->SetId(QUuid::createUuid());
        // A second destination with its own state, so a test can switch destination between
        // parcels and open a new group.
        rj = Cidade(QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"));
        // The title test expects this code and route back as "FRETE: 4321" and "ROTA: SÃO PAULO-SP
        // -> BELO HORIZONTE-MG".
        frete = p.Novo<TFrete>();
        frete->SetId(QUuid::createUuid());
        frete->SetCodigo(4321);
        frete->SetOrigem(CidadeRota(sp));
        frete->SetDestino(CidadeRota(bh));
        // The plate ABC1D23 prints through the mask as ABC-1D23, as the title test expects.
        carro = p.Novo<TCarro>();
        carro->SetCodigo(QStringLiteral("1050"));
        carro->SetPlaca(QStringLiteral("ABC1D23"));
    }

    // Makes a state holding only its UF and a city pointing to it; the manifest prints the pair as
    // name-UF, for example RIO DE JANEIRO-RJ.
    TCidade *Cidade(const QString &ANome, const QString &AUf)
    {
        auto *estado = p.Novo<TEstado>();
        estado->SetUf(AUf);
        auto *cidade = p.Novo<TCidade>();
        cidade->SetId(QUuid::createUuid());
        cidade->SetNome(ANome);
        cidade->SetEstado(estado);
        return cidade;
    }

    // Wraps a city as a route stop, the form the freight's origin and destination take.
    TCidadeRota *CidadeRota(TCidade *ACidade)
    {
        auto *c = p.Novo<TCidadeRota>();
        c->SetId(QUuid::createUuid());
        c->SetCidade(ACidade);
        return c;
    }

    // A parcel from SÃO PAULO to ADestino, fully paid (80 of 80). Its recipient is named after the
    // dispatch and takes code 27 by default, which prints as the letters BB.
    TEncomenda *Encomenda(qint64 ADespacho, TCidade *ADestino, int ACodigoDestinatario = 27)
    {
        auto *e = p.Novo<TEncomenda>();
        e->SetId(QUuid::createUuid());
        e->SetDespacho(ADespacho);
        e->SetOrigem(sp);
        e->SetDestino(ADestino);
        e->SetRemetente(p.remetente);
        e->SetDestinatario(p.Cliente(QStringLiteral("DESTINATÁRIO %1").arg(ADespacho), QString(), ACodigoDestinatario));
        e->SetValor(tarsel::Money::parse(u"80"));
        e->SetValorPago(tarsel::Money::parse(u"80"));
        e->SetSituacaoFinanceira(TSituacaoFinanceiraEncomenda::sfePaga);
        return e;
    }

    // Adds a volume in transit to AEncomenda; note 0 and empty notes are the defaults.
    TItemEncomenda *Volume(TEncomenda *AEncomenda, qint64 ALocalizador, const QString &ADescricao, int ANota = 0,
                           const QString &AObs = QString())
    {
        auto *v = p.Novo<TItemEncomenda>();
        v->SetId(QUuid::createUuid());
        v->SetEncomenda(AEncomenda);
        v->SetLocalizador(ALocalizador);
        v->SetDescricao(ADescricao);
        v->SetNumNota(ANota);
        v->SetObs(AObs);
        v->SetSituacao(TSituacaoItemEncomenda::sieEmTransito);
        // The order of these appends is the order the report receives the volumes, and the groups
        // follow it without sorting.
        itens << v;
        return v;
    }

    // Owns every object the sample creates, so the raw pointers below stay valid for the fixture's
    // life.
    TParcela p;
    TCidade *sp = nullptr, *bh = nullptr, *rj = nullptr;
    TFrete *frete = nullptr;
    TCarro *carro = nullptr;
    // The volumes handed to SetDados, in creation order.
    QList<TItemEncomenda *> itens;
};

// The texts of the named objects, in the order they were placed, trimmed.
QStringList Objetos(const PreparedReport &ARelatorio, const QSet<QString> &ANomes)
{
    // Walks pages in order and each page's runs in placement order, keeping only runs whose object
    // name is in ANomes; trimming removes padding, so "Letras: " with no value compares as
    // "Letras:".
    QStringList out;
    for (const PreparedPage &pagina : ARelatorio.pages)
        for (const TextRun *r : pagina.textRuns())
            if (ANomes.contains(r->object))
                out << r->text.trimmed();
    return out;
}

// Single-name form of the lookup above.
QStringList Objetos(const PreparedReport &ARelatorio, const QString &ANome)
{
    return Objetos(ARelatorio, QSet<QString>{ANome});
}

// Every text inside the printable area and none over another.
void ConfereDisposicao(const PreparedReport &ARelatorio)
{
    // The printable area is the A4 page in millimetres with 10 mm margins and 0.01 mm slack on
    // each side: 9.99 + 190.02 = 200.01 and 9.99 + 277.02 = 287.01.
    for (int p = 0; p < ARelatorio.pageCount(); ++p) {
        const std::vector<const TextRun *> runs = ARelatorio.pages[size_t(p)].textRuns();
        for (size_t i = 0; i < runs.size(); ++i) {
            const QRectF &a = runs[i]->rect;
            EXPECT_TRUE(QRectF(9.99, 9.99, 190.02, 277.02).contains(a)) << "page " << p + 1 << ": " << runs[i]->text.toStdString();
            // The measured width of the text in its font must fit its box within 0.05 mm, so no
            // text spills past the box it was laid out in.
            const double largura = tarsel::report::textWidthMm(runs[i]->text, runs[i]->font);
            EXPECT_LE(largura, a.width() + 0.05) << "page " << p + 1 << ": wider than its box " << runs[i]->text.toStdString();
            // Checks each pair once (j > i). An overlap counts only when both its width and its
            // height exceed 0.05 mm, so runs that just touch at an edge pass.
            for (size_t j = i + 1; j < runs.size(); ++j) {
                const QRectF comum = a.intersected(runs[j]->rect);
                EXPECT_FALSE(comum.width() > 0.05 && comum.height() > 0.05)
                    << "page " << p + 1 << ": " << runs[i]->text.toStdString() << " over " << runs[j]->text.toStdString();
            }
        }
    }
}

// Each test gets a fresh sample and a fresh report.
class Romaneio : public ::testing::Test {
protected:
    // Passes the freight, the given coach (null allowed) and the volumes, then prepares the
    // report's pages.
    PreparedReport Preparado(const TCarro *ACarro)
    {
        rep.SetDados(a.frete, ACarro, a.itens);
        return Preparar(rep.Report());
    }
    PreparedReport Preparado() { return Preparado(a.carro); }

    TAmostra a;
    TRepRomaneio rep;
};

TEST_F(Romaneio, TitleNamesTheFreightItsRouteAndCoach)
{
    a.Volume(a.Encomenda(101, a.bh), 1, QStringLiteral("CAIXA"));
    const PreparedReport r = Preparado();
    ASSERT_EQ(r.pageCount(), 1);
    // A4 in millimetres, portrait.
    EXPECT_DOUBLE_EQ(r.pages[0].size.width(), 210.0);
    EXPECT_DOUBLE_EQ(r.pages[0].size.height(), 297.0);
    const QStringList textos = r.pages[0].texts();
    EXPECT_TRUE(textos.contains(QStringLiteral("ROMANEIO DE ENTREGA"))) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("FRETE: 4321")));
    EXPECT_TRUE(textos.contains(QStringLiteral("ROTA: SÃO PAULO-SP -> BELO HORIZONTE-MG")));
    EXPECT_TRUE(textos.contains(QStringLiteral("CARRO: 1050 | PLACA: ABC-1D23")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Assinatura do Motorista")));
    // The signature line over its caption, right of the freight's lines.
    const TextRun *assinatura = r.pages[0].findText(QStringLiteral("Assinatura do Motorista"));
    const TextRun *carro = r.pages[0].findText(QStringLiteral("CARRO: "));
    ASSERT_TRUE(assinatura && carro);
    EXPECT_GT(assinatura->rect.left(), carro->rect.right());
    // Looks for a horizontal line item (both ends within 0.01 mm in y) within 1.5 mm of the
    // caption's top that spans at least the caption's width, that is, a line to sign on above the
    // caption.
    bool linha = false;
    for (const auto &item : r.pages[0].items)
        if (const auto *l = std::get_if<tarsel::report::LineItem>(&item))
            linha = linha || (std::abs(l->from.y() - l->to.y()) < 0.01 && std::abs(assinatura->rect.top() - l->from.y()) < 1.5
                              && l->from.x() <= assinatura->rect.left() + 0.01 && l->to.x() >= assinatura->rect.right() - 0.01);
    EXPECT_TRUE(linha) << "a line to sign on";
    EXPECT_TRUE(Linhas(r).contains(QStringLiteral("Página 1 de 1 Impresso em: 05/03/2025 às 09:30:00")));
}

TEST_F(Romaneio, PlateThroughItsMaskAndNoCoachPrintsEmpty)
{
    a.Volume(a.Encomenda(101, a.bh), 1, QStringLiteral("CAIXA"));
    struct Caso {
        const char *placa;
        const char *impressa;
    };
    // Plates longer than the mask lose their extra characters; shorter ones leave underscores
    // where characters are missing.
    const Caso casos[] = {
        {"ABC1D23", "ABC-1D23"},
        {"ABC1234", "ABC-1234"},
        {"AB12", "AB1-2___"},        // short: blanks where characters are missing
        {"ABCD12345", "ABC-D123"},   // long: the rest dropped
    };
    // The same report is fed again on every pass; each SetDados replaces the previous coach's
    // values before they are read.
    for (const Caso &c : casos) {
        a.carro->SetPlaca(QLatin1String(c.placa));
        const PreparedReport r = Preparado();
        EXPECT_EQ(rep.GetValue(QStringLiteral("PlacaCarro")).toString(), QLatin1String(c.impressa)) << c.placa;
        EXPECT_EQ(Objetos(r, QStringLiteral("Carro")), QStringList{QStringLiteral("CARRO: 1050 | PLACA: ") + QLatin1String(c.impressa)});
    }
    EXPECT_EQ(rep.GetValue(QStringLiteral("CodigoCarro")).toString(), QStringLiteral("1050"));
    // A name the report does not know gives an invalid value, not an empty string.
    EXPECT_FALSE(rep.GetValue(QStringLiteral("Outra")).isValid());

    // No coach: both empty, and the manifest still prints.
    const PreparedReport r = Preparado(nullptr);
    // Without a coach the value still exists and is only empty, so the title line keeps its
    // labels.
    EXPECT_TRUE(rep.GetValue(QStringLiteral("CodigoCarro")).isValid());
    EXPECT_EQ(rep.GetValue(QStringLiteral("CodigoCarro")).toString(), QString());
    EXPECT_EQ(rep.GetValue(QStringLiteral("PlacaCarro")).toString(), QString());
    EXPECT_EQ(Objetos(r, QStringLiteral("Carro")), QStringList{QStringLiteral("CARRO:  | PLACA:")});
    // The freight total counts volumes, not coaches, so it is unchanged without a coach.
    EXPECT_EQ(Objetos(r, QStringLiteral("VolumesFrete")), QStringList{QStringLiteral("Total de Volumes do Frete: 1")});
}

TEST_F(Romaneio, GroupsFollowTheServersOrderWithTheirTotals)
{
    // Destinations BH, RJ, BH: three destination groups, never merged or sorted.
    TEncomenda *e1 = a.Encomenda(103, a.bh);
    TEncomenda *e2 = a.Encomenda(101, a.rj);
    TEncomenda *e3 = a.Encomenda(102, a.bh);
    a.Volume(e1, 30, QStringLiteral("UM"));
    a.Volume(e1, 20, QStringLiteral("DOIS"));
    a.Volume(e2, 10, QStringLiteral("TRES"));
    a.Volume(e3, 5, QStringLiteral("QUATRO"));
    a.Volume(e3, 4, QStringLiteral("CINCO"));
    a.Volume(e3, 3, QStringLiteral("SEIS"));
    const PreparedReport r = Preparado();

    // The table holds one row per volume, in the order the volumes were given.
    ASSERT_EQ(rep.MtbRomaneio()->rowCount(), 6);
    QList<qint64> ordem;
    for (int i = 0; i < 6; ++i)
        ordem << rep.MtbRomaneio()->value(i, u"Localizador").toLongLong();
    EXPECT_EQ(ordem, (QList<qint64>{30, 20, 10, 5, 4, 3}));

    // Each destination run gets its own header and total: the first BH group totals 2 and the
    // second 3, never 5, since the RJ parcel between them breaks the run. The freight total adds
    // all six.
    EXPECT_EQ(Objetos(r, {QStringLiteral("Destino"), QStringLiteral("Despacho"), QStringLiteral("Localizador"),
                          QStringLiteral("VolumesDespacho"), QStringLiteral("VolumesDestino"), QStringLiteral("VolumesFrete")}),
              (QStringList{
                  QStringLiteral("BELO HORIZONTE-MG"),
                  QStringLiteral("Despacho: 103"), QStringLiteral("30"), QStringLiteral("20"),
                  QStringLiteral("Total de Volumes Despacho 103: 2"),
                  QStringLiteral("Total de Volumes BELO HORIZONTE-MG: 2"),
                  QStringLiteral("RIO DE JANEIRO-RJ"),
                  QStringLiteral("Despacho: 101"), QStringLiteral("10"),
                  QStringLiteral("Total de Volumes Despacho 101: 1"),
                  QStringLiteral("Total de Volumes RIO DE JANEIRO-RJ: 1"),
                  QStringLiteral("BELO HORIZONTE-MG"),
                  QStringLiteral("Despacho: 102"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                  QStringLiteral("Total de Volumes Despacho 102: 3"),
                  QStringLiteral("Total de Volumes BELO HORIZONTE-MG: 3"),
                  QStringLiteral("Total de Volumes do Frete: 6"),
              }));

    // The parcel's lines, the column heads and a volume's row.
    const QStringList linhas = Linhas(r);
    EXPECT_TRUE(linhas.contains(QStringLiteral("Destino: BELO HORIZONTE-MG"))) << linhas.join('|').toStdString();
    // Letters BB come from the default recipient code 27.
    EXPECT_TRUE(linhas.contains(QStringLiteral("Despacho: 103 Letras: BB")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Origem: SÃO PAULO-SP Destino: RIO DE JANEIRO-RJ")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Valor Total: R$ 80,00 Valor Pago: R$ 80,00 Situação Financeira: PAGA")));
    // The column heads repeat once for each of the three parcels.
    EXPECT_EQ(linhas.count(QStringLiteral("Localizador Descrição N.º Nota Fiscal Observações")), 3);
    ConfereDisposicao(r);
}

// Valor Total is value plus additional minus discount: 1234.50 + 10.00 − 4.50 = 1240.00, printed
// as R$ 1.240,00 with a dot for thousands and a comma for decimals.
TEST_F(Romaneio, MoneyAndFinancialSituationOfEachParcel)
{
    TEncomenda *e = a.Encomenda(101, a.bh);
    e->SetValor(tarsel::Money::parse(u"1234.5"));
    e->SetValorAdicional(tarsel::Money::parse(u"10"));
    e->SetValorDesconto(tarsel::Money::parse(u"4.5"));
    e->SetValorPago(tarsel::Money::parse(u"1000"));
    e->SetSituacaoFinanceira(TSituacaoFinanceiraEncomenda::sfePagaParcial);
    a.Volume(e, 1, QStringLiteral("CAIXA"));
    const PreparedReport r = Preparado();
    EXPECT_EQ(Objetos(r, {QStringLiteral("ValorTotal"), QStringLiteral("ValorPago"), QStringLiteral("SituacaoFinanceira")}),
              (QStringList{QStringLiteral("Valor Total: R$ 1.240,00"), QStringLiteral("Valor Pago: R$ 1.000,00"),
                           QStringLiteral("Situação Financeira: ") + e->DescricaoSituacaoFinanceira()}));
}

TEST_F(Romaneio, RecipientCodeInLetters)
{
    struct Caso {
        int codigo;
        const char *letras;
    };
    // Traced from the cases, the code is written in base 26 with A as zero and the lowest digit
    // first: 26 = 0 + 1·26 gives AB, 27 = 1 + 1·26 gives BB, 676 = 0 + 0·26 + 1·676 gives AAB.
    for (const Caso &c : {Caso{0, "A"}, Caso{25, "Z"}, Caso{26, "AB"}, Caso{27, "BB"}, Caso{26 * 26, "AAB"}})
        a.Volume(a.Encomenda(100 + c.codigo, a.bh, c.codigo), c.codigo + 1, QStringLiteral("VOLUME"));
    // A parcel without a recipient has no letters.
    TEncomenda *sem = a.Encomenda(999, a.bh);
    // With no recipient the letters column holds an empty string, and the printed label stands
    // alone.
    sem->SetDestinatario(nullptr);
    a.Volume(sem, 999, QStringLiteral("SEM DESTINATÁRIO"));
    const PreparedReport r = Preparado();
    QStringList tabela;
    for (int i = 0; i < rep.MtbRomaneio()->rowCount(); ++i)
        tabela << rep.MtbRomaneio()->value(i, u"LetrasDestinatario").toString();
    EXPECT_EQ(tabela, (QStringList{QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("AB"), QStringLiteral("BB"),
                                   QStringLiteral("AAB"), QString()}));
    EXPECT_EQ(Objetos(r, QStringLiteral("Letras")),
              (QStringList{QStringLiteral("Letras: A"), QStringLiteral("Letras: Z"), QStringLiteral("Letras: AB"),
                           QStringLiteral("Letras: BB"), QStringLiteral("Letras: AAB"), QStringLiteral("Letras:")}));
}

TEST_F(Romaneio, LocatorsAndDispatchAbove2To53PrintWhole)
{
    // One more than 2^53, the first integer a double cannot hold; passing it through a double
    // would print 9007199254740992.
    const qint64 despacho = Q_INT64_C(9007199254740993);
    TEncomenda *e = a.Encomenda(despacho, a.bh);
    // The fixture's locators, with notes 1000 and 1001 and one note field filled, so a whole row
    // of the table can be checked.
    a.Volume(e, kLocalizador1, QStringLiteral("CAIXA DE DOCUMENTOS"), 1000);
    a.Volume(e, kLocalizador2, QStringLiteral("MOTOR ELÉTRICO"), 1001, QStringLiteral("FRÁGIL"));
    const PreparedReport r = Preparado();
    EXPECT_EQ(rep.MtbRomaneio()->value(0, u"Localizador").toLongLong(), kLocalizador1);
    EXPECT_EQ(rep.MtbRomaneio()->value(1, u"Localizador").toLongLong(), kLocalizador2);
    EXPECT_EQ(rep.MtbRomaneio()->value(0, u"Encomenda.Despacho").toLongLong(), despacho);
    const QStringList linhas = Linhas(r);
    EXPECT_TRUE(linhas.contains(QString::number(kLocalizador1) + QStringLiteral(" CAIXA DE DOCUMENTOS 1000")))
        << linhas.join('|').toStdString();
    EXPECT_TRUE(linhas.contains(QString::number(kLocalizador2) + QStringLiteral(" MOTOR ELÉTRICO 1001 FRÁGIL")));
    EXPECT_EQ(Objetos(r, {QStringLiteral("Despacho"), QStringLiteral("VolumesDespacho")}),
              (QStringList{QStringLiteral("Despacho: 9007199254740993"), QStringLiteral("Total de Volumes Despacho 9007199254740993: 2")}));
    ConfereDisposicao(r);
}

// A note too long for its column must wrap into several runs, and the row must grow so the next
// volume does not overlap it.
TEST_F(Romaneio, LongNotesWrapAndTheRowGrows)
{
    TEncomenda *e = a.Encomenda(101, a.bh);
    a.Volume(e, 1, QStringLiteral("GELADEIRA"), 0,
             QStringLiteral("ENTREGAR SOMENTE AO DESTINATÁRIO, COM DOCUMENTO, NO PERÍODO DA MANHÃ; VOLUME PESADO"));
    a.Volume(e, 2, QStringLiteral("FOGÃO"));
    const PreparedReport r = Preparado();
    const QStringList obs = Objetos(r, QStringLiteral("Obs"));
    ASSERT_GE(obs.size(), 2) << "the notes wrap";
    // Joining the pieces with single spaces gives back the whole note, so the wrap breaks only at
    // spaces and drops no text.
    EXPECT_EQ(obs.join(QLatin1Char(' ')),
              QStringLiteral("ENTREGAR SOMENTE AO DESTINATÁRIO, COM DOCUMENTO, NO PERÍODO DA MANHÃ; VOLUME PESADO"));
    ConfereDisposicao(r);
}

// Answers the proxies of a parcel and counts each load.
class TCarregador final : public tarsel::IEntityLoader {
public:
    // Answers keyed by relative URL; an unknown URL yields an empty byte array.
    QHash<QString, QByteArray> respostas;
    // How many times each URL was requested.
    QHash<QString, int> chamadas;
    QByteArray LoadRelative(const QString &AUrl) override
    {
        // Counted before answering, so requests for unanswered URLs are counted too.
        ++chamadas[AUrl];
        return respostas.value(AUrl);
    }
};

// Three volumes reach the same parcel through three separate copies, yet each of the parcel's
// associations must be requested once. The report must also keep what it read after the objects
// are destroyed.
TEST(RomaneioLeitura, EachParcelsAssociationsAreReadOncePerParcelAndNotKept)
{
    RegisterDomainModel();
    const QString id = QStringLiteral("E0000000-0000-4000-8000-000000000001");
    // One parcel body, reused both inline and as the proxy's answer; its recipient, origin and
    // destination arrive only as proxies to be loaded.
    const QString parcela = QStringLiteral(R"("Id": "%1", "Despacho": 101, "Destinatario@xdata.proxy": "Encomenda(%1)/Destinatario",
        "Origem@xdata.proxy": "Encomenda(%1)/Origem", "Destino@xdata.proxy": "Encomenda(%1)/Destino")").arg(id);
    auto carregador = std::make_shared<TCarregador>();
    carregador->respostas.insert(QStringLiteral("Encomenda(%1)/Destinatario").arg(id),
                                 R"({"$id": 1, "Id": "C0000000-0000-4000-8000-000000000001",
                                     "Pessoa": {"$id": 2, "Nome": "MARIA SOUZA", "Codigo": 27}})");
    carregador->respostas.insert(QStringLiteral("Encomenda(%1)/Origem").arg(id),
                                 R"({"$id": 1, "Id": "A0000000-0000-4000-8000-000000000001", "Nome": "SÃO PAULO",
                                     "Estado": {"$id": 2, "Uf": "SP"}})");
    carregador->respostas.insert(QStringLiteral("Encomenda(%1)/Destino").arg(id),
                                 R"({"$id": 1, "Id": "A0000000-0000-4000-8000-000000000002", "Nome": "BELO HORIZONTE",
                                     "Estado": {"$id": 2, "Uf": "MG"}})");
    // The third volume's parcel comes through its own proxy: one more copy of the parcel.
    const QString proxyEncomenda = QStringLiteral("ItemEncomenda(3)/Encomenda");
    // The proxy's answer is a full object with its own $id, wrapping the same parcel body.
    carregador->respostas.insert(proxyEncomenda, QStringLiteral("{\"$id\": 1, %1}").arg(parcela).toUtf8());
    // The first two volumes embed the parcel inline, each as its own object; the third refers to
    // it through the proxy. The first locator is above 2^53, so it must also survive the JSON read
    // whole.
    const QByteArray json = QStringLiteral(R"({"value": [
        {"$id": 1, "Id": "10000000-0000-4000-8000-000000000001", "Localizador": 1234567890123456789, "Descricao": "UM",
         "Encomenda": {"$id": 2, %1}},
        {"$id": 3, "Id": "10000000-0000-4000-8000-000000000002", "Localizador": 2, "Descricao": "DOIS",
         "Encomenda": {"$id": 4, %1}},
        {"$id": 5, "Id": "10000000-0000-4000-8000-000000000003", "Localizador": 3, "Descricao": "TRES",
         "Encomenda@xdata.proxy": "%2"}]})").arg(parcela, proxyEncomenda).toUtf8();

    // Declared outside the block so it outlives the graph and the objects it owns.
    TRepRomaneio rep;
    {
        tarsel::entity::ReadOptions opcoes;
        opcoes.loader = carregador;
        // The loader is handed over so the reader can resolve proxies through it.
        tarsel::entity::EntityGraph grafo = tarsel::entity::EntityReader(opcoes).readList<TItemEncomenda>(json);
        const QList<TItemEncomenda *> itens = grafo.rootsAs<TItemEncomenda>();
        ASSERT_EQ(itens.size(), 3);
        ASSERT_NE(itens[0]->Encomenda(), itens[1]->Encomenda()) << "each volume carries its own copy";
        // No freight and no coach: only the volumes are given.
        rep.SetDados(nullptr, nullptr, itens);
    }
    // The volume's own association loads for its volume; the parcel's, once for the parcel.
    EXPECT_EQ(carregador->chamadas.value(proxyEncomenda), 1);
    for (const char *assoc : {"Destinatario", "Origem", "Destino"})
        EXPECT_EQ(carregador->chamadas.value(QStringLiteral("Encomenda(%1)/%2").arg(id, QLatin1String(assoc))), 1) << assoc;
    // The three association URLs plus the parcel proxy; no other request was made.
    EXPECT_EQ(carregador->chamadas.size(), 4);

    // The objects are gone: the manifest prints from what it read.
    const PreparedReport r = Preparar(rep.Report());
    EXPECT_EQ(Objetos(r, {QStringLiteral("Destino"), QStringLiteral("Despacho"), QStringLiteral("Letras"),
                          QStringLiteral("Localizador"), QStringLiteral("VolumesDespacho"), QStringLiteral("VolumesDestino")}),
              (QStringList{QStringLiteral("BELO HORIZONTE-MG"), QStringLiteral("Despacho: 101"), QStringLiteral("Letras: BB"),
                           QStringLiteral("1234567890123456789"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("Total de Volumes Despacho 101: 3"), QStringLiteral("Total de Volumes BELO HORIZONTE-MG: 3")}));
    EXPECT_EQ(Objetos(r, QStringLiteral("Origem")), QStringList{QStringLiteral("Origem: SÃO PAULO-SP")});
    // Without a freight the title still prints.
    EXPECT_EQ(Objetos(r, {QStringLiteral("Frete"), QStringLiteral("Rota")}),
              (QStringList{QStringLiteral("FRETE:"), QStringLiteral("ROTA: - -> -")}));
}

// Runs a command-line program found on PATH, waits up to 60 seconds and returns its standard
// output as UTF-8.
QString Poppler(const QString &APrograma, const QStringList &AArgumentos)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(APrograma), AArgumentos);
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(Romaneio, ParcelsKeptTogetherOnePerPageInThePdf)
{
    // Thirty volumes make a parcel taller than half a page: each moves whole to a page
    // of its own rather than split.
    TEncomenda *encomendas[] = {a.Encomenda(201, a.bh), a.Encomenda(202, a.bh), a.Encomenda(203, a.rj)};
    // Pre-increment, so locators run 250000000001 to 250000000090; the last is looked for in the
    // extracted text.
    qint64 localizador = 250000000000;
    for (TEncomenda *e : encomendas)
        for (int v = 0; v < 30; ++v)
            a.Volume(e, ++localizador, QStringLiteral("VOLUME %1").arg(v + 1), 5000 + v);
    const PreparedReport r = Preparado();
    // One page per parcel: none fits beside another, and none is split.
    ASSERT_EQ(r.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const PreparedPage &pagina = r.pages[size_t(p)];
        // Parcels 201, 202 and 203 land on pages 1, 2 and 3 in turn.
        const qint64 despacho = 201 + p;
        EXPECT_NE(pagina.findText(QStringLiteral("Despacho: %1").arg(despacho)), nullptr);
        EXPECT_NE(pagina.findText(QStringLiteral("Total de Volumes Despacho %1: 30").arg(despacho)), nullptr);
        EXPECT_NE(pagina.findText(QStringLiteral("Página %1 de 3").arg(p + 1)), nullptr);
        EXPECT_EQ(pagina.findText(QStringLiteral("ROMANEIO DE ENTREGA")) != nullptr, p == 0) << "the title once";
    }
    // The two BH parcels follow each other and form one group, so its total of 60 closes on page 2
    // after the second parcel.
    EXPECT_NE(r.pages[1].findText(QStringLiteral("Total de Volumes BELO HORIZONTE-MG: 60")), nullptr);
    EXPECT_NE(r.pages[2].findText(QStringLiteral("Total de Volumes RIO DE JANEIRO-RJ: 30")), nullptr);
    // The freight total follows the last group, on the last page.
    EXPECT_NE(r.pages[2].findText(QStringLiteral("Total de Volumes do Frete: 90")), nullptr);
    ConfereDisposicao(r);

    // The PDF built in memory is checked without any external tool.
    const QByteArray pdf = tarsel::report::pdfDocument(r);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 2000);
    // The checks after this point need poppler's tools; without them the test stops here as
    // skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("romaneio.pdf"));
    tarsel::report::writePdf(r, arquivo);
    const QString info = Poppler(QStringLiteral("pdfinfo"), {arquivo});
    // pdfinfo reports the page count on a line "Pages: N"; the multiline anchor matches that line
    // wherever it appears in the output.
    EXPECT_EQ(QRegularExpression(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption).match(info).captured(1),
              QStringLiteral("3"))
        << info.toStdString();
    // -layout keeps the page layout in the text, and "-" sends the text to standard output.
    const QString texto = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    EXPECT_TRUE(texto.contains(QStringLiteral("ROMANEIO DE ENTREGA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("250000000090")));
}

// The sample for review, two destinations and three parcels, as a picture of its PDF
// where TARSEL_SCREENSHOT_DIR points (docs/screenshots in the repository).
TEST_F(Romaneio, PictureOfASample)
{
    // Recipient codes 27, 1203 and 88 give the sample three different sets of letters.
    TEncomenda *e1 = a.Encomenda(25000101, a.bh, 27);
    TEncomenda *e2 = a.Encomenda(25000102, a.rj, 1203);
    TEncomenda *e3 = a.Encomenda(25000103, a.bh, 88);
    e2->SetValor(tarsel::Money::parse(u"152.9"));
    e2->SetValorPago(tarsel::Money::parse(u"50"));
    e2->SetSituacaoFinanceira(TSituacaoFinanceiraEncomenda::sfePagaParcial);
    // An empty amount paid, with the parcel still to be paid.
    e3->SetValorPago(tarsel::Money());
    e3->SetSituacaoFinanceira(TSituacaoFinanceiraEncomenda::sfeAPagar);
    a.Volume(e1, kLocalizador1, QStringLiteral("CAIXA DE DOCUMENTOS"), 1000);
    a.Volume(e1, kLocalizador2, QStringLiteral("MOTOR ELÉTRICO"), 1001, QStringLiteral("FRÁGIL - ESTE LADO PARA CIMA"));
    a.Volume(e2, 250000000103, QStringLiteral("ENVELOPE"), 0);
    a.Volume(e2, 250000000104, QStringLiteral("CAIXA PEQUENA"), 2044,
             QStringLiteral("ENTREGAR SOMENTE AO DESTINATÁRIO, COM DOCUMENTO DE IDENTIDADE, NO PERÍODO DA MANHÃ"));
    a.Volume(e3, 250000000105, QStringLiteral("BICICLETA INFANTIL DESMONTADA EM CAIXA DE PAPELÃO REFORÇADA"), 3100);
    const PreparedReport r = Preparado();
    // Everything fits on a single page, so the picture shows the whole sample.
    ASSERT_EQ(r.pageCount(), 1);
    ConfereDisposicao(r);

    const QString pasta = ReviewScreenshotFolder();
    if (pasta.isEmpty())
        GTEST_SKIP() << "TARSEL_SCREENSHOT_DIR not set";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("romaneio-entrega.pdf"));
    tarsel::report::writePdf(r, pdf);
    const QString png = QDir(pasta).filePath(QStringLiteral("romaneio-entrega"));
    // Removing an earlier picture first means the existence check below proves this run wrote a
    // new one.
    QFile::remove(png + QStringLiteral(".png"));
    // -singlefile renders only the first page and adds .png to the given root; -r sets the
    // resolution to 80 dpi.
    Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                         QStringLiteral("-singlefile"), pdf, png});
    EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
}

} // namespace
