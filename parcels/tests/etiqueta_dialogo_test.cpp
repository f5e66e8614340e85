// The label dialog driven as the agent does: every volume marked at first, marks
// changed by key and by the check box above the grid, the preview of the marked
// volumes in grid order on the workstation's printer template, and the warnings that
// abandon. The volumes' parcel data is read once per parcel from the server. "Imprimir"
// and the terms printed through the print service's queues and read back.

#include "encomendas_fixture.h"
#include "janelas_encomendas.h"

#include <gtest/gtest.h>

#include "Core.Common.Factory.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "Modules.Kova.TermosEncomenda.h"
#include "MemTableModel.h"
#include "PrintQueue.h"
#include "ReportPreview.h"
#include "Rest.Encomenda.h"
#include "Shared.Classes.ConfigLocal.h"
#include "WindowTest.h"
#include "TestToolkit.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace encomendas;
using namespace janelas_encomendas;
using tarsel::report::ReportPreview;

namespace {

// Parcel 0ECFB5A2 of the demo data: three volumes, 250000000104 to 250000000106.
constexpr char kEncomendaTresVolumes[] = "0ECFB5A2-EA9D-5BA0-92E7-EEE18458DC9F";

class EtiquetaDialogo : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        standin->login(QStringLiteral("ANA"), QStringLiteral("ana123"), QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        SelecionarUnidadeComFone();
        impressora = TConfigLocal::ImpressoraEtqEncomenda;
    }
    void TearDown() override
    {
        TConfigLocal::ImpressoraEtqEncomenda = impressora;
        WindowTest::TearDown();
    }

    // Opens the dialog over the volumes, runs AAcao on it, then closes it with Esc.
    void ComDialogo(const QList<TItemEncomenda *> &AItens, const std::function<void(TFrmEtiquetaEncomenda *)> &AAcao)
    {
        bool rodou = false;
        QuandoModal<TFrmEtiquetaEncomenda>([&](TFrmEtiquetaEncomenda *d) {
            AAcao(d);
            rodou = true;
            // Back to the dialog once the previews have closed.
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 5000));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
            if (d->isVisible()) {
                ADD_FAILURE() << "Esc did not close the dialog";
                d->reject();
            }
        });
        TFrmEtiquetaEncomenda::Imprimir(AItens);
        EXPECT_TRUE(rodou);
    }

    int impressora = 0;
    TParcela parcela;
};

