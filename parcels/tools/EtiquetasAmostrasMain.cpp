// Writes the parcel documents of a sample parcel as PDF for review:
//   etiquetas_amostras <folder>
// etiquetas-termica.pdf, etiquetas-laser.pdf, termo-entrega.pdf (with the sender's
// declaration of the company that asks for it) and termo-recebimento.pdf.

#include "encomendas_fixture.h"

#include "Kova.Reports.Encomendas.h"
#include "ReportPdf.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

// The folder is required, and a missing argument prints the usage and exits with 2. The folder is
// not created, so it must already exist.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: etiquetas_amostras <pasta>\n");
        return 2;
    }
    const QDir pasta(QString::fromLocal8Bit(argv[1]));
    encomendas::TParcela parcela;
    // Two items of the sample parcel: each label document gets one label per item.
    parcela.Item(250000000103, QStringLiteral("ENVELOPE"), 1002);
    parcela.Item(250000000104, QStringLiteral("CAIXA PEQUENA"), 1003);
    const QString contato = QStringLiteral("Fone: (11) 3333-2512 / (11) 99999-0000 | E-mail: tiete@tarsel.com.br");
    for (auto tipo : {TRepEtiquetaEncomenda::TTipo::Termica, TRepEtiquetaEncomenda::TTipo::Laser}) {
        // A fresh data source is built for each label type from the same items and contact text.
        tarsel::report::MapListDataSource fonte(KovaReports::DadosEtiquetas(parcela.itens, contato));
        TRepEtiquetaEncomenda rep(tipo, &fonte);
        tarsel::report::writePdf(encomendas::Preparar(rep.Report()),
                                 pasta.filePath(tipo == TRepEtiquetaEncomenda::TTipo::Termica ? QStringLiteral("etiquetas-termica.pdf")
                                                                                              : QStringLiteral("etiquetas-laser.pdf")));
    }
    // The company's fantasy name is set only after the labels are written, so only the two terms
    // carry it.
    parcela.empresa->SetNomeFantasia(QStringLiteral("PELMAROSA"));
    for (auto tipo : {TRepTermoEncomenda::TTipo::Entrega, TRepTermoEncomenda::TTipo::Recebimento}) {
        TRepTermoEncomenda rep(tipo);
        rep.SetDados(parcela.encomenda, parcela.itens, QStringLiteral("SÃO PAULO"));
        // The file name follows the term type: Entrega writes termo-entrega.pdf, Recebimento
        // writes termo-recebimento.pdf.
        tarsel::report::writePdf(encomendas::Preparar(rep.Report()),
                                 pasta.filePath(tipo == TRepTermoEncomenda::TTipo::Entrega ? QStringLiteral("termo-entrega.pdf")
                                                                                           : QStringLiteral("termo-recebimento.pdf")));
    }
    return 0;
}
