// The labels as PDF, rasterized by poppler and read back by ZXing: on every label the
// QR code and the Code 93 bar code give the volume's locator, whole.

#include "encomendas_fixture.h"

#include <gtest/gtest.h>

#include "Kova.Reports.Encomendas.h"
#include "PrintQueue.h"
#include "ReportPdf.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace encomendas;

namespace {

class EtiquetasPdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TParcela parcela;
};

TEST_F(EtiquetasPdf, BothCodesOfEveryLabelReadBackToItsLocator)
{
    // The codes are read back from images rasterized by pdftoppm, so the test skips when the tool
    // is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString l1 = QString::number(kLocalizador1), l2 = QString::number(kLocalizador2);
    // The lambda gives the two code strings of one locator, in the same form the decoder reports
    // them.
    auto codigos = [](const QString &ALoc) {
        return QStringList{QStringLiteral("Code93: ") + ALoc, QStringLiteral("QRCode: ") + ALoc};
    };
    struct Caso {
        const char *caso;
        TRepEtiquetaEncomenda::TTipo tipo;
        QList<QStringList> esperado;
    };
    // The expected list has one entry per PDF page: two pages for thermal, one sheet holding both
    // labels for laser.
    const Caso casos[] = {
        {"thermal, a page per label", TRepEtiquetaEncomenda::TTipo::Termica, {codigos(l1), codigos(l2)}},
        {"laser, both on one sheet", TRepEtiquetaEncomenda::TTipo::Laser, {(codigos(l1) + codigos(l2))}},
    };
    for (const Caso &c : casos) {
        tarsel::report::MapListDataSource fonte(KovaReports::DadosEtiquetas(parcela.itens, QString()));
        TRepEtiquetaEncomenda rep(c.tipo, &fonte);
        const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
        tarsel::report::writePdf(Preparar(rep.Report()), pdf);
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The PDF must contain no embedded image, because the codes are drawn as vectors.
        EXPECT_FALSE(f.readAll().contains("/Subtype /Image")) << c.caso << ": the codes are vectors";
        QList<QStringList> esperado = c.esperado;
        // Each page's expected codes are sorted, so the order in which codes are found on a page
        // does not matter for the comparison.
        for (QStringList &e : esperado)
            e.sort();
        EXPECT_EQ(tarsel::report::testing::decodePdfPageCodes(pdf), esperado) << c.caso;
    }
}

} // namespace
