// The codes of the printed documents read back: the BP-e auxiliary document and the
// boarding pass as PDF, rasterized by poppler and decoded by ZXing to the exact data.

#include "documentos_fixture.h"

#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "EntityReader.h"
#include "Kova.Reports.BilheteEmbarque.h"
#include "Kova.Reports.Dabpe.h"
#include "PrintQueue.h"
#include "ReportPdf.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace documentos;

namespace {

// The time zone and model registration are done once for the suite. dir gives each test its own
// temporary folder, removed when the test ends.
class DocumentosPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FixarFusoHorario();
        RegisterDomainModel();
    }

    // The codes found on the one page of `pdf`, as "FORMAT: text", sorted.
    QStringList Codigos(const QString &pdf)
    {
        // One list per page. value(0) gives an empty list when nothing decodes, so a failed decode
        // shows up in the comparison.
        const QList<QStringList> paginas = tarsel::report::testing::decodePdfPageCodes(pdf);
        EXPECT_EQ(paginas.size(), 1);
        return paginas.value(0);
    }

    // A file without image objects means the codes were drawn as vectors. It also returns false
    // when the file cannot be opened.
    bool SemImagens(const QString &pdf)
    {
        QFile f(pdf);
        return f.open(QIODevice::ReadOnly) && !f.readAll().contains("/Subtype /Image");
    }

    QTemporaryDir dir;
};

// The codes are read back only when the rasterizer is installed. Both cases expect the same two
// codes.
TEST_F(DocumentosPdf, DabpeCodesReadBackToTheBpeData)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    struct Caso {
        const char *caso;
        int tpAmb;
        bool direitos;
    };
    for (const Caso &c : {Caso{"production with rights", 1, true}, Caso{"homologation without rights", 2, false}}) {
        QJsonObject doc = BpeBase();
        Alterar(doc, {"infBPe", "ide", "tpAmb"}, c.tpAmb);
        // Reads the altered document the way the repository does; bpe must outlive the report that
        // points to it.
        const std::unique_ptr<TBpe> bpe = LerBpe(doc);
        TRptDabpe rpt;
        rpt.SetBpe(bpe.get());
        rpt.SetImprimeDireitos(c.direitos);
        // Called after the BP-e and rights flag are set and before the report is prepared.
        rpt.PrepararDadosDabpe();
        const QString pdf = dir.filePath(QStringLiteral("dabpe.pdf"));
        tarsel::report::writePdf(Preparar(rpt.Report()), pdf);
        EXPECT_TRUE(SemImagens(pdf)) << c.caso << ": the codes are drawn as vectors";
        EXPECT_EQ(Codigos(pdf), (QStringList{
                                    QStringLiteral("PDF417: K7Q2M9XA") + QLatin1String(kChave),
                                    QStringLiteral("QRCode: https://dfe-portal.svrs.rs.gov.br/bpe/qrCode?chBPe=%1&tpAmb=1")
                                        .arg(QLatin1String(kChave)),
                                }))
            << c.caso;
    }
}

TEST_F(DocumentosPdf, BoardingPassCodeReadsTheLocator)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // grafo owns the read entities; rep uses its root, so grafo must outlive the PDF writing.
    tarsel::entity::EntityGraph grafo =
        tarsel::entity::EntityReader().readObject<TBilheteEmbarque>(QJsonDocument(Documento()).toJson());
    TRepBilheteEmbarque rep(TRepBilheteEmbarque::TTipo::BilheteEmbarque);
    rep.SetDocumento(grafo.root());
    rep.SetImprimeDireitos(true);
    const QString pdf = dir.filePath(QStringLiteral("bilhete.pdf"));
    tarsel::report::writePdf(Preparar(rep.Report()), pdf);
    EXPECT_TRUE(SemImagens(pdf));
    // The boarding pass carries a single PDF417 code.
    EXPECT_EQ(Codigos(pdf), QStringList{QStringLiteral("PDF417: K7Q2M9XA")});
}

} // namespace
