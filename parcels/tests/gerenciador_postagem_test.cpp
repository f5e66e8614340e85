// The counter's road through the parcel manager: a newcomer posts a parcel with two
// volumes, pays cash, previews the labels, and the new parcel shows in the manager's
// list, which reloads by itself.

#include "CarrosNoContainer.h"
#include "Kova.Reports.Encomendas.h"
#include "Modules.Kova.EtiquetaEncomenda.h"
#include "Modules.Kova.GerenciadorEncomendas.Grade.h"
#include "Modules.Kova.GerenciadorEncomendas.h"
#include "encomenda_fixture.h"
#include "janelas_encomendas.h"

#include <QAction>
#include <QPointer>
#include <QTreeView>

using namespace janelas_encomendas;

namespace {

class GerenciadorPostagemTest : public encomendas::EncomendaTest {
protected:
    void SetUp() override
    {
        EncomendaTest::SetUp();
        carros = std::make_unique<testing_support::CarrosNoContainer>(server().baseUrl());
    }
    void TearDown() override
    {
        delete gerenciador.data();
        carros.reset();
        EncomendaTest::TearDown();
    }

    // The manager as routine 403 shows it, once its cities are in.
    void AbrirGerenciador()
    {
        gerenciador = TFrmBase::CreateForm<TFrmGerenciadorEncomendas>(static_cast<QWidget *>(nullptr));
        gerenciador->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(gerenciador));
        ASSERT_TRUE(EsperarAte([this] { return gerenciador->ActPostarEncomenda->isEnabled() && !ViewApi()->LoadingPanel(); }));
    }

    QStringList Despachos() const
    {
        QStringList out;
        for (int r = 0; r < gerenciador->Grade->rowCount(); ++r)
            out << gerenciador->Grade->index(r, 0).data().toString();
        return out;
    }

    QPointer<TFrmGerenciadorEncomendas> gerenciador;
    std::unique_ptr<testing_support::CarrosNoContainer> carros;
};

TEST_F(GerenciadorPostagemTest, UmaPostagemPagaEmDinheiroComEtiquetasApareceNaLista)
{
    AbrirGerenciador();
    // The list reloads by itself from now on: it lists the parcels posted here.
    QTest::mouseClick(gerenciador->TgsRecarregarEncomendas, Qt::LeftButton);
    ASSERT_TRUE(EsperarAte([] { return !ViewApi()->LoadingPanel(); }));
    const QStringList antes = Despachos();

    QStringList etiquetas;
    bool postou = false;
    respostas = {TMessageReturn::msrYes, TMessageReturn::msrYes, TMessageReturn::msrNo};
    NaPostagem([&](TFrmEncomenda *d) {
        janela = d;
        server().clearRequests();
        Partes();
        janela->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(encomendas::kBeloHorizonte)));
        IncluirVolume(QStringLiteral("caixa"), 2, QStringLiteral("25"));
        Situacao(0);
        QuandoModal<TFrmEtiquetaEncomenda>([&](TFrmEtiquetaEncomenda *e) {
            etiquetas = Visualizar(e->BtnVisualizar);
            // The preview gave the activation back to some window: the agent is back on the dialog.
            e->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(e));
            QWidget *foco = QApplication::focusWidget();
            QTest::keyClick(foco && e->isAncestorOf(foco) ? foco : static_cast<QWidget *>(e), Qt::Key_Escape);
        });
        Pagar(QStringLiteral("DINHEIRO"), QStringLiteral("50"));
        postou = true;
    });
    QTest::mouseClick(gerenciador->BotaoAcao(gerenciador->ActPostarEncomenda), Qt::LeftButton);
    ASSERT_TRUE(postou);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Confirma a postagem desta encomenda?"),
                                     QStringLiteral("Deseja imprimir as etiquetas dos volumes?"),
                                     QStringLiteral("Deseja imprimir o Termo de Entrega?")}));

    // Two labels, each with a locator the server gave.
    ASSERT_EQ(etiquetas.size(), 2);
    for (const QString &l : etiquetas)
        EXPECT_GT(l.toLongLong(), 0) << l.toStdString();
    EXPECT_NE(etiquetas[0], etiquetas[1]);

    // The paid posting, one cash line of the whole amount.
    const QJsonObject corpo = Corpo(QStringLiteral("Postar"));
    const QJsonArray pagtos = corpo.value(QStringLiteral("Pagtos")).toArray();
    ASSERT_EQ(pagtos.size(), 1);
    EXPECT_EQ(pagtos[0].toObject().value(QStringLiteral("Valor")).toDouble(), 50.0);
    EXPECT_EQ(corpo.value(QStringLiteral("Itens")).toArray().size(), 2);

    // The manager reloaded after the posting, and the new parcel is in the list.
    ASSERT_TRUE(EsperarAte([] { return !ViewApi()->LoadingPanel(); }));
    EXPECT_EQ(Despachos().size(), antes.size() + 1);
    EXPECT_EQ(Pedidos().filter(QStringLiteral("situacaoitemecidades")).size(), 1)
        << Pedidos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

} // namespace
