// The refund form's lowered fee, driven by keys and clicks: with no code from the
// caller, a fee below the configured one inside the fee window asks the manager's code
// for a refund-fee discount, and that code is the one sent with the refund.

#include "Modules.Kova.OperacoesPassagem.h"

#include "DecimalEdit.h"
#include "LineEdit.h"
#include "Shared.Views.Autorizacao.h"
#include "gestao_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using gestao::GestaoTest;

class DevolucaoAutorizacaoTest : public GestaoTest {};

TEST_F(DevolucaoAutorizacaoTest, TaxaReduzidaPedeCodigoDeDescontoNaDevolucaoEEnviaEsse)
{
    TPassagem *passagem = Passagem(QStringLiteral("K7Q2M9XA"));
    ASSERT_NE(passagem, nullptr);
    standin->server().setClock(passagem->DtEmbarque().addSecs(-60 * 60));
    standin->server().setHandler("POST", QStringLiteral("/tarsel/PassagemRest/Devolver"),
                                 [](const standin::RecordedRequest &) { return standin::Reply{204, {}, {}, {}}; });
    // The company asks a code for a refund-fee discount (the only switch a refund reads).
    standin->server().setHandler("GET", QStringLiteral("/tarsel/ParametroEmpresaRest/valorlogico"),
                                 [](const standin::RecordedRequest &ARequest) {
                                     const bool devol = ARequest.rawQuery.contains("AUTORIZACAODESCDEVOLPASS");
                                     return standin::Reply{200, devol ? QByteArray(R"({"value":true})") : QByteArray(R"({"value":false})"), "application/json; charset=utf-8", {}};
                                 });
    standin->server().clearRequests();
    QString textoPedido;
    QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *f) {
        // PERCTAXADEVOL 10 of 115.00 is 11.50; the agent lowers it to 4.00.
        f->EdtTaxa->setFocus();
        f->EdtTaxa->selectAll();
        QTest::keyClicks(f->EdtTaxa, QStringLiteral("4,00"));
        QTest::keyClick(f->EdtTaxa, Qt::Key_Tab);
        respostas.push_back(TMessageReturn::msrYes);
        QuandoModal<TFrmSolicitarAutorizacao>([&](TFrmSolicitarAutorizacao *d) {
            textoPedido = d->LblTexto->text();
            Digitar(d->EdtCodigo, QStringLiteral("445566"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(TFrmOperacoesPassagem::Devolver(passagem, QString()));
    EXPECT_TRUE(textoPedido.contains(QStringLiteral("desconto na taxa de devolução"))) << textoPedido.toStdString();
    const auto busca = Pedidos(QStringLiteral("AutorizacaoRest/BuscarDisponiveisPorUsuario"));
    ASSERT_EQ(busca.size(), 1);
    EXPECT_TRUE(busca.first().body.contains("oaDescDevol")) << busca.first().body.toStdString();
    const auto pedidos = Pedidos(QStringLiteral("PassagemRest/Devolver"));
    ASSERT_EQ(pedidos.size(), 1);
    const QJsonObject corpo = Corpo(pedidos.first());
    EXPECT_EQ(corpo.value(QStringLiteral("Autorizacao")).toString(), QStringLiteral("445566"));
    EXPECT_EQ(corpo.value(QStringLiteral("ValorTaxa")).toDouble(), 4.0);
}

} // namespace
