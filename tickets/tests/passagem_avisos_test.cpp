// The ticket form's refusals that stop it before anything is sent, against the stand-in:
// a ticket handed in without its service or stretch never opens the form, and OK
// without the passenger's name is refused at the name, in a sale and in a reservation.

#include "Modules.Kova.Passagem.h"

#include "Core.Views.Api.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "LineEdit.h"
#include "Modules.Kova.Passageiro.h"
#include "Rest.Passagem.h"
#include "WindowTest.h"
#include "servicos_teste.h"

#include <QApplication>
#include <QPushButton>

namespace {

using O = TTipoOperacaoPassagem;

class PassagemAvisosTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterDomainModel();
        SimAsPerguntas();
        servicos_teste::Entrar(*standin, QStringLiteral("ANA"), QStringLiteral("ana123"),
                               QString::fromLatin1(testing_support::demo::kUnidadeSaoPaulo));
        servico = servicos_teste::Servico(standin->client(), bin, QStringLiteral("SAO PAULO"),
                                          QStringLiteral("BELO HORIZONTE"), 1010);
        ASSERT_NE(servico, nullptr);
    }

    void TearDown() override
    {
        Sessao()->Limpar();
        bin.DestroyObjects();
        WindowTest::TearDown();
    }

    // The ticket calls that write, since the last clear.
    QStringList Escritas() const
    {
        QStringList out;
        for (const standin::RecordedRequest &r : standin->server().requests())
            for (const char *escrita : {"PassagemRest/Incluir", "PassagemRest/Reservar", "PassagemRest/Confirmar"})
                if (r.path.endsWith(QLatin1String(escrita)))
                    out << r.path;
        return out;
    }

    static bool FormAberto()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmPassagem *>(w) && w->isVisible())
                return true;
        return false;
    }

    TObjectFactory bin;
    TServicoTrajeto *servico = nullptr;
};

// A ticket without its service, or without its stretch, is refused with a warning
// titled "Aviso" before the form shows; the caller gets the silent abort and the busy
// overlay is gone.
TEST_F(PassagemAvisosTest, SemServicoOuTrajetoOFormularioNaoAbre)
{
    struct TCaso {
        const char *Nome;
        bool SemServico;
        bool SemTrajeto;
        bool SemServicoTrajeto;
        const char *Texto;
    };
    const TCaso casos[] = {
        {"no service", true, false, false, "Nenhum serviço selecionado"},
        {"no stretch on the ticket", false, true, false, "Nenhum trajeto selecionado ou o trajeto é inválido para este serviço"},
        {"no service stretch", false, false, true, "Nenhum trajeto selecionado ou o trajeto é inválido para este serviço"},
    };
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        TPassagem *passagem = servicos_teste::Nova(bin, servico, 30);
        if (c.SemServico)
            passagem->SetServico(nullptr);
        if (c.SemTrajeto)
            passagem->SetTrajeto(nullptr);
        mensagens.clear();
        standin->server().clearRequests();
        bool abriu = false;
        QList<int> livres{30};
        EXPECT_THROW(
            {
                const auto retorno = TFrmPassagem::PreencherPassagem(passagem, c.SemServicoTrajeto ? nullptr : servico,
                                                                     O::topVenda, livres, QUuid());
                abriu = bool(retorno);
            },
            tarsel::EAbort);
        EXPECT_FALSE(abriu);
        ASSERT_EQ(textos(), QStringList{QString::fromUtf8(c.Texto)});
        EXPECT_EQ(mensagens.front().Title, QStringLiteral("Aviso"));
        EXPECT_EQ(mensagens.front().Type, TMessageType::mstWarning);
        EXPECT_FALSE(FormAberto());
        EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
        EXPECT_TRUE(Escritas().isEmpty()) << Escritas().join(QLatin1Char('|')).toStdString();
    }
}

// OK without the passenger's name (or with blanks only) asks its question, then gives the
// balloon "Informe o nome do passageiro" titled "Aviso" at the name; nothing is written and
// the form stays open for the name.
TEST_F(PassagemAvisosTest, OkSemNomeDoPassageiroAvisaNoNome)
{
    struct TCaso {
        const char *Nome;
        O Operacao;
        const char *Documento;  // typed before OK; empty: none
        const char *Digitado;   // in the name
    };
    const TCaso casos[] = {
        {"sale", O::topVenda, "99887001", ""},
        {"sale, blanks only", O::topVenda, "99887002", "   "},
        {"reservation", O::topReserva, "", ""},
    };
    int assento = 30;
    for (const TCaso &c : casos) {
        SCOPED_TRACE(c.Nome);
        TPassagem *passagem = servicos_teste::Nova(bin, servico, assento);
        QList<int> livres{assento++};
        mensagens.clear();
        bool avisou = false;
        bool aberto = false;
        QWidget *foco = nullptr;
        QuandoModal<TFrmPassagem>([&](TFrmPassagem *f) {
            TFraPassageiro *p = f->FraPassageiro;
            EXPECT_TRUE(EsperarAte([f] { return f->focusWidget() && f->focusWidget()->hasFocus(); }));
            if (*c.Documento) {
                p->EdtDocumento->setFocus();
                QTest::keyClicks(p->EdtDocumento, QString::fromLatin1(c.Documento));
                QTest::keyClick(p->EdtDocumento, Qt::Key_Return);
                EXPECT_TRUE(EsperarAte([p] { return p->EdtNome->hasFocus(); }));
            }
            p->EdtNome->setFocus();
            p->EdtNome->selectAll();
            QTest::keyClicks(p->EdtNome, QString::fromLatin1(c.Digitado));
            standin->server().clearRequests();
            QTest::mouseClick(f->BtnOk, Qt::LeftButton);
            for (const TMessageRequest &m : mensagens)
                avisou |= m.Message == QStringLiteral("Informe o nome do passageiro") && m.Title == QStringLiteral("Aviso")
                          && m.Control == p->EdtNome;
            aberto = f->isVisible();
            foco = QApplication::focusWidget();
            EXPECT_EQ(foco, p->EdtNome);
            f->reject();
        });
        EXPECT_FALSE(TFrmPassagem::PreencherPassagem(passagem, servico, c.Operacao, livres, QUuid()));
        EXPECT_TRUE(avisou) << textos().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(Escritas().isEmpty()) << Escritas().join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
