// Sales and issues started from the service map, driven by clicks and keys against the
// stand-in: the elderly fare chosen in the form, the young-ID quota, a lap child on a
// sold seat, issuing a ticket sold without its document and the print offer after it,
// and the seat change refused on a seat that holds tickets of several stretches.

#include "acoes_fixture.h"
#include "documentos_agente.h"

#include "DecimalEdit.h"
#include "Domain.Model.Linha.h"
#include "FixedListCombo.h"
#include "Modules.Kova.AlterarPoltrona.h"
#include "Modules.Kova.OperacoesPassagem.h"
#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passageiro.h"
#include "Modules.Kova.Passagem.h"

#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QTimer>

namespace {

using namespace acoes;
using tarsel::Money;

const QString SaoPaulo = QStringLiteral("SAO PAULO");
const QString BeloHorizonte = QStringLiteral("BELO HORIZONTE");
const QString PousoAlegre = QStringLiteral("POUSO ALEGRE");

class VendasDoMapaTest : public AcoesFixture {
protected:
    // The agent fills the ticket form that the next action opens: AAntes runs first (a
    // type chosen, values read), then the passenger, and OK paying what is due.
    void preencher(const QString &ADocumento, const QString &ANome, std::function<void(TFrmPassagem *)> AAntes = {})
    {
        abriu = false;
        QuandoModal<TFrmPassagem>([this, ADocumento, ANome, AAntes](TFrmPassagem *d) {
            abriu = true;
            EXPECT_TRUE(EsperarAte([d] { return d->focusWidget() && d->focusWidget()->hasFocus(); }));
            RodarPendentes();
            if (AAntes)
                AAntes(d);
            PassageiroEConfirmar(d, ADocumento, ANome);
            if (d->isVisible()) {
                ADD_FAILURE() << "the ticket form stayed open: " << textos().join(QLatin1String(" | ")).toStdString();
                d->reject();
            }
        });
    }

    // The body of the last request to that path.
    QJsonObject ultimo(const QString &AFimCaminho)
    {
        const QList<standin::RecordedRequest> lista = pedidos(AFimCaminho);
        if (lista.isEmpty()) {
            ADD_FAILURE() << "no request to " << AFimCaminho.toStdString();
            return {};
        }
        return corpo(lista.last());
    }

    // The print offer is declined unless the test says otherwise; the rest is Yes.
    void recusarOferta()
    {
        responder = [](const TMessageRequest &ARequest) {
            return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? TMessageReturn::msrNo : TMessageReturn::msrYes;
        };
    }

    static double dinheiro(const QJsonObject &APassagem, const char *ACampo)
    {
        return APassagem.value(QLatin1String(ACampo)).toDouble();
    }

