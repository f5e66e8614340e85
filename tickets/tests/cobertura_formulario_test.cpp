// The ticket form against the stand-in in a unit that sells on paper stock (00004,
// BETO), driven by keys and clicks: a company without PIS or COFINS gets its warning
// and no form, and a sale left with no paper ticket and no later issue stops at the
// ticket number.

#include "Modules.Kova.Passagem.h"

#include "Core.Views.Api.h"
#include "Core.Views.Base.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "Modules.Kova.Passageiro.h"
#include "Rest.Linha.h"
#include "Rest.Servico.h"
#include "WindowTest.h"
#include "servicos_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

namespace {

using O = TTipoOperacaoPassagem;

using servicos_teste::kCuritiba;

class FormularioBlocoTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        SimAsPerguntas();
        servicos_teste::EntrarBetoCuritiba(*standin);
    }

    void TearDown() override
    {
        Sessao()->Limpar();
        bin.DestroyObjects();
        WindowTest::TearDown();
    }

    TServicoTrajeto *Servico(const QString &AOrigem, const QString &ADestino, int ACodigo)
    {
        return servicos_teste::Servico(standin->client(), bin, AOrigem, ADestino, ACodigo);
    }

    TPassagem *Nova(TServicoTrajeto *AServico, int AAssento) { return servicos_teste::Nova(bin, AServico, AAssento); }

    int Chamadas(const QString &AFimDoCaminho) const
    {
        int n = 0;
        for (const standin::RecordedRequest &r : standin->server().requests())
            n += r.path.section(QLatin1Char('?'), 0, 0).endsWith(AFimDoCaminho, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    int EmUso() const { return standin->server().bilhetesEmUso(QString::fromLatin1(kCuritiba)); }

    static void Digita(QWidget *AControl, const QString &AText)
    {
        AControl->setFocus();
        RodarPendentes();
        Digitar(AControl, AText);
    }

    TObjectFactory bin;
    QList<int> livres;
};

// Without the company's PIS or COFINS the form shows the warning and closes by itself:
// no paper ticket is taken and nothing is sold.
TEST_F(FormularioBlocoTest, SemPisOuCofinsAvisaEFecha)
{
    struct TCaso {
        const char *Rota;
        const char *Aviso;
    };
    const TCaso casos[] = {{"/tarsel/PisRest", "PIS não configurado"}, {"/tarsel/CofinsRest", "COFINS não configurado"}};
    int assento = 20;
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Aviso);
        standin->server().clearHandlers();
        standin->server().setHandler("GET", QString::fromLatin1(c.Rota),
                                     [](const standin::RecordedRequest &) { return standin::Reply{204, {}, {}, {}}; });
        TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("CURITIBA"), 2010);
        ASSERT_NE(s, nullptr);
        mensagens.clear();
        standin->server().clearRequests();
        // A form still open long after the warning is closed and reported.
        {
            const FechaSeFicarAberto<TFrmPassagem> guarda(15000);
            EXPECT_FALSE(TFrmPassagem::PreencherPassagem(Nova(s, assento++), s, O::topVenda, livres, QUuid()));
        }
        ASSERT_EQ(mensagens.size(), 1u) << textos().join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(mensagens.front().Message, QString::fromUtf8(c.Aviso));
        EXPECT_EQ(mensagens.front().Title, QStringLiteral("Atenção"));
        EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
        EXPECT_EQ(Chamadas(QStringLiteral("BilheteBlocoRest/BuscarProximo")), 0);
        EXPECT_EQ(Chamadas(QStringLiteral("PassagemRest/Incluir")), 0);
        EXPECT_EQ(EmUso(), 0);
    }
}

// The unit has no paper ticket for this line: the sale takes the later issue, then AG.
// FEDERAL, which cannot be issued later, finds no free-pass ticket either. OK then stops
// at the ticket number with its balloon; nothing is sold and the form stays open.
TEST_F(FormularioBlocoTest, SemBilheteESemEmissaoPosteriorPedeONumero)
{
    TServicoTrajeto *s = Servico(QStringLiteral("SAO PAULO"), QStringLiteral("BELO HORIZONTE"), 1010);
    ASSERT_NE(s, nullptr);
    bool avisou = false, aberto = false, opcaoMarcada = false, opcaoHabilitada = true, semGratuidade = false;
    QuandoModal<TFrmPassagem>([&](TFrmPassagem *f) {
        EXPECT_TRUE(EsperarAte([f] { return f->focusWidget() && f->focusWidget()->hasFocus(); }));
        RodarPendentes();
        EXPECT_TRUE(f->PnlBilhete->isVisible());
        EXPECT_TRUE(f->ChkEmitirPosteriormente->isChecked());
        f->CmbTipo->setFocus();
        QTest::keyClick(f->CmbTipo, Qt::Key_Home);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f->CmbTipo, Qt::Key_Down);
        EXPECT_EQ(f->CmbTipo->currentText(), QStringLiteral("AG. FEDERAL"));
        opcaoMarcada = f->ChkEmitirPosteriormente->isChecked();
        opcaoHabilitada = f->ChkEmitirPosteriormente->isEnabled();
        semGratuidade = mostrou(QStringLiteral("Não existe bilhete disponível para esta unidade"));
        TFraPassageiro *p = f->FraPassageiro;
        Digita(p->EdtDocumento, QStringLiteral("41414141"));
        QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
        EXPECT_TRUE(EsperarAte([p] { return p->EdtNome->hasFocus(); }));
        RodarPendentes();
        Digita(p->EdtNome, QStringLiteral("AGENTE FEDERAL"));
        mensagens.clear();
        f->BtnOk->setFocus();
        RodarPendentes();
        QTest::mouseClick(f->BtnOk, Qt::LeftButton);
        for (const TMessageRequest &m : mensagens)
            avisou |= m.Message == QStringLiteral("Informe o número da passagem") && m.Control == f->EdtNumeroPassagem;
        aberto = f->isVisible();
        if (aberto)
            QTest::mouseClick(f->BtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(TFrmPassagem::PreencherPassagem(Nova(s, 30), s, O::topVenda, livres, QUuid()));

    EXPECT_TRUE(semGratuidade);
    EXPECT_FALSE(opcaoMarcada);
    EXPECT_FALSE(opcaoHabilitada);
    EXPECT_TRUE(avisou) << textos().join(QLatin1String(" | ")).toStdString();
    EXPECT_TRUE(aberto);
    EXPECT_EQ(Chamadas(QStringLiteral("PassagemRest/Incluir")), 0);
    EXPECT_EQ(EmUso(), 0);
}

} // namespace