TEST_F(EtiquetaDialogo, EveryVolumeMarkedAndPreviewedInGridOrderOnTheThermalTemplate)
{
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    parcela.Item(555, QStringLiteral("TERCEIRO"), 3);
    ComDialogo(parcela.itens, [&](TFrmEtiquetaEncomenda *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Impressão de Etiquetas"));
        EXPECT_TRUE(d->ChkSelecionarTodos->isChecked());
        ASSERT_EQ(d->MtbItens()->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(d->MtbItens()->value(r, u"Chk").toBool());
        EXPECT_EQ(d->MtbItens()->value(0, u"Localizador").toString(), QString::number(kLocalizador1));
        EXPECT_EQ(QApplication::focusWidget(), d->GrdItens) << "the marks take the first keys";
        // A picture for review where TARSEL_SCREENSHOT_DIR points.
        if (const QString pasta = ReviewScreenshotFolder(); !pasta.isEmpty()) {
            EXPECT_TRUE(d->grab().save(QDir(pasta).filePath(QStringLiteral("etiqueta-encomenda.png"))));
        }
        EXPECT_EQ(Visualizar(d->BtnVisualizar),
                  (QStringList{QString::number(kLocalizador1), QString::number(kLocalizador2), QStringLiteral("555")}));

        // Space on the second row's mark unmarks it; only the others print.
        d->GrdItens->setFocus();
        d->GrdItens->setCurrentIndex(d->MtbItens()->index(1, d->MtbItens()->columnIndex(u"Chk")));
        QTest::keyClick(d->GrdItens, Qt::Key_Space);
        EXPECT_FALSE(d->MtbItens()->value(1, u"Chk").toBool());
        EXPECT_EQ(Visualizar(d->BtnVisualizar), (QStringList{QString::number(kLocalizador1), QStringLiteral("555")}));
        EXPECT_EQ(d->MtbItens()->rowCount(), 3) << "the filter on the marks is gone after the preview";
    });
}

// Every label from the keyboard alone: Tab and Shift+Tab leave the grid, Enter presses
// the button Tab reached, and Alt+V and Alt+I press theirs from the grid; after the
// preview the keys are where they were.
TEST_F(EtiquetaDialogo, TheButtonsAreReachedFromTheKeyboard)
{
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    ComDialogo(parcela.itens, [&](TFrmEtiquetaEncomenda *d) {
        const QStringList todos{QString::number(kLocalizador1), QString::number(kLocalizador2)};
        ASSERT_EQ(QApplication::focusWidget(), d->GrdItens);
        QTest::keyClick(d->GrdItens, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d->BtnVisualizar) << "Tab stays in the grid";
        EXPECT_EQ(Visualizar([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }), todos);
        // The preview gives the keyboard back to the button that opened it.
        ASSERT_TRUE(EsperarAte([d] { return QApplication::focusWidget() == d->BtnVisualizar; }))
            << NomeDoControle(QApplication::focusWidget()).toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d->BtnImprimir);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d->ChkSelecionarTodos);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->GrdItens);
        QTest::keyClick(d->GrdItens, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), d->ChkSelecionarTodos) << "Shift+Tab stays in the grid";

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->GrdItens);
        // A button's Alt key presses it a moment later, as its face shows it pressed.
        const auto tecla = [](QPushButton *ABotao, Qt::Key AKey) {
            return [ABotao, AKey] {
                bool pressionado = false;
                QMetaObject::Connection c =
                    QObject::connect(ABotao, &QPushButton::clicked, [&pressionado] { pressionado = true; });
                QTest::keyClick(QApplication::focusWidget(), AKey, Qt::AltModifier);
                EXPECT_TRUE(EsperarAte([&pressionado] { return pressionado; }, 5000));
                QObject::disconnect(c);
            };
        };
        EXPECT_EQ(Visualizar(tecla(d->BtnVisualizar, Qt::Key_V)), todos);
        ASSERT_TRUE(EsperarAte([d] { return QApplication::focusWidget() == d->GrdItens; }))
            << NomeDoControle(QApplication::focusWidget()).toStdString() << " in "
            << NomeDoControle(QApplication::activeWindow()).toStdString();
        // Imprimir by its key: with no printer kind set it says so, and prints nothing.
        TConfigLocal::ImpressoraEtqEncomenda = 2;
        EXPECT_TRUE(Visualizar(tecla(d->BtnImprimir, Qt::Key_I)).isEmpty());
        EXPECT_TRUE(mostrou(QStringLiteral("Tipo de impressora não foi configurado")));
    });
}

TEST_F(EtiquetaDialogo, NothingMarkedWarnsAtTheGridAndPrintsNothing)
{
    TConfigLocal::ImpressoraEtqEncomenda = 0;
    ComDialogo(parcela.itens, [&](TFrmEtiquetaEncomenda *d) {
        QTest::mouseClick(d->ChkSelecionarTodos, Qt::LeftButton);
        EXPECT_FALSE(d->ChkSelecionarTodos->isChecked());
        EXPECT_FALSE(d->MtbItens()->value(0, u"Chk").toBool());
        for (QPushButton *botao : {d->BtnImprimir, d->BtnVisualizar}) {
            mensagens.clear();
            EXPECT_TRUE(Visualizar(botao).isEmpty());
            ASSERT_EQ(mensagens.size(), 1u);
            EXPECT_EQ(mensagens[0].Message, QStringLiteral("Informe pelo menos algum item para impressão"));
            EXPECT_EQ(mensagens[0].Title, QStringLiteral("Aviso"));
            EXPECT_EQ(mensagens[0].Control, d->GrdItens);
            EXPECT_EQ(d->MtbItens()->rowCount(), 2) << "the filter is removed after the warning";
        }
        // Marking all again brings every label back (laser: one sheet).
        QTest::mouseClick(d->ChkSelecionarTodos, Qt::LeftButton);
        EXPECT_EQ(Visualizar(d->BtnVisualizar), (QStringList{QString::number(kLocalizador1), QString::number(kLocalizador2)}));
    });
}