    bool abriu = false;
};

// The elderly fare on a conventional line: IDOSO chosen in the form of a normal sale
// charges the stretch's tariff with half of it off; a seat set aside for the elderly
// sells an elderly ticket with the whole tariff off and the type fixed. Either sale
// goes through without the 50 % warning and the server keeps the elderly ticket.
TEST_F(VendasDoMapaTest, IdosoPagaMetadeDaTarifaOuNadaNaPoltronaDoIdoso)
{
    struct TCaso {
        const char *Caso;
        int Dias, Servico, Poltrona;
        bool Escolher;        // IDOSO chosen in the type list
        double Percentual;
    };
    // Day 5's 1075 holds no seats for units: its seat 2 is free and set aside for the elderly.
    const TCaso casos[] = {{"IDOSO escolhido", 0, 1010, 30, true, 50}, {"poltrona do idoso", 5, 1075, 2, false, 100}};
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Caso);
        abrir(SaoPaulo, BeloHorizonte, hoje().addDays(c.Dias), c.Servico);
        TFrmMapaServico &f = form();
        const Money tarifa = f.Servico()->ValorTarifa().roundedToCents(tarsel::Rounding::HalfEven);
        ASSERT_GT(tarifa, Money());
        const QPoint local = f.FraMapaCarro->GetLocalizacaoPoltrona(c.Poltrona);
        ASSERT_EQ(f.FraMapaCarro->GetReservaPoltrona(local.x(), local.y()) == rpIdoso, !c.Escolher);
        clicarPoltrona(c.Poltrona);
        recusarOferta();
        double percentual = -1;
        bool tipoHabilitado = false;
        Money desconto, subtotal;
        preencher(QStringLiteral("6060%1").arg(c.Poltrona), QStringLiteral("JOSE IDOSO %1").arg(c.Poltrona), [&](TFrmPassagem *d) {
            if (c.Escolher) {
                d->CmbTipo->setFocus();
                QTest::keyClick(d->CmbTipo, Qt::Key_Home);
                QTest::keyClick(d->CmbTipo, Qt::Key_Down);
            }
            tipoHabilitado = d->CmbTipo->isEnabled();
            EXPECT_EQ(d->CmbTipo->currentText(), QStringLiteral("IDOSO"));
            percentual = d->EdtPercDesconto->value();
            desconto = d->EdtDesconto->value();
            subtotal = d->EdtValorPassagem->value();
            EXPECT_FALSE(d->EdtPercDesconto->isEnabled());
            EXPECT_FALSE(d->EdtDesconto->isEnabled());
        });
        mensagens.clear();
        server().clearRequests();
        clicar(f.ActVender);
        ASSERT_TRUE(abriu);

        const Money esperado =
            Money::fromLongDouble(tarifa.toLongDouble() * c.Percentual / 100).roundedToCents(tarsel::Rounding::HalfEven);
        EXPECT_EQ(tipoHabilitado, c.Escolher);
        EXPECT_DOUBLE_EQ(percentual, c.Percentual);
        EXPECT_EQ(desconto.roundedToCents(tarsel::Rounding::HalfEven), esperado);
        EXPECT_EQ(subtotal, tarifa - esperado);
        EXPECT_FALSE(mostrou(QStringLiteral("Desconto deve ser de 50%")));
        const QJsonObject venda = ultimo(QStringLiteral("PassagemRest/Incluir")).value(QStringLiteral("Passagem")).toObject();
        EXPECT_EQ(venda.value(QStringLiteral("Tipo")).toString(), QStringLiteral("tpIdoso"));
        EXPECT_DOUBLE_EQ(dinheiro(venda, "Valor"), tarifa.toDouble());
        EXPECT_DOUBLE_EQ(dinheiro(venda, "ValorDesconto"), esperado.toDouble());
        ASSERT_NE(f.Passagem(), nullptr);
        EXPECT_EQ(f.Passagem()->Tipo(), TTipoPassagem::tpIdoso);
        EXPECT_EQ(situacao(c.Poltrona), spOcupada);
    }
}

