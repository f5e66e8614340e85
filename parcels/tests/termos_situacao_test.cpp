// The parcel's financial situation on both terms, as the term module previews them and
// as the A4 queue prints them: "PAGA", "PAGA PARC." or "À PAGAR" after
// "SITUAÇÃO PAGAMENTO: ", whichever the server keeps for the parcel.

#include "encomendas_fixture.h"

#include <gtest/gtest.h>

#include "Modules.Kova.TermosEncomenda.h"
#include "PrintQueue.h"
#include "ReportPreview.h"
#include "WindowTest.h"

#include <QRegularExpression>
#include <QTimer>

using namespace encomendas;
using tarsel::report::PreparedReport;

namespace {

struct Situacao {
    TSituacaoFinanceiraEncomenda valor;
    const char *texto;
};
const Situacao kSituacoes[] = {
    {TSituacaoFinanceiraEncomenda::sfePaga, "PAGA"},
    {TSituacaoFinanceiraEncomenda::sfePagaParcial, "PAGA PARC."},
    {TSituacaoFinanceiraEncomenda::sfeAPagar, "À PAGAR"},
};

struct Termo {
    const char *nome;
    void (TDadosTermosEncomenda::*imprimir)(TEncomenda *, const QList<TItemEncomenda *> &);
};
const Termo kTermos[] = {
    {"delivery term", &TDadosTermosEncomenda::ImprimirTermoEntrega},
    {"receipt term", &TDadosTermosEncomenda::ImprimirTermoRecebimento},
};

// The texts of the named object on every page of the report.
QStringList Textos(const PreparedReport &ARelatorio, const QString &AObjeto)
{
    QStringList out;
    for (const auto &pagina : ARelatorio.pages)
        for (const auto *r : pagina.textRuns())
            if (r->object == AObjeto)
                out << r->text;
    return out;
}

class TermosSituacao : public WindowTest {
protected:
    // Runs the term and answers the document its preview showed (the preview closed).
    std::optional<PreparedReport> Visualizar(const Termo &ATermo)
    {
        std::optional<PreparedReport> visto;
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            auto *p = qobject_cast<tarsel::report::ReportPreview *>(QApplication::activeModalWidget());
            if (!p || !p->isVisible())
                return;
            visto = p->report();
            p->close();
        });
        vigia.start();
        TDadosTermosEncomenda termos;
        (termos.*ATermo.imprimir)(parcela.encomenda, parcela.itens);
        return visto;
    }

    TParcela parcela;
};

TEST_F(TermosSituacao, BothTermsPreviewTheParcelsFinancialSituation)
{
    for (const Situacao &s : kSituacoes) {
        parcela.encomenda->SetSituacaoFinanceira(s.valor);
        for (const Termo &t : kTermos) {
            SCOPED_TRACE(std::string(t.nome) + " " + s.texto);
            const auto doc = Visualizar(t);
            ASSERT_TRUE(doc.has_value()) << "no preview opened";
            EXPECT_EQ(Textos(*doc, QStringLiteral("SituacaoPagamento")),
                      QStringList{QStringLiteral("SITUAÇÃO PAGAMENTO: ") + QString::fromUtf8(s.texto)});
        }
    }
    EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('|')).toStdString();
}

// Printed from the preview on the A4 queue: the situation reads back from both copies.
TEST_F(TermosSituacao, ThePrintedTermsCarryTheSituationOnBothCopies)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    int termo = 0;
    for (const Situacao &s : kSituacoes) {
        // Each situation on one of the terms, in turn.
        const Termo &t = kTermos[termo++ % 2];
        SCOPED_TRACE(std::string(t.nome) + " " + s.texto);
        parcela.encomenda->SetSituacaoFinanceira(s.valor);
        tarsel::report::testing::PrintCapture captura;
        {
            tarsel::report::testing::PreviewPrintAgent agente(filas.printerA4);
            TDadosTermosEncomenda termos;
            (termos.*t.imprimir)(parcela.encomenda, parcela.itens);
            ASSERT_EQ(agente.printed.size(), 1u);
        }
        const auto job = captura.job(filas.printerA4);
        ASSERT_TRUE(job.ok()) << job.error.toStdString();
        // The situation ends its line: "PAGA" is not the start of "PAGA PARC.".
        const QRegularExpression linha(QStringLiteral("SITUAÇÃO PAGAMENTO: ") + QRegularExpression::escape(QString::fromUtf8(s.texto))
                                       + QStringLiteral("[ \\t]*(\\n|$)"));
        EXPECT_EQ(job.text.count(linha), 2) << job.text.toStdString();
        EXPECT_EQ(job.text.count(QStringLiteral("SITUAÇÃO PAGAMENTO: ")), 2);
    }
}

} // namespace