TEST_F(EtiquetaDialogo, UnknownPrinterSettingWarnsAndPrintsNothing)
{
    TConfigLocal::ImpressoraEtqEncomenda = 2;
    ComDialogo(parcela.itens, [&](TFrmEtiquetaEncomenda *d) {
        EXPECT_TRUE(Visualizar(d->BtnVisualizar).isEmpty());
        EXPECT_TRUE(mostrou(QStringLiteral("Tipo de impressora não foi configurado")));
        EXPECT_EQ(d->MtbItens()->rowCount(), 2);
    });
}

TEST_F(EtiquetaDialogo, ServerVolumesReadTheirParcelsAssociationsOncePerParcel)
{
    TObjectFactory bin;
    IItemEncomendaRest itens(&standin->client());
    const QList<TItemEncomenda *> volumes =
        bin.Adopt(itens.Buscar(QUuid::fromString(QLatin1String(kEncomendaTresVolumes)), true, true));
    ASSERT_EQ(volumes.size(), 3);
    server().clearRequests();
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    ComDialogo(volumes, [&](TFrmEtiquetaEncomenda *d) {
        ASSERT_EQ(d->MtbItens()->rowCount(), 3);
        EXPECT_FALSE(d->MtbItens()->value(0, u"Encomenda.Empresa.NomeFantasia").toString().isEmpty());
        EXPECT_EQ(d->MtbItens()->value(2, u"ContatoEmpresa").toString(), QStringLiteral("Fone: (11) 3333-2512"));
        EXPECT_EQ(Visualizar(d->BtnVisualizar),
                  (QStringList{QStringLiteral("250000000104"), QStringLiteral("250000000105"), QStringLiteral("250000000106")}));
    });
    QStringList pedidos;
    for (const standin::RecordedRequest &r : server().requests())
        pedidos << r.path;
    EXPECT_EQ(pedidos.filter(QStringLiteral("/Empresa")).size(), 1) << pedidos.join(' ').toStdString();

    // The receipt term asks for the receiver once, not once per volume.
    server().clearRequests();
    QuandoModal<ReportPreview>([](ReportPreview *p) {
        EXPECT_EQ(p->report().copies, 2);
        p->close();
    });
    TDadosTermosEncomenda termos;
    termos.ImprimirTermoRecebimento(volumes.first()->Encomenda(), volumes);
    pedidos.clear();
    for (const standin::RecordedRequest &r : server().requests())
        pedidos << r.path;
    EXPECT_EQ(pedidos.filter(QStringLiteral("/Recebedor")).size(), 1) << pedidos.join(' ').toStdString();
}

// "Imprimir" prints the marked labels straight on the workstation's default printer, the
// thermal queue: one 100 x 65 mm label per volume, both codes of its locator on it. A queue
// that refuses gives the program's message, and the dialog keeps its marks to print again.
TEST_F(EtiquetaDialogo, ImprimirPrintsTheMarkedLabelsOnTheDefaultQueue)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    TConfigLocal::ImpressoraEtqEncomenda = 1;
    const QStringList codigos{QStringLiteral("Code93: %1").arg(kLocalizador1), QStringLiteral("Code93: %1").arg(kLocalizador2),
                              QStringLiteral("QRCode: %1").arg(kLocalizador1), QStringLiteral("QRCode: %1").arg(kLocalizador2)};

    tarsel::report::testing::PrintCapture captura;
    ComDialogo(parcela.itens, [&](TFrmEtiquetaEncomenda *d) {
        // The default printer refuses: the message, the dialog and its marks stay.
        qputenv("PRINTER", filas.refusing.toLocal8Bit());
        QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
        qunsetenv("PRINTER");
        EXPECT_TRUE(textos().join(QLatin1Char('\n')).contains(QStringLiteral("A impressora \"%1\" não está aceitando impressões. "
                                                                          "Verifique a impressora e imprima novamente.").arg(filas.refusing)))
            << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->MtbItens()->rowCount(), 2);
        EXPECT_TRUE(d->MtbItens()->value(0, u"Chk").toBool() && d->MtbItens()->value(1, u"Chk").toBool());

        mensagens.clear();
        QTest::mouseClick(d->BtnImprimir, Qt::LeftButton);
        EXPECT_TRUE(mensagens.empty()) << textos().join(QLatin1Char('\n')).toStdString();
    });
    EXPECT_TRUE(captura.noJob(filas.refusing));
    const auto job = captura.job(filas.printer79);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    ASSERT_EQ(job.pages(), 2);
    for (const QSizeF &folha : job.pagesMm) {
        EXPECT_NEAR(std::min(folha.width(), folha.height()), 65.0, 1.0);
        EXPECT_NEAR(std::max(folha.width(), folha.height()), 100.0, 1.0);
    }
    EXPECT_EQ(job.codes, codigos);
    EXPECT_TRUE(job.text.contains(QStringLiteral("CAIXA DE DOCUMENTOS"))) << job.text.toStdString();
}