// Two free young-ID places per service: with one free young-ID ticket already sold
// (and one sold at full price, which does not count) the seat marked for young IDs
// gets the whole stretch off; the next one, the third, gets half. Sold from Pouso Alegre,
// whose stretch is worth an odd count of cents: the half is shown in the cents it is sent.
TEST_F(VendasDoMapaTest, TerceiraVendaIdJovemTemMetadeDoTrajeto)
{
    // Day 5's 1065: seats 3 and 4 marked for young IDs; MSA17JOV sold at full price.
    abrir(PousoAlegre, BeloHorizonte, hoje().addDays(5), 1065);
    TFrmMapaServico &f = form();
    const TTrajetoLinha *trajeto = f.Servico()->Trajeto()->TrajetoLinha();
    const Money inteiro = trajeto->ValorTrajeto();
    ASSERT_GT(inteiro, Money());
    // An odd count of cents: its half lies between two cents.
    ASSERT_EQ(inteiro.raw() % 200, 100) << inteiro.toDouble();
    {
        // A free young-ID sale made earlier at another counter, on seat 40.
        IPassagemRest passagens(&standin->client());
        TPassagem anterior;
        anterior.SetServico(f.Servico()->Servico());
        anterior.SetTrajeto(f.Servico()->Trajeto()->TrajetoLinha());
        anterior.SetNumAssento(40);
        anterior.SetTipo(TTipoPassagem::tpIdJovem);
        anterior.SetValor(inteiro);
        anterior.SetValorDesconto(inteiro);
        anterior.SetDtEmbarque(f.Servico()->DtSaida());
        passagens.Incluir(&anterior, {}, QString(), QString());
    }
    struct TCaso {
        int Poltrona;
        Money Desconto;
    };
    const TCaso casos[] = {{3, inteiro}, {4, Money::fromRaw(inteiro.raw() / 2)}};
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Poltrona);
        abrir(PousoAlegre, BeloHorizonte, hoje().addDays(5), 1065);
        const QPoint local = f.FraMapaCarro->GetLocalizacaoPoltrona(c.Poltrona);
        ASSERT_EQ(f.FraMapaCarro->GetReservaPoltrona(local.x(), local.y()), rpIdJovem);
        clicarPoltrona(c.Poltrona);
        recusarOferta();
        Money noFormulario;
        QString tipo, adicional, total;
        preencher(QStringLiteral("1500%1").arg(c.Poltrona), QStringLiteral("ESTUDANTE %1").arg(c.Poltrona), [&](TFrmPassagem *d) {
            noFormulario = d->EdtDesconto->value();
            adicional = d->EdtDesconto->text();
            total = d->EdtDescontoTotal->text();
            tipo = d->CmbTipo->currentText();
        });
        server().clearRequests();
        clicar(f.ActVender);
        ASSERT_TRUE(abriu);
        EXPECT_EQ(tipo, QStringLiteral("ID. JOVEM"));
        // Half of an odd count of cents is shown in the cents that are sent, beside the
        // same total: not the exact half rounded the other way.
        const Money enviado = c.Desconto.roundedToCents(tarsel::Rounding::HalfEven);
        EXPECT_EQ(noFormulario, enviado);
        EXPECT_EQ(adicional, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(enviado.toDouble(), 'f', 2));
        EXPECT_EQ(adicional, total);
        const QJsonObject venda = ultimo(QStringLiteral("PassagemRest/Incluir")).value(QStringLiteral("Passagem")).toObject();
        EXPECT_EQ(venda.value(QStringLiteral("Tipo")).toString(), QStringLiteral("tpIdJovem"));
        EXPECT_DOUBLE_EQ(dinheiro(venda, "ValorDesconto"), enviado.toDouble());
        EXPECT_EQ(situacao(c.Poltrona), spOcupada);
    }
}

