// The ticket form on paper stock, driven by keys and clicks against the stand-in:
// voiding the held paper ticket and going on with the next one, and the two ways the
// form answers when the unit has no paper ticket left.

#include "Modules.Kova.Pagamento.Painel.h"
#include "Modules.Kova.Passagem.h"

#include "Core.Views.Api.h"
#include "DecimalEdit.h"
#include "Core.Views.Base.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "LineEdit.h"
#include "Modules.Kova.Passageiro.h"
#include "Rest.Linha.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Shared.Views.Texto.h"
#include "WindowTest.h"
#include "servicos_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <deque>

namespace {

using O = TTipoOperacaoPassagem;

using servicos_teste::kCuritiba;

class BilheteFormTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        TViewApi::GetInstance()->SetDialogResponder([this](const TMessageRequest &ARequest) {
            mensagens.push_back(ARequest);
            if (ARequest.Type != TMessageType::mstConfirmation)
                return TMessageReturn::msrOk;
            if (respostas.empty())
                return TMessageReturn::msrYes;
            const TMessageReturn r = respostas.front();
            respostas.pop_front();
            return r;
        });
        servicos_teste::EntrarBetoCuritiba(*standin);
    }

    void TearDown() override
    {
        Sessao()->Limpar();
        bin.DestroyObjects();
        WindowTest::TearDown();
    }

    TServicoTrajeto *Servico(int ACodigo)
    {
        return servicos_teste::Servico(standin->client(), bin, QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), ACodigo);
    }

    TPassagem *Nova(TServicoTrajeto *AServico, int AAssento) { return servicos_teste::Nova(bin, AServico, AAssento); }

    // Opens the form; the agent's steps run once it is loaded. A form left open by the
    // steps is closed and reported.
    bool Abrir(TPassagem *APassagem, TServicoTrajeto *AServico, O AOperacao, std::function<void(TFrmPassagem *)> AAgente)
    {
        QuandoModal<TFrmPassagem>([AAgente](TFrmPassagem *f) {
            EXPECT_TRUE(EsperarAte([f] { return f->focusWidget() && f->focusWidget()->hasFocus(); }));
            RodarPendentes();
            AAgente(f);
            if (f->isVisible()) {
                ADD_FAILURE() << "the form stayed open";
                f->reject();
            }
        });
        return bool(TFrmPassagem::PreencherPassagem(APassagem, AServico, AOperacao, livres, QUuid()));
    }

    // Opens a form that must close by itself before the agent gets it; one still open
    // much later is closed and reported.
    bool AbrirQueFecha(TPassagem *APassagem, TServicoTrajeto *AServico, O AOperacao)
    {
        const FechaSeFicarAberto<TFrmPassagem> guarda;
        return bool(TFrmPassagem::PreencherPassagem(APassagem, AServico, AOperacao, livres, QUuid()));
    }

    QJsonObject Corpo(const QString &AFimDoCaminho) const
    {
        const QList<standin::RecordedRequest> requests = standin->server().requests();
        for (auto it = requests.crbegin(); it != requests.crend(); ++it)
            if (it->path.endsWith(AFimDoCaminho, Qt::CaseInsensitive))
                return QJsonDocument::fromJson(it->body).object();
        ADD_FAILURE() << "no request to " << AFimDoCaminho.toStdString();
        return {};
    }

    int Chamadas(const QString &AFimDoCaminho) const
    {
        int n = 0;
        for (const standin::RecordedRequest &r : standin->server().requests())
            n += r.path.endsWith(AFimDoCaminho, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    int EmUso() const { return standin->server().bilhetesEmUso(QString::fromLatin1(kCuritiba)); }

    // The unit's stock runs out: the next paper ticket is never found.
    void SemEstoque()
    {
        standin->server().setHandler("POST", QStringLiteral("/tarsel/BilheteBlocoRest/BuscarProximo"),
                                     [](const standin::RecordedRequest &) { return standin::Reply{204, {}, {}, {}}; });
    }

    static void Digita(QWidget *AControl, const QString &AText)
    {
        AControl->setFocus();
        RodarPendentes();
        Digitar(AControl, AText);
    }

    static void Passageiro(TFrmPassagem *f, const QString &ADocumento, const QString &ANome)
    {
        TFraPassageiro *p = f->FraPassageiro;
        Digita(p->EdtDocumento, ADocumento);
        QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
        EXPECT_TRUE(EsperarAte([p] { return p->EdtNome->hasFocus(); }));
        RodarPendentes();
        Digita(p->EdtNome, ANome);
    }

    static void Ok(TFrmPassagem *f)
    {
        f->BtnOk->setFocus();
        RodarPendentes();
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
    }

    // Pays what is due in the kind proposed: Enter in the payment value, which then
    // confirms at once.
    static void PagarEConfirmar(TFrmPassagem *f)
    {
        QWidget *valor = f->PnlPagamento->EdtValorPagamento;
        valor->setFocus();
        RodarPendentes();
        QTest::keyClick(valor, Qt::Key_Return);
    }

    TObjectFactory bin;
    std::deque<TMessageReturn> respostas;
    QList<int> livres;
};

// The agent voids the paper ticket in the printer with a reason: the server voids that
// one, the form takes the next, and the sale goes on the new one.
TEST_F(BilheteFormTest, InutilizarTomaOProximoBilheteEVendeNele)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 24);
    QUuid anulado, novo;
    EXPECT_TRUE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        ASSERT_NE(f->Bilhete(), nullptr);
        anulado = f->Bilhete()->Id();
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010003"));
        EXPECT_TRUE(f->BtnInutilizar->isEnabled());
        QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) {
            EXPECT_EQ(d->LblTitulo->text(), QStringLiteral("Informe o motivo da inutilização do bilhete"));
            Digitar(d->MemTexto, QStringLiteral("PAPEL RASGADO"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnInutilizar, Qt::LeftButton);
        ASSERT_NE(f->Bilhete(), nullptr);
        novo = f->Bilhete()->Id();
        EXPECT_NE(novo, anulado);
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010004"));
        EXPECT_EQ(EmUso(), 1);
        f->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        Passageiro(f, QStringLiteral("55443322"), QStringLiteral("RITA"));
        PagarEConfirmar(f);
    }));
    const QJsonObject inutilizar = Corpo(QStringLiteral("BilheteBlocoRest/Inutilizar"));
    EXPECT_EQ(QUuid::fromString(inutilizar.value(QStringLiteral("Id")).toString()), anulado);
    EXPECT_EQ(inutilizar.value(QStringLiteral("Motivo")).toString(), QStringLiteral("PAPEL RASGADO"));
    EXPECT_EQ(p->Numero(), 4010004);
    EXPECT_TRUE(QString::fromUtf8(QJsonDocument(Corpo(QStringLiteral("PassagemRest/Incluir"))).toJson())
                    .contains(novo.toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    EXPECT_EQ(EmUso(), 0);
}

// From the keys: Shift+Tab from the passenger's document back to "Inutilizar Bilhete",
// Space, the reason: the paper ticket is voided as by a click.
TEST_F(BilheteFormTest, InutilizarPeloTeclado)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Abrir(Nova(s, 26), s, O::topVenda, [&](TFrmPassagem *f) {
        ASSERT_NE(f->Bilhete(), nullptr);
        const QUuid antes = f->Bilhete()->Id();
        ASSERT_TRUE(QTest::qWaitFor([f] { return QApplication::focusWidget() == f->FraPassageiro->EdtDocumento; }));
        for (int i = 0; i < 12 && QApplication::focusWidget() != f->BtnInutilizar; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), f->BtnInutilizar);
        QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) {
            Digitar(d->MemTexto, QStringLiteral("PAPEL RASGADO"));
            QTest::mouseClick(d->BtnOk, Qt::LeftButton);
        });
        QTest::keyClick(f->BtnInutilizar, Qt::Key_Space);
        ASSERT_NE(f->Bilhete(), nullptr);
        EXPECT_NE(f->Bilhete()->Id(), antes);
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(Chamadas(QStringLiteral("BilheteBlocoRest/Inutilizar")), 1);
}

