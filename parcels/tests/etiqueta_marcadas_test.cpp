// The label dialog's "Imprimir" with some volumes marked and others not: the thermal
// queue (the workstation's default printer) gets one label per marked volume, in grid
// order, and nothing of the others; the dialog keeps every row and its marks.

#include "encomendas_fixture.h"

#include <gtest/gtest.h>

#include "Core.Common.Factory.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "MemTableModel.h"
#include "PrintQueue.h"
#include "Shared.Classes.ConfigLocal.h"
#include "WindowTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>

using namespace encomendas;

namespace {

// Locator of the third volume, which SetUp adds to the parcel so the dialog's grid holds three
// rows and row index 2 is this volume.
constexpr qint64 kLocalizador3 = 250000000107;

class EtiquetaMarcadas : public WindowTest {
protected:
    // Order matters: the domain model is registered before login, and the unit is selected after
    // login, so the dialog opens with a logged-in user and a unit.
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        SelecionarUnidadeComFone();
        // ImpressoraEtqEncomenda is a static setting that outlives the test, so its value is saved
        // here and TearDown puts it back.
        impressora = TConfigLocal::ImpressoraEtqEncomenda;
        TConfigLocal::ImpressoraEtqEncomenda = 1; // thermal
        // The parcel starts with two volumes; this third one makes it possible to leave a middle
        // row unmarked.
        parcela.Item(kLocalizador3, QStringLiteral("TERCEIRO VOLUME"), 3);
    }
    void TearDown() override
    {
        TConfigLocal::ImpressoraEtqEncomenda = impressora;
        WindowTest::TearDown();
    }

    // Space on a row's mark, as the agent toggles it.
    static void Alternar(TFrmEtiquetaEncomenda *d, int ALinha)
    {
        d->GrdItens->setFocus();
        d->GrdItens->setCurrentIndex(d->MtbItens()->index(ALinha, d->MtbItens()->columnIndex(u"Chk")));
        QTest::keyClick(d->GrdItens, Qt::Key_Space);
    }

    // Setting value saved in SetUp and restored in TearDown.
    int impressora = 0;
    TParcela parcela;
};

TEST_F(EtiquetaMarcadas, ImprimirPrintsOnlyTheMarkedVolumesLabels)
{
    // Skips when the test print queues are not available, since the job is read back from them.
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();

    struct Caso {
        const char *caso;
        std::function<void(TFrmEtiquetaEncomenda *)> marcar;
        QList<qint64> impressos;
        QStringList fora; // descriptions that must not print
    };
    // The expectations imply that every row starts marked. Case one toggles row 1 off, so rows 0
    // and 2 print. Case two clears all marks with the select-all box, then marks row 2, so only
    // the third volume prints.
    const Caso casos[] = {
        {"the middle one unmarked", [](TFrmEtiquetaEncomenda *d) { Alternar(d, 1); }, {kLocalizador1, kLocalizador3},
         {QStringLiteral("MOTOR ELÉTRICO")}},
        {"all unmarked by the box, then the last marked",
         [](TFrmEtiquetaEncomenda *d) {
             QTest::mouseClick(d->ChkSelecionarTodos, Qt::LeftButton);
             // A failed ASSERT here returns only from this lambda, not from the test.
             ASSERT_FALSE(d->ChkSelecionarTodos->isChecked());
             Alternar(d, 2);
         },
         {kLocalizador3},
         {QStringLiteral("CAIXA DE DOCUMENTOS"), QStringLiteral("MOTOR ELÉTRICO")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caso);
        // Messages from the previous case are cleared, so the check after Imprimir sees only this
        // case's messages.
        mensagens.clear();
        // A new capture for each case, so a job from the first case is not read in the second.
        tarsel::report::testing::PrintCapture captura;
        bool rodou = false;
        // The callback runs while the modal dialog is open, and Imprimir below returns only once
        // the dialog closes. rodou shows that the callback was actually reached.
        QuandoModal<TFrmEtiquetaEncomenda>([&](TFrmEtiquetaEncomenda *d) {
            rodou = true;
            c.marcar(d);
            QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
            EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('\n')).toStdString();
            // Every row is back, marked as it was.
            ASSERT_EQ(d->MtbItens()->rowCount(), 3);
            for (int r = 0; r < 3; ++r) {
                const qint64 loc = d->MtbItens()->value(r, u"Localizador").toLongLong();
                // A row stays marked exactly when its locator is in the expected print list. In
                // case one, the row with kLocalizador2 must come back unmarked and the other two
                // marked.
                EXPECT_EQ(d->MtbItens()->value(r, u"Chk").toBool(), c.impressos.contains(loc)) << loc;
            }
            // Escape is sent to the focused widget of the active dialog, so the window must be
            // active before the key click.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 5000));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
            if (d->isVisible()) {
                ADD_FAILURE() << "Esc did not close the dialog";
                // If Escape failed, the dialog is closed here anyway, so that Imprimir returns and
                // the loop goes on.
                d->reject();
            }
        });
        TFrmEtiquetaEncomenda::Imprimir(parcela.itens);
        ASSERT_TRUE(rodou);

        // printer79 is the thermal queue. The A4 queue must get no job at all.
        const auto job = captura.job(filas.printer79);
        ASSERT_TRUE(job.ok()) << job.error.toStdString();
        EXPECT_TRUE(captura.noJob(filas.printerA4));
        // One page per printed label: two pages in case one, one page in case two.
        EXPECT_EQ(job.pages(), c.impressos.size());
        for (const QSizeF &folha : job.pagesMm) {
            // Each page is 65 by 100 mm within 1 mm, in either orientation.
            EXPECT_NEAR(std::min(folha.width(), folha.height()), 65.0, 1.0);
            EXPECT_NEAR(std::max(folha.width(), folha.height()), 100.0, 1.0);
        }
        QStringList codigos;
        for (const qint64 loc : c.impressos)
            codigos << QStringLiteral("Code93: %1").arg(loc) << QStringLiteral("QRCode: %1").arg(loc);
        codigos.sort();
        EXPECT_EQ(job.codes, codigos);
        for (const QString &descricao : c.fora)
            EXPECT_FALSE(job.text.contains(descricao)) << descricao.toStdString();
        // The third volume's description is checked only in cases where that volume prints.
        if (c.impressos.contains(kLocalizador3)) {
            EXPECT_TRUE(job.text.contains(QStringLiteral("TERCEIRO VOLUME"))) << job.text.toStdString();
        }
    }
}

} // namespace