// "Criança de Colo" on a sold seat: the form sells a CRIANÇA ticket at no charge, linked
// to the seat's ticket; the seat then holds both and takes no second lap child.
TEST_F(VendasDoMapaTest, CriancaDeColoNaPoltronaVendida)
{
    abrir(SaoPaulo, BeloHorizonte, hoje(), 1010);
    TFrmMapaServico &f = form();
    clicarPoltrona(10);
    ASSERT_NE(f.Passagem(), nullptr);
    const QUuid pai = f.Passagem()->Id();
    ASSERT_TRUE(f.BotaoAcao(f.ActCriancaColo)->isEnabled());
    recusarOferta();
    QString tipo;
    bool tipoHabilitado = true;
    Money subtotal(Money::fromUnits(1));
    preencher(QStringLiteral("99887766"), QStringLiteral("BEBE DA MARIA"), [&](TFrmPassagem *d) {
        tipo = d->CmbTipo->currentText();
        tipoHabilitado = d->CmbTipo->isEnabled();
        subtotal = d->EdtValorPassagem->value();
    });
    server().clearRequests();
    clicar(f.ActCriancaColo);
    ASSERT_TRUE(abriu);

    EXPECT_EQ(tipo, QStringLiteral("CRIANÇA"));
    EXPECT_FALSE(tipoHabilitado);
    EXPECT_TRUE(subtotal.isZero());
    EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/Incluir")).isEmpty());
    const QJsonObject c = ultimo(QStringLiteral("PassagemRest/IncluirCriancaColo"));
    EXPECT_EQ(QUuid::fromString(c.value(QStringLiteral("IdPassagemPai")).toString()), pai);
    const QJsonObject filho = c.value(QStringLiteral("Passagem")).toObject();
    EXPECT_EQ(filho.value(QStringLiteral("Tipo")).toString(), QStringLiteral("tpCriancaColo"));
    EXPECT_EQ(filho.value(QStringLiteral("NumAssento")).toInt(), 10);
    // The seat's tickets read again: the parent and the child, and no second child.
    ASSERT_EQ(f.PassagensSelecionadas().size(), 2);
    int colo = 0;
    for (const TPassagem *p : f.PassagensSelecionadas())
        colo += p->Tipo() == TTipoPassagem::tpCriancaColo ? 1 : 0;
    EXPECT_EQ(colo, 1);
    EXPECT_EQ(situacao(10), spOcupada);
    EXPECT_FALSE(f.BotaoAcao(f.ActCriancaColo)->isEnabled());
    EXPECT_TRUE(mostrou(QStringLiteral("Deseja imprimir o bilhete de embarque?")));
}

// "Emitir Passagem" on a ticket sold for later issue: the form issues it, the map reads
// the seat's tickets again and offers the boarding document; Yes prints it.
TEST_F(VendasDoMapaTest, EmitirPassagemDoMapaEOfertaDeImpressao)
{
    struct TCaso {
        const char *Caso;
        int Poltrona;
        TMessageReturn Resposta;
        int Visualizacoes;
    };
    for (const TCaso &c : {TCaso{"Sim", 30, TMessageReturn::msrYes, 1}, TCaso{"Nao", 31, TMessageReturn::msrNo, 0}}) {
        SCOPED_TRACE(c.Caso);
        abrir(SaoPaulo, BeloHorizonte, hoje(), 1010);
        TFrmMapaServico &f = form();
        clicarPoltrona(c.Poltrona);
        // Sold with "Emitir passagem posteriormente": the OFP is offered, not the boarding pass.
        recusarOferta();
        preencher(QStringLiteral("3131%1").arg(c.Poltrona), QStringLiteral("PASSAGEIRO %1").arg(c.Poltrona),
                  [](TFrmPassagem *d) { QTest::mouseClick(d->ChkEmitirPosteriormente, Qt::LeftButton); });
        mensagens.clear();
        clicar(f.ActVender);
        ASSERT_TRUE(abriu);
        EXPECT_TRUE(mostrou(QStringLiteral("Deseja emitir a OFP?")));
        EXPECT_FALSE(mostrou(QStringLiteral("Deseja imprimir o bilhete de embarque?")));
        ASSERT_NE(f.Passagem(), nullptr);
        const QUuid id = f.Passagem()->Id();
        ASSERT_FALSE(f.Passagem()->Emitida());
        EXPECT_FALSE(f.BotaoAcao(f.ActBilheteEmbarque)->isEnabled());
        ASSERT_TRUE(f.BotaoAcao(f.ActEmitirPassagem)->isEnabled());

        QStringList perguntas;
        responder = [&](const TMessageRequest &ARequest) {
            perguntas << ARequest.Message;
            return ARequest.Message.startsWith(QStringLiteral("Deseja")) ? c.Resposta : TMessageReturn::msrYes;
        };
        QString titulo;
        preencher(QString(), QString(), [&](TFrmPassagem *d) { titulo = d->Title().trimmed(); });
        documentos::TAgente agente;
        server().clearRequests();
        clicar(f.ActEmitirPassagem);
        ASSERT_TRUE(abriu);
        EXPECT_EQ(titulo, QStringLiteral("Emissão de Passagem"));

        const QList<standin::RecordedRequest> emitir = pedidos(QStringLiteral("PassagemRest/Emitir"));
        ASSERT_EQ(emitir.size(), 1);
        EXPECT_EQ(QUuid::fromString(corpo(emitir.first()).value(QStringLiteral("Id")).toString()), id);
        EXPECT_TRUE(QUuid::fromString(corpo(emitir.first()).value(QStringLiteral("IdBilhete")).toString()).isNull());
        EXPECT_EQ(perguntas, (QStringList{QStringLiteral("Confirma emissão de passagem?"),
                                          QStringLiteral("Deseja imprimir o bilhete de embarque?")}));
        // The ticket as the server now holds it.
        EXPECT_GT(pedidos(QStringLiteral("PassagemRest/trajeto")).size(), 0);
        ASSERT_NE(f.Passagem(), nullptr);
        EXPECT_EQ(f.Passagem()->Id(), id);
        EXPECT_TRUE(f.Passagem()->Emitida());
        EXPECT_FALSE(f.BotaoAcao(f.ActEmitirPassagem)->isEnabled());
        EXPECT_TRUE(f.BotaoAcao(f.ActBilheteEmbarque)->isEnabled());
        EXPECT_TRUE(EsperarAte([&] { return int(agente.visualizacoes.size()) >= c.Visualizacoes; }));
        EXPECT_EQ(agente.opcoes, c.Visualizacoes);
        ASSERT_EQ(int(agente.visualizacoes.size()), c.Visualizacoes);
        if (c.Visualizacoes > 0) {
            EXPECT_TRUE(agente.visualizacoes.front().lines().join(QLatin1Char('\n'))
                            .contains(QStringLiteral("Documento auxiliar do Bilhete de Passagem Eletrônico")));
        }
    }
}