// The receipt term of a delivery printed from its preview on the A4 queue: both copies.
TEST_F(EtiquetaDialogo, TheReceiptTermPrintsBothCopiesOnA4)
{
    TARSEL_SKIP_WITHOUT_PRINT_QUEUES();
    const auto filas = tarsel::report::testing::printQueues();
    TObjectFactory bin;
    IItemEncomendaRest itens(&standin->client());
    const QList<TItemEncomenda *> volumes =
        bin.Adopt(itens.Buscar(QUuid::fromString(QLatin1String(kEncomendaTresVolumes)), true, true));
    ASSERT_EQ(volumes.size(), 3);

    tarsel::report::testing::PrintCapture captura;
    tarsel::report::testing::PreviewPrintAgent agente(filas.printerA4);
    TDadosTermosEncomenda termos;
    termos.ImprimirTermoRecebimento(volumes.first()->Encomenda(), volumes);
    ASSERT_EQ(agente.printed.size(), 1u);
    const tarsel::report::PreparedReport &doc = agente.printed.front();
    ASSERT_EQ(doc.copies, 2);
    const auto job = captura.job(filas.printerA4);
    ASSERT_TRUE(job.ok()) << job.error.toStdString();
    EXPECT_EQ(job.pages(), 2 * doc.pageCount());
    for (const QSizeF &folha : job.pagesMm) {
        EXPECT_NEAR(folha.width(), 210.0, 1.0);
        EXPECT_NEAR(folha.height(), 297.0, 1.0);
    }
    const QString texto = job.text.simplified();
    for (const QString &linha : doc.pages.front().lines())
        if (!linha.trimmed().isEmpty()) {
            EXPECT_GE(texto.count(linha.simplified()), 2) << linha.toStdString(); // both copies
        }
    QStringList codigos = tarsel::report::testing::expectedCodes(doc) + tarsel::report::testing::expectedCodes(doc);
    codigos.sort();
    EXPECT_EQ(job.codes, codigos);
}

// A dispatch number beyond what a floating value holds exactly goes through the dialog's
// table as a number and prints whole on either template, on every label.
TEST_F(EtiquetaDialogo, TheDispatchNumberPrintsWholeOnBothTemplates)
{
    constexpr qint64 kDespacho = 9007199254740993; // 2^53 + 1
    struct TCaso {
        const char *Nome;
        int Impressora;
        const char *Texto;
    };
    const TCaso casos[] = {{"thermal", 1, "Despacho 9007199254740993"}, {"laser", 0, "9007199254740993"}};
    parcela.encomenda->SetDespacho(kDespacho);
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        TConfigLocal::ImpressoraEtqEncomenda = c.Impressora;
        QStringList impressos;
        ComDialogo(parcela.itens, [&](TFrmEtiquetaEncomenda *d) {
            ASSERT_EQ(d->MtbItens()->rowCount(), 2);
            EXPECT_EQ(d->MtbItens()->value(0, u"Encomenda.Despacho").toLongLong(), kDespacho);
            QTimer vigia;
            vigia.setInterval(10);
            QObject::connect(&vigia, &QTimer::timeout, [&] {
                auto *p = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
                if (!p || !p->isVisible())
                    return;
                for (const auto &pagina : p->report().pages)
                    for (const tarsel::report::TextRun *t : pagina.textRuns())
                        if (t->object == QLatin1String("Despacho"))
                            impressos << t->text;
                p->reject();
            });
            vigia.start();
            QTest::mouseClick(d->BtnVisualizar, Qt::LeftButton);
        });
        EXPECT_EQ(impressos, (QStringList{QLatin1String(c.Texto), QLatin1String(c.Texto)}));
    }
}

} // namespace
