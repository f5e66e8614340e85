// The label dialog driven as the agent does: every volume marked at first, marks
// changed by key and by the check box above the grid, the preview of the marked
// volumes in grid order on the workstation's printer template, and the warnings that
// abandon. The volumes' parcel data is read once per parcel from the server.

#include "encomendas_fixture.h"
#include "janelas_encomendas.h"

#include <gtest/gtest.h>

#include "Core.Common.Factory.h"
#include "Domain.Common.Sessao.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "Modules.Kova.TermosEncomenda.h"
#include "MemTableModel.h"
#include "ReportPreview.h"
#include "Rest.Encomenda.h"
#include "Shared.Classes.ConfigLocal.h"
#include "WindowTest.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTableView>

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
        auto *unidade = new TUnidadeEmpresa;
        auto *contato = new TContatoUnidade;
        contato->SetFonePref(QStringLiteral("(11) 3333-2512"));
        unidade->Contatos()->Add(contato);
        TObjectFactory origem;
        origem.AddObject(contato);
        origem.AddObject(unidade);
        Sessao()->SetUnidadeSelecionada(unidade, origem);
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
        if (const QString pasta = qEnvironmentVariable("TARSEL_SCREENSHOT_DIR"); !pasta.isEmpty()) {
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

} // namespace