// "Alterar Poltrona" on a seat of two stretches is refused before the dialog opens;
// a parent with its lap child is one stretch: the dialog opens and both move.
TEST_F(VendasDoMapaTest, AlterarPoltronaRecusaPoltronaDeVariosTrajetos)
{
    CriancaColoNo10(*standin);
    struct TCaso {
        const char *Caso;
        int Poltrona;
        bool Recusa;
    };
    const TCaso casos[] = {{"SAO PAULO - CAMPINAS e CAMPINAS - BELO HORIZONTE", 11, true},
                           {"responsavel e crianca de colo", 10, false}};
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Caso);
        abrir(SaoPaulo, BeloHorizonte, hoje(), 1010);
        TFrmMapaServico &f = form();
        clicarPoltrona(c.Poltrona);
        ASSERT_EQ(f.PassagensSelecionadas().size(), 2);
        mensagens.clear();
        server().clearRequests();
        bool abriuDialogo = false;
        QTimer vigia;
        vigia.setInterval(10);
        QObject::connect(&vigia, &QTimer::timeout, &vigia, [&] {
            auto *d = qobject_cast<TFrmAlterarPoltrona *>(QApplication::activeModalWidget());
            if (!d || abriuDialogo)
                return;
            abriuDialogo = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(d, 5000));
            d->CmbPoltrona->setCurrentIndex(d->CmbPoltrona->findText(QStringLiteral("30")));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
            if (d->isVisible()) {
                ADD_FAILURE() << "the seat change stayed open: " << textos().join(QLatin1String(" | ")).toStdString();
                d->reject();
            }
        });
        vigia.start();
        clicar(f.ActAlterarPoltrona);
        vigia.stop();

        const QString varios =
            QStringLiteral("Esta poltrona está associada a mais de um trajeto. Selecione o trajeto da passagem desejada");
        const QList<standin::RecordedRequest> alterar = pedidos(QStringLiteral("PassagemRest/AlterarAssento"));
        if (c.Recusa) {
            EXPECT_TRUE(mostrou(varios));
            EXPECT_FALSE(abriuDialogo);
            EXPECT_TRUE(alterar.isEmpty());
            EXPECT_EQ(situacao(11), spOcupada);
            EXPECT_EQ(situacao(30), spLivre);
            for (const TPassagem *p : f.PassagensSelecionadas())
                EXPECT_EQ(p->NumAssento(), 11) << p->Localizador().toStdString();
        } else {
            EXPECT_FALSE(mostrou(varios));
            EXPECT_TRUE(abriuDialogo);
            ASSERT_EQ(alterar.size(), 1);
            EXPECT_EQ(corpo(alterar.first()).value(QStringLiteral("NovoAssento")).toInt(), 30);
            EXPECT_EQ(situacao(10), spLivre);
            EXPECT_EQ(situacao(30), spOcupada);
            for (const TPassagem *p : f.PassagensSelecionadas())
                EXPECT_EQ(p->NumAssento(), 30) << p->Localizador().toStdString();
        }
    }
}