// Without a reason nothing is voided and the held ticket stays.
TEST_F(BilheteFormTest, InutilizarSemMotivoMantemOBilhete)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Abrir(Nova(s, 25), s, O::topVenda, [&](TFrmPassagem *f) {
        const QUuid antes = f->Bilhete()->Id();
        QuandoModal<TFrmSolicitarTexto>([](TFrmSolicitarTexto *d) { QTest::mouseClick(d->BtnCancel, Qt::LeftButton); });
        QTest::mouseClick(f->BtnInutilizar, Qt::LeftButton);
        ASSERT_NE(f->Bilhete(), nullptr);
        EXPECT_EQ(f->Bilhete()->Id(), antes);
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010003"));
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(Chamadas(QStringLiteral("BilheteBlocoRest/Inutilizar")), 0);
    EXPECT_EQ(EmUso(), 0);
}

// A sale with no paper ticket left offers the later issue; Yes marks it and the sale
// goes on without a paper ticket.
TEST_F(BilheteFormTest, SemBilheteNaVendaSimUsaEmissaoPosterior)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    SemEstoque();
    TPassagem *p = Nova(s, 26);
    EXPECT_TRUE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        EXPECT_TRUE(f->ChkEmitirPosteriormente->isChecked());
        EXPECT_EQ(f->Bilhete(), nullptr);
        Passageiro(f, QStringLiteral("66554433"), QStringLiteral("TIAGO"));
        PagarEConfirmar(f);
    }));
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ(mensagens.front().Message,
              QStringLiteral("Não existe bilhete disponível para esta unidade. Deseja usar a opção de emissão posterior?"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Confirmação"));
    EXPECT_EQ(mensagens.front().Buttons, TMessageButton::mbYesNoFocusNo);
    EXPECT_FALSE(mostrou(QStringLiteral("Não existe bilhete disponível para esta unidade")));
    EXPECT_TRUE(mostrou(QStringLiteral("Confirma venda de passagem?")));
    const QJsonObject venda = Corpo(QStringLiteral("PassagemRest/Incluir")).value(QStringLiteral("Passagem")).toObject();
    EXPECT_FALSE(venda.value(QStringLiteral("Emitida")).toBool(true));
}

// No to the same question closes the form: nothing is sold.
TEST_F(BilheteFormTest, SemBilheteNaVendaNaoFechaAJanela)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    SemEstoque();
    respostas.push_back(TMessageReturn::msrNo);
    EXPECT_FALSE(AbrirQueFecha(Nova(s, 27), s, O::topVenda));
    EXPECT_TRUE(mostrou(QStringLiteral("Não existe bilhete disponível para esta unidade. Deseja usar a opção de emissão posterior?")));
    EXPECT_EQ(Chamadas(QStringLiteral("PassagemRest/Incluir")), 0);
}

