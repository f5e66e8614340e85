// The labels as PDF, rasterized by poppler and read back by ZXing: on every label the
// QR code and the Code 93 bar code give the volume's locator, whole.

#include "encomendas_fixture.h"

#include <gtest/gtest.h>

#include "Kova.Reports.Encomendas.h"
#include "PrintQueue.h"
#include "ReportPdf.h"

#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace encomendas;

namespace {

class EtiquetasPdf : public ::testing::Test {
protected:
    // Per page, the codes found as "FORMAT: text", sorted.
    QList<QStringList> Codigos(const QString &pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("pagina"))});
        EXPECT_TRUE(p.waitForFinished(60000));
        QList<QStringList> paginas;
        for (const QString &png : QDir(dir.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name)) {
            const QImage cinza = QImage(dir.filePath(png)).convertToFormat(QImage::Format_Grayscale8);
            ZXing::ImageView view(cinza.constBits(), cinza.width(), cinza.height(), ZXing::ImageFormat::Lum,
                                  int(cinza.bytesPerLine()));
            ZXing::DecodeHints hints;
            hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code93);
            QStringList out;
            for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints))
                out << QString::fromUtf8(ZXing::ToString(r.format())) + QStringLiteral(": ") + tarsel::report::testing::decodedText(r.text());
            out.sort();
            paginas << out;
            QFile::remove(dir.filePath(png));
        }
        return paginas;
    }

    QTemporaryDir dir;
    TParcela parcela;
};

TEST_F(EtiquetasPdf, BothCodesOfEveryLabelReadBackToItsLocator)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString l1 = QString::number(kLocalizador1), l2 = QString::number(kLocalizador2);
    auto codigos = [](const QString &ALoc) {
        return QStringList{QStringLiteral("Code93: ") + ALoc, QStringLiteral("QRCode: ") + ALoc};
    };
    struct Caso {
        const char *caso;
        TRepEtiquetaEncomenda::TTipo tipo;
        QList<QStringList> esperado;
    };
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
        EXPECT_FALSE(f.readAll().contains("/Subtype /Image")) << c.caso << ": the codes are vectors";
        QList<QStringList> esperado = c.esperado;
        for (QStringList &e : esperado)
            e.sort();
        EXPECT_EQ(Codigos(pdf), esperado) << c.caso;
    }
}

} // namespace