// A new ticket's form given up (Cancelar) records nothing: the seat's own ticket is the
// current one again, so the refund that follows opens on the sold ticket and its value,
// and a free seat is left with no current ticket and no ticket action.
TEST_F(VendasDoMapaTest, FormularioDeNovaPassagemDesistidoDevolveAPassagemDaPoltrona)
{
    struct Caso {
        const char *acao;
        int poltrona;
        const char *localizador;   // the seat's ticket; empty: a free seat
    };
    const Caso casos[] = {
        {"ActCriancaColo", 10, "K7Q2M9XA"},
        {"ActVender", 13, ""},
        {"ActReservar", 14, ""},
    };
    abrir(SaoPaulo, BeloHorizonte, hoje(), 1010);
    TFrmMapaServico &f = form();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.acao);
        clicarPoltrona(c.poltrona);
        const TPassagem *antes = f.Passagem();
        auto *acao = f.findChild<QAction *>(QLatin1String(c.acao));
        ASSERT_NE(acao, nullptr);
        abriu = false;
        QuandoModal<TFrmPassagem>([this](TFrmPassagem *d) {
            abriu = true;
            EXPECT_TRUE(EsperarAte([d] { return d->focusWidget() && d->focusWidget()->hasFocus(); }));
            QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
        });
        server().clearRequests();
        clicar(acao);
        ASSERT_TRUE(abriu);
        ASSERT_TRUE(EsperarAte([&f] { return f.isActiveWindow(); }));
        EXPECT_EQ(f.Passagem(), antes);
        if (!*c.localizador) {
            EXPECT_EQ(f.Passagem(), nullptr);
            for (QAction *a : {f.ActCancelar, f.ActDevolver, f.ActRemarcar, f.ActExcessoBagagem})
                EXPECT_FALSE(f.BotaoAcao(a)->isEnabled()) << a->objectName().toStdString();
            continue;
        }
        ASSERT_NE(f.Passagem(), nullptr);
        EXPECT_EQ(f.Passagem()->Localizador(), QLatin1String(c.localizador));
        Money valor;
        bool devolucao = false;
        QuandoModal<TFrmOperacoesPassagem>([&](TFrmOperacoesPassagem *d) {
            devolucao = true;
            valor = d->EdtValor->value();
            QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
        });
        clicar(f.ActDevolver);
        ASSERT_TRUE(devolucao) << textos().join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(valor, f.Passagem()->ValorSubTotal());
        EXPECT_FALSE(mostrou(QStringLiteral("Passagem não encontrado(a).")));
        EXPECT_TRUE(pedidos(QStringLiteral("PassagemRest/Devolver")).isEmpty());
    }
}

} // namespace