// Issuing a ticket sold for later issue cannot be postponed again: with no paper ticket
// left the agent is only warned and the form closes without issuing.
TEST_F(BilheteFormTest, SemBilheteNaEmissaoAvisaEFecha)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    TPassagem *p = Nova(s, 28);
    EXPECT_TRUE(Abrir(p, s, O::topVenda, [&](TFrmPassagem *f) {
        QTest::mouseClick(f->ChkEmitirPosteriormente, Qt::LeftButton);
        Passageiro(f, QStringLiteral("77001122"), QStringLiteral("VERA"));
        PagarEConfirmar(f);
    }));
    IPassagemRest passagens(&standin->client());
    TPassagem *salva = nullptr;
    for (TPassagem *v : bin.Adopt(passagens.Buscar(s->Servico()->Id())))
        if (v->NumAssento() == 28)
            salva = v;
    ASSERT_NE(salva, nullptr);
    ASSERT_FALSE(salva->Emitida());

    SemEstoque();
    mensagens.clear();
    standin->server().clearRequests();
    EXPECT_FALSE(AbrirQueFecha(salva, s, O::topEmissao));
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens.front().Message, QStringLiteral("Não existe bilhete disponível para esta unidade"));
    EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
    EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
    EXPECT_EQ(Chamadas(QStringLiteral("PassagemRest/Emitir")), 0);
}

// A sale without the passenger's document (and "Informar passageiro posteriormente" not
// marked) stops at the document with its balloon: nothing is sent, the form stays open
// with what was typed and the paper ticket it holds.
TEST_F(BilheteFormTest, VendaSemDocumentoAvisaNoDocumentoENaoGrava)
{
    TServicoTrajeto *s = Servico(2010);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Abrir(Nova(s, 26), s, O::topVenda, [&](TFrmPassagem *f) {
        ASSERT_FALSE(f->ChkPassageiroPosteriormente->isChecked());
        Digita(f->FraPassageiro->EdtNome, QStringLiteral("RITA"));
        mensagens.clear();
        Ok(f);
        bool avisou = false;
        for (const TMessageRequest &m : mensagens)
            avisou |= m.Message == QStringLiteral("Informe o documento") && m.Control == f->FraPassageiro->EdtDocumento;
        EXPECT_TRUE(avisou);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->FraPassageiro->EdtNome->text(), QStringLiteral("RITA"));
        EXPECT_EQ(f->EdtNumeroPassagem->text(), QStringLiteral("4010003"));
        QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    }));
    EXPECT_EQ(Chamadas(QStringLiteral("PassagemRest/Incluir")), 0);
    EXPECT_EQ(EmUso(), 0) << "the held paper ticket goes back when the form closes";
}

} // namespace
