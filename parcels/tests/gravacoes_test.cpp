// Every write of the parcel and client windows, driven with keys and clicks as the agent
// works, in two runs: the stand-in stores the write and cuts its answer, or answers it
// with a server error (500) and stores nothing. Each write is sent exactly once. After a
// cut the agent reads that the outcome is unknown and then sees what the server holds:
// the window closed and the manager that opened it reloaded, or the window itself showing
// the server's record, and the write cannot go out again. After a 500 the agent reads the
// server's message and the window stays open with what was typed. Then the writes answered,
// with the read right after them failing (a 500, a cut answer, a dropped connection): one
// write, the failure shown, the window closed as saved and the manager reloaded.

#include "ButtonEdit.h"
#include "DecimalEdit.h"
#include "Core.Client.AppClient.h"
#include "Core.Common.ResourceStrings.h"
#include "Domain.Model.Cliente.h"
#include "Domain.Model.Encomenda.h"
#include "Domain.Model.Pessoa.h"
#include "FixedListCombo.h"
#include "LineEdit.h"
#include "MaskedEdit.h"
#include "MemTableModel.h"
#include "Modules.Kova.CadCliente.h"
#include "Modules.Kova.Encomenda.h"
#include "Modules.Kova.ItemEncomenda.h"
#include "Modules.Kova.MovItens.h"
#include "Modules.Kova.SelecionarCliente.h"
#include "Rest.Cliente.h"
#include "Rest.Encomenda.h"
#include "ToggleSwitch.h"
#include "gerenciador_fixture.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace gerenciador;
using TCampo = TFrmGerenciadorEncomendas::TCampoPesquisa;

namespace {

constexpr char kServidor[] = "Falha simulada no servidor";
// Message of the 500 armed on the read that follows an answered write; only the LeituraErro500
// runs expect to see it.
constexpr char kLeitura[] = "Falha simulada na leitura";
// Text the program must show when the read after the write is cut or dropped; both of those runs
// expect it, since only LeituraErro500 looks for kLeitura instead.
constexpr char kSemConexao[] = "Você não está conectado à internet no momento.";
// Locator of the volume the boarding and reversal cases move and then look up with
// SituacaoDoVolume.
constexpr qint64 kVol101 = 250000000101;

// Of the write, or of the read that follows a write that went through.
enum class TFalha { Corte, Erro500, LeituraErro500, LeituraCortada, LeituraSemConexao };

// Declared ahead because CasoGravacao holds a pointer to one of its member functions.
class GravacoesTest;

// One write under test: a name for the test, the path whose requests are counted, and the member
// that drives the windows for it.
struct CasoGravacao {
    const char *nome;
    const char *caminho; // the write's path
    // Called through the fixture with the run's fault, as in (this->*rodar)(falha).
    void (GravacoesTest::*rodar)(TFalha);
};

// Found by gtest for the parameter tuple, so failure output shows the case's name rather than raw
// bytes.
void PrintTo(const CasoGravacao &ACaso, std::ostream *AOut)
{
    *AOut << ACaso.nome;
}

void PrintTo(TFalha AFalha, std::ostream *AOut)
{
    // Indexed by the enum's value, so the entries must stay in the same order as TFalha's members.
    const char *nomes[] = {"answer cut", "500", "next read 500", "next read cut", "next read dropped"};
    *AOut << nomes[int(AFalha)];
}

// Suffix for the read suite's test names, such as "Postagem_LeituraCortada"; the write faults get
// their suffix at the Tabela instantiation instead.
const char *NomeDaLeitura(TFalha AFalha)
{
    switch (AFalha) {
    case TFalha::LeituraErro500: return "_LeituraErro500";
    case TFalha::LeituraCortada: return "_LeituraCortada";
    case TFalha::LeituraSemConexao: return "_LeituraSemConexao";
    default: return "";
    }
}

// Parameterized on a case and a fault; each case method asserts through the base fixture's helpers
// and records the requests it caused for the checks in the TEST_P bodies.
class GravacoesTest : public GerenciadorTest,
                      public ::testing::WithParamInterface<std::tuple<CasoGravacao, TFalha>> {
protected:
    // The base setup must run first, since the handler installed next uses the application the
    // base starts.
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        // The errors are recorded and then shown as the program shows them.
        tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AErro) {
            // Recorded before being handed on, so the test keeps the error even if HandleException
            // shows or swallows it.
            Registrar(AErro);
            // The null first argument passes no widget with the error.
            TAppClient::GetInstance()->HandleException(nullptr, AErro);
        });
    }

    // Second tuple member; the first is the CasoGravacao, read with std::get<0> wherever a case
    // arms its fault.
    TFalha Falha() const { return std::get<1>(GetParam()); }
    // True only for the cut answer to the write, the one run where the agent must read that the
    // outcome is unknown.
    bool Corte() const { return Falha() == TFalha::Corte; }
    // The server holds the write: it was answered, or only its answer was lost.
    bool Gravou() const { return Falha() != TFalha::Erro500; }
    void Armar(const CasoGravacao &ACaso)
    {
        standin::StandinServer &s = server();
        const QString caminho = QLatin1String(ACaso.caminho);
        switch (Falha()) {
        case TFalha::Corte:
            // The count of 1 means only the first request on this path is affected; a second send
            // would go through and be counted by Enviados.
            s.cutBody(caminho, 1);
            break;
        case TFalha::Erro500:
            // The server stores nothing here, which is why Gravou is false only for this fault.
            s.failWithError(caminho, 500, QStringLiteral("SomeError"), QString::fromLatin1(kServidor), 1);
            break;
        case TFalha::LeituraErro500:
            // The write itself is answered normally; only once it has succeeded is a single 500
            // armed on "/", so the failure falls on what comes after rather than on the write.
            s.afterSuccess(caminho, [&s] {
                s.failWithError(QStringLiteral("/"), 500, QStringLiteral("SomeError"), QString::fromLatin1(kLeitura), 1);
            });
            break;
        case TFalha::LeituraCortada:
            // Same as above, but the later request gets a cut answer instead of an error.
            s.afterSuccess(caminho, [&s] { s.cutBody(QStringLiteral("/"), 1); });
            break;
        case TFalha::LeituraSemConexao:
            // Same again, with the connection dropped on the later request.
            s.afterSuccess(caminho, [&s] { s.dropConnection(QStringLiteral("/"), 1); });
            break;
        }
    }
    // What the windows sent, before the test reads the server's state itself.
    void FimDaAcao() { pedidosDaAcao = standin->server().requests(); }
    // Falls back to the live list while no snapshot was taken or the snapshot is empty, for
    // example when a fatal failure ended the case before FimDaAcao.
    QList<standin::RecordedRequest> Vistos() const { return pedidosDaAcao.isEmpty() ? standin->server().requests() : pedidosDaAcao; }
    // Requests since the manager opened whose path starts so.
    int Enviados(const char *ACaminho) const
    {
        // Counts prefix matches, case-insensitively, over the requests since the last
        // clearRequests; the TEST_P bodies expect exactly 1 for the write's path.
        int n = 0;
        for (const standin::RecordedRequest &r : Vistos())
            n += r.path.startsWith(QLatin1String(ACaminho), Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }
    // The manager's list came again from the server after the write.
    bool RecarregouDepois(const char *ACaminho) const
    {
        // Order matters: a reload only counts if it comes after a request on the write's path.
        const QList<standin::RecordedRequest> pedidos = Vistos();
        // Set on the first request on the write's path; from then on, any request ending in
        // situacaoitemecidades or EncomendaRest/Localizar returns true. For example, [Postar,
        // BuscarPorSituacaoItemECidades] gives true, while [BuscarPorSituacaoItemECidades, Postar]
        // gives false.
        bool depois = false;
        for (const standin::RecordedRequest &r : pedidos) {
            if (r.path.startsWith(QLatin1String(ACaminho), Qt::CaseInsensitive))
                depois = true;
            else if (depois
                     && (r.path.endsWith(QLatin1String("situacaoitemecidades"), Qt::CaseInsensitive)
                         || r.path.endsWith(QLatin1String("EncomendaRest/Localizar"), Qt::CaseInsensitive)))
                return true;
        }
        // No reload came after the write, or the write was never seen.
        return false;
    }

    // The manager over the posted parcels leaving São Paulo.
    void AbrirComLista()
    {
        // F5 loads the manager's list; the two dispatches checked next are the known starting list
        // that the cases compare against.
        Abrir();
        Tecla(Qt::Key_F5);
        // An ASSERT here only leaves this helper; the TEST_P's HasFatalFailure check stops the
        // case's later steps from being judged.
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        ASSERT_EQ(Despachos(), (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
        // Requests and messages are cleared after the initial load, so Enviados, RecarregouDepois
        // and textos see only what the case does.
        server().clearRequests();
        mensagens.clear();
    }
    TEncomenda *Servidor(const char *AId)
    {
        // The result goes through bin.Adopt, as every direct server read in this fixture does.
        return bin.Adopt(IEncomendaRest(&standin->client()).BuscarPorId(QUuid::fromString(QLatin1String(AId))));
    }
    // Looks up a volume's state on the server by its locator among the parcel's items.
    TSituacaoItemEncomenda SituacaoDoVolume(const char *AEncomenda, qint64 ALocalizador)
    {
        const QList<TItemEncomenda *> itens = bin.Adopt(
            IItemEncomendaRest(&standin->client()).Buscar(QUuid::fromString(QLatin1String(AEncomenda)), false, false));
        for (const TItemEncomenda *i : itens)
            if (i->Localizador() == ALocalizador)
                return i->Situacao();
        // A missing volume is a non-fatal failure; the returned sieCancelado is never an expected
        // value in these cases, so the caller's EXPECT_EQ fails too.
        ADD_FAILURE() << "no volume " << ALocalizador;
        return TSituacaoItemEncomenda::sieCancelado;
    }
    // Counts the posted parcels leaving São Paulo as the server holds them; Postagem compares it
    // before and after the save.
    int Postadas()
    {
        return bin.Adopt(IEncomendaRest(&standin->client())
                             .BuscarPorSituacaoItemECidades(QUuid::fromString(QLatin1String(kSaoPaulo)), QUuid(),
                                                            TSituacaoItemEncomenda::siePostado))
            .size();
    }

    // A window a failed check left open closes, so that the test goes on.
    static void Largar(QDialog *AJanela)
    {
        // Only a window still showing is rejected, so calling it on one the program already closed
        // does nothing.
        if (AJanela->isVisible())
            AJanela->done(QDialog::Rejected);
    }

    // --- the parcel form ---------------------------------------------------------------

    static void Informar(TFrmEncomenda *AForm, QLineEdit *AEdit, const QString &ATexto)
    {
        // The form must be the active window before the keys are sent, or the typing would land
        // elsewhere.
        AForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(AForm));
        AEdit->setFocus();
        ASSERT_TRUE(EsperarAte([AEdit] { return Foco() == AEdit; }));
        // Selecting all first makes the typed text replace the field's content instead of adding
        // to it.
        AEdit->selectAll();
        Teclar(ATexto);
        // Leaves the field as the agent would, so whatever the form does on leaving it runs before
        // the next step.
        Avancar();
    }
    static void IncluirVolume(TFrmEncomenda *AForm)
    {
        // Registered before the click because the item dialog opens from it; the handler fills the
        // description and unit value, then Return in MemObs confirms the dialog.
        QuandoModal<TFrmItemEncomenda>([](TFrmItemEncomenda *d) {
            d->EdtDescricao->setFocus();
            Teclar(QStringLiteral("caixa"));
            d->EdtValorUnitario->setFocus();
            Teclar(QStringLiteral("25"));
            d->MemObs->setFocus();
            Tecla(Qt::Key_Return);
        });
        QTest::mouseClick(AForm->BtnIncluirVolume, Qt::LeftButton);
    }
    // The form after the save: closed, or open on what was typed until the agent cancels.
    void DepoisDoEnvio(TFrmEncomenda *AForm, const std::function<void()> &AAberta)
    {
        // For a cut write and for every read fault, the server holds the write, so the form must
        // close by itself.
        if (Gravou()) {
            EXPECT_TRUE(EsperarAte([AForm] { return !AForm->isVisible(); })) << "closed";
            // If the close check failed, this rejects the form so the case can continue.
            Largar(AForm);
            return;
        }
        // The form does not close later: nothing more happens, so a fixed wait.
        QTest::qWait(50);
        EXPECT_TRUE(AForm->isVisible());
        // Save is still offered, so the agent could try again after the error.
        EXPECT_TRUE(AForm->BtnSalvar->isVisible());
        AAberta();
        QTest::mouseClick(AForm->BtnCancelar, Qt::LeftButton);
        Largar(AForm);
    }

public:
    // Posts a new parcel from the form, from sender code 1 to receiver code 2 with one volume, and
    // checks the server's count of posted parcels.
    void Postagem(TFalha)
    {
        AbrirComLista();
        const int antes = Postadas();
        // Consumed in order by the prompts: the first is answered yes and the next two no.
        respostas = {TMessageReturn::msrYes, TMessageReturn::msrNo, TMessageReturn::msrNo};
        bool enviou = false;
        NaPostagem([&](TFrmEncomenda *f) {
            Informar(f, f->EdtCodRemetente, QStringLiteral("1"));
            Informar(f, f->EdtCodDestinatario, QStringLiteral("2"));
            // The destination city is set by its key directly rather than typed.
            f->CmbCidadeDestino->setKeyValue(QUuid::fromString(QLatin1String(kBH)));
            IncluirVolume(f);
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            // Button 2 of the payment-situation group is clicked 8 pixels from its left edge at
            // mid height, not at its centre.
            QAbstractButton *aPagar = f->GrpSituacaoPagto->button(2);
            QTest::mouseClick(aPagar, Qt::LeftButton, {}, QPoint(8, aPagar->height() / 2));
            // Armed only now, after the lookups that filling the form made.
            Armar(std::get<0>(GetParam()));
            QTest::mouseClick(f->BtnSalvar, Qt::LeftButton);
            // Set after the save click so ASSERT_TRUE(enviou) proves the handler reached the save
            // and did not stop at an earlier assertion.
            enviou = true;
            DepoisDoEnvio(f, [f] {
                EXPECT_EQ(f->EdtCodRemetente->text(), QStringLiteral("1"));
                EXPECT_EQ(f->Itens().size(), 1);
            });
        });
        // Opening the form runs the NaPostagem handler; control returns here once the form is
        // done.
        Clicar(janela->ActPostarEncomenda);
        ASSERT_TRUE(enviou);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
        // One more posted parcel exactly when the server holds the write.
        EXPECT_EQ(Postadas(), antes + (Gravou() ? 1 : 0));
        if (Gravou()) {
            // The two parcels from the start plus the new one, read again from the server.
            EXPECT_EQ(Despachos().size(), 3) << "the new parcel, as the server holds it";
            // Checks that the question about printing the volume labels was not shown.
            EXPECT_FALSE(textos().contains(QStringLiteral("Deseja imprimir as etiquetas dos volumes?")));
        }
    }

    // Edits parcel 25000101's additional value to 7 and checks the value the server holds.
    void Alteracao(TFalha)
    {
        AbrirComLista();
        ClicarEncomenda(QStringLiteral("25000101"));
        respostas = {TMessageReturn::msrYes};
        bool enviou = false;
        // The handler waits until the destination city combo is enabled, taken as the form having
        // finished loading the parcel.
        QuandoPronto<TFrmEncomenda>([](TFrmEncomenda *f) { return f->CmbCidadeDestino->isEnabled(); }, [&](TFrmEncomenda *f) {
            Informar(f, f->EdtValorAdicional, QStringLiteral("7"));
            Armar(std::get<0>(GetParam()));
            QTest::mouseClick(f->BtnSalvar, Qt::LeftButton);
            enviou = true;
            // After a 500 the form still holds 7.
            DepoisDoEnvio(f, [f] { EXPECT_EQ(f->EdtValorAdicional->value(), tarsel::Money::parse(u"7")); });
        });
        Clicar(janela->ActAlterarEncomenda);
        ASSERT_TRUE(enviou);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
        // 0 is the value the parcel has before the edit, so the server shows 7 only when the write
        // stands.
        EXPECT_EQ(Servidor(kEnc101)->ValorAdicional(), tarsel::Money::parse(Gravou() ? u"7" : u"0"));
    }

    // 25000102, paid in part, its volume arrived: the rest is paid before the delivery.
    void Finalizacao(TFalha)
    {
        // Lands the parcel's volume on freight 5001 through the client before the manager opens,
        // so the volume has arrived when the delivery starts.
        IItemEncomendaRest(&standin->client()).Desembarcar(250000000103, QUuid::fromString(QLatin1String(kFrete5001)));
        Abrir();
        Pesquisar(TCampo::cpDespacho, QStringLiteral("25000102"));
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        // A search by dispatch number leaves just this parcel in the list.
        ASSERT_EQ(Despachos(), QStringList{QStringLiteral("25000102")});
        server().clearRequests();
        mensagens.clear();
        respostas = {TMessageReturn::msrYes};
        bool enviou = false;
        // The handler runs once the form has proposed a remaining amount above zero.
        QuandoPronto<TFrmEncomenda>([](TFrmEncomenda *f) { return f->EdtValorPagamento->value() > tarsel::Money(); },
                                    [&](TFrmEncomenda *f) {
                                        Armar(std::get<0>(GetParam()));
                                        // The remaining value as proposed, in cash: the save starts by itself.
                                        QTest::mouseClick(f->BtnAdicionarValor, Qt::LeftButton);
                                        enviou = true;
                                        // After a 500 the form still lists the existing payment
                                        // plus the one just added.
                                        DepoisDoEnvio(f, [f] { EXPECT_EQ(f->Pagtos().size(), 2); });
                                    });
        Clicar(janela->ActEntregarVolumes);
        ASSERT_TRUE(enviou);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
        // The payment form ends the action: the movement window is never opened.
        EXPECT_FALSE(janelas.Classes.contains(QStringLiteral("TFrmMovItens"))) << "nothing delivered on it";
        // The server keeps the one existing payment after a 500 and two when the write stands.
        EXPECT_EQ(bin.Adopt(IPagtoEncomendaRest(&standin->client()).Buscar(QUuid::fromString(QLatin1String(kEnc102)))).size(),
                  Gravou() ? 2 : 1);
    }

    // --- the volume movement window ----------------------------------------------------

    static QTreeWidgetItem *Volume(TFrmMovItens *AJanela, qint64 ALocalizador)
    {
        // Walks the whole tree, the parcel rows and their volume rows alike.
        QTreeWidgetItemIterator it(AJanela->GrdEncomendas);
        // Volume rows are those whose RoleTipoLinha data is 2 and whose first column shows the
        // locator; nullptr when no row matches.
        for (; *it; ++it)
            if ((*it)->data(0, TFrmMovItens::RoleTipoLinha).toInt() == 2 && (*it)->text(0) == QString::number(ALocalizador))
                return *it;
        return nullptr;
    }
    static void Marcar(TFrmMovItens *AJanela, qint64 ALocalizador)
    {
        QTreeWidgetItem *item = Volume(AJanela, ALocalizador);
        ASSERT_NE(item, nullptr) << ALocalizador;
        QTreeWidget *grade = AJanela->GrdEncomendas;
        const QRect celula = grade->visualItemRect(item);
        // The click lands inside column 0, 8 pixels short of its right edge and on the row's
        // vertical centre.
        const int direita = grade->columnViewportPosition(0) + grade->columnWidth(0) - 8;
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, QPoint(direita, celula.center().y()));
        // The click must make this row current, because Space then toggles the check on the
        // current item only.
        ASSERT_EQ(grade->currentItem(), item);
        QTest::keyClick(grade, Qt::Key_Space);
        // Fails the case if Space did not check the row.
        ASSERT_EQ(item->checkState(0), Qt::Checked);
    }
    static void LigarLeitor(TFrmMovItens *AJanela)
    {
        AJanela->TgsUsarLeitor->setFocus();
        // Space toggles the switch on; the ASSERT fails if it was already on, since that would
        // have switched it off.
        QTest::keyClick(AJanela->TgsUsarLeitor, Qt::Key_Space);
        ASSERT_TRUE(AJanela->TgsUsarLeitor->isChecked());
    }

    static void Fechada(TFrmMovItens *j)
    {
        // Once the window has closed, Largar does nothing; it only acts on a window left open by a
        // failed check.
        EXPECT_TRUE(EsperarAte([j] { return !j->isVisible(); })) << "closed";
        Largar(j);
    }
    // After a cut the window closes at once as uncertain, whatever the mode: nothing of it
    // can be marked or read again (the manager reloads).
    void DepoisDoMovimento(TFrmMovItens *j, const std::function<void()> &AAberta)
    {
        // Cut writes and read faults both have the write stored, so the window closes by itself.
        if (Gravou()) {
            Fechada(j);
            return;
        }
        // After a 500 the server's message must appear, and the window must still be showing,
        // before what it kept is checked and the agent closes it.
        ASSERT_TRUE(EsperarAte([this] { return textos().contains(QString::fromLatin1(kServidor)); }));
        ASSERT_TRUE(j->isVisible());
        AAberta();
        QTest::mouseClick(j->BtnClose, Qt::LeftButton);
    }
    // Marks the volume and finishes; after a 500 it stays marked until the agent closes.
    void MoverMarcado(TFrmMovItens *j, qint64 ALocalizador)
    {
        Marcar(j, ALocalizador);
        // Armed after the marking, so only the finish request is targeted.
        Armar(std::get<0>(GetParam()));
        // Finishing sends the movement write for the marked volumes.
        QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
        DepoisDoMovimento(j, [j, ALocalizador] {
            ASSERT_NE(Volume(j, ALocalizador), nullptr);
            EXPECT_EQ(Volume(j, ALocalizador)->checkState(0), Qt::Checked);
        });
    }
    // Reads the locator; after a 500 the volume and the field's text stay.
    void MoverLido(TFrmMovItens *j, qint64 ALocalizador)
    {
        // With the reader on, focus is expected in EdtLocalizador, and reading a locator there
        // sends the write at once.
        LigarLeitor(j);
        Armar(std::get<0>(GetParam()));
        ASSERT_EQ(QApplication::focusWidget(), j->EdtLocalizador);
        QTest::keyClicks(j->EdtLocalizador, QString::number(ALocalizador));
        // Return after the typed locator is what sends the write, so the fault was armed just
        // before it.
        QTest::keyClick(j->EdtLocalizador, Qt::Key_Return);
        DepoisDoMovimento(j, [j, ALocalizador] {
            EXPECT_NE(Volume(j, ALocalizador), nullptr);
            EXPECT_EQ(j->EdtLocalizador->text(), QString::number(ALocalizador));
        });
    }
    // Shared steps for the freight movements: choose freight 5001, move inside the window, then
    // wait until the manager is ready.
    void Movimento(QAction *AAcao, const std::function<void(TFrmMovItens *)> &AMover)
    {
        bool moveu = false;
        // The freight choice is set up before the action that asks for it.
        EscolherFrete(QStringLiteral("5001"));
        NaMovimentacao([&](TFrmMovItens *j) {
            AMover(j);
            // Closes a window a failed check left open, so the action's click can return.
            Largar(j);
            moveu = true;
        });
        Clicar(AAcao);
        // Set only after AMover returns, so this proves the window opened and the move ran.
        ASSERT_TRUE(moveu);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
    }

    void Embarque(TFalha)
    {
        AbrirComLista();
        // Boards kVol101 by reading its locator; the server shows it in transit only when the
        // write stands.
        Movimento(janela->ActEmbarcarVolumes, [this](TFrmMovItens *j) { MoverLido(j, kVol101); });
        EXPECT_EQ(SituacaoDoVolume(kEnc101, kVol101),
                  Gravou() ? TSituacaoItemEncomenda::sieEmTransito : TSituacaoItemEncomenda::siePostado);
    }
    void EmbarqueMarcado(TFalha)
    {
        AbrirComLista();
        // Same boarding as Embarque, but with the volume marked in the list and finished with a
        // click.
        Movimento(janela->ActEmbarcarVolumes, [this](TFrmMovItens *j) { MoverMarcado(j, kVol101); });
        EXPECT_EQ(SituacaoDoVolume(kEnc101, kVol101),
                  Gravou() ? TSituacaoItemEncomenda::sieEmTransito : TSituacaoItemEncomenda::siePostado);
    }
    void Desembarque(TFalha)
    {
        AbrirComLista();
        // Unloads kAcima53 from freight 5001; it awaits delivery only when the write stands.
        Movimento(janela->ActDesembarcarVolumes,
                  [this](TFrmMovItens *j) { MoverMarcado(j, kAcima53); });
        EXPECT_EQ(SituacaoDoVolume(kEnc301, kAcima53),
                  Gravou() ? TSituacaoItemEncomenda::sieAguardandoEntrega : TSituacaoItemEncomenda::sieEmTransito);
    }
    void Estorno(TFalha)
    {
        // Boards the volume through the client first, so there is a boarding to reverse.
        IItemEncomendaRest(&standin->client()).Embarcar(kVol101, QUuid::fromString(QLatin1String(kFrete5001)));
        AbrirComLista();
        Movimento(janela->ActEstornarEmbarque,
                  [this](TFrmMovItens *j) { MoverMarcado(j, kVol101); });
        // After a reversal the volume is back to posted; after a 500 it stays in transit.
        EXPECT_EQ(SituacaoDoVolume(kEnc101, kVol101),
                  Gravou() ? TSituacaoItemEncomenda::siePostado : TSituacaoItemEncomenda::sieEmTransito);
    }
    void Entrega(TFalha)
    {
        Abrir();
        Pesquisar(TCampo::cpDespacho, QStringLiteral("25000301"));
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        ASSERT_EQ(Despachos(), QStringList{QStringLiteral("25000301")});
        server().clearRequests();
        mensagens.clear();
        // The single answer declines the receipt term, so delivering does not read back the
        // delivered volumes.
        resposta = TMessageReturn::msrNo; // no receipt term
        bool moveu = false;
        // The receiver choice is set up before the delivery action asks for it.
        janelas_encomendas::EscolherRecebedor();
        NaMovimentacao([&](TFrmMovItens *j) {
            MoverMarcado(j, kAcima31);
            Largar(j);
            moveu = true;
        });
        Clicar(janela->ActEntregarVolumes);
        ASSERT_TRUE(moveu);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
        // Delivered only when the write stands; otherwise the volume still awaits delivery.
        EXPECT_EQ(SituacaoDoVolume(kEnc301, kAcima31),
                  Gravou() ? TSituacaoItemEncomenda::sieEntregue : TSituacaoItemEncomenda::sieAguardandoEntrega);
    }

    // The delivery with the receipt term asked for: it reads the delivered volumes.
    void EntregaComTermo(TFalha)
    {
        Abrir();
        Pesquisar(TCampo::cpDespacho, QStringLiteral("25000301"));
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        server().clearRequests();
        mensagens.clear();
        // Yes asks for the receipt term, so the read that follows the delivery is the one that
        // fails.
        resposta = TMessageReturn::msrYes;
        bool moveu = false;
        janelas_encomendas::EscolherRecebedor();
        NaMovimentacao([&](TFrmMovItens *j) {
            Marcar(j, kAcima31);
            Armar(std::get<0>(GetParam()));
            QTest::mouseClick(j->BtnFinalizar, Qt::LeftButton);
            Fechada(j);
            moveu = true;
        });
        Clicar(janela->ActEntregarVolumes);
        ASSERT_TRUE(moveu);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
        EXPECT_EQ(SituacaoDoVolume(kEnc301, kAcima31), TSituacaoItemEncomenda::sieEntregue);
    }

    // --- the manager's own write ---------------------------------------------------------

    void Cancelamento(TFalha)
    {
        AbrirComLista();
        ClicarEncomenda(QStringLiteral("25000101"));
        resposta = TMessageReturn::msrYes;
        // Armed after the parcel is selected, so the selection's requests are not hit.
        Armar(std::get<0>(GetParam()));
        Clicar(janela->ActCancelarEncomenda);
        ASSERT_TRUE(EsperarAte([this] { return Pronta(); }));
        FimDaAcao();
        EXPECT_EQ(Servidor(kEnc101)->Situacao(), Gravou() ? TSituacaoPadrao::spCancelado : TSituacaoPadrao::spAtivo);
        // Either way the list is the server's: without 25000101 once it is cancelled.
        EXPECT_EQ(Despachos(), Gravou() ? QStringList{QStringLiteral("25000103")}
                                       : (QStringList{QStringLiteral("25000101"), QStringLiteral("25000103")}));
    }

    // --- the client register --------------------------------------------------------------

    QPointer<TFrmCadCliente> AbrirCadastro()
    {
        // Opened without a parent and kept in a QPointer, so later checks can tell whether the
        // form was deleted.
        QPointer<TFrmCadCliente> cadastro = TFrmBase::CreateForm<TFrmCadCliente>(static_cast<QWidget *>(nullptr));
        cadastro->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(cadastro));
        // The register opens with focus on the code field; the requests made while opening are
        // then cleared.
        EXPECT_TRUE(EsperarAte([cadastro] { return Foco() == cadastro->EdtCodigo; }));
        server().clearRequests();
        mensagens.clear();
        return cadastro;
    }
    static void Fechar(QPointer<TFrmCadCliente> ACadastro)
    {
        // Tag 0 is set before the delete so that closing does not ask the agent anything.
        if (ACadastro)
            ACadastro->SetTag(0); // closes without asking
        // When the form is already gone, data() is null and deleting it does nothing.
        delete ACadastro.data();
    }

    // Includes a new client with the keyboard and checks what the register shows and what the
    // server stores.
    void SalvarCliente(TFalha)
    {
        QPointer<TFrmCadCliente> c = AbrirCadastro();
        // F7 starts an inclusion with focus on the person type; Down picks the next type and focus
        // moves to the name.
        Tecla(Qt::Key_F7);
        ASSERT_EQ(Foco(), c->CmbTipoPessoa);
        Tecla(Qt::Key_Down);
        ASSERT_TRUE(EsperarAte([c] { return Foco() == c->EdtNome; }));
        Teclar(QStringLiteral("cliente incerto"));
        Avancar();
        // The new client's CPF is typed, then the field is left, before the save is armed.
        Teclar(QString::fromLatin1(clientes::kCpfNovo));
        Avancar();
        Armar(std::get<0>(GetParam()));
        // F8 saves.
        Tecla(Qt::Key_F8);
        // Any message shows that the save's outcome has been reported.
        ASSERT_TRUE(EsperarAte([this] { return !mensagens.empty(); }));
        // Its result is not used: it only gives the name time to appear uppercased, or the form
        // time to go, before the ASSERT and EXPECT below.
        EsperarAte([&] { return !c || c->EdtNome->text() == QStringLiteral("CLIENTE INCERTO"); });
        ASSERT_TRUE(c);
        EXPECT_EQ(c->EdtNome->text(), QStringLiteral("CLIENTE INCERTO"));
        // Looks the client up on the server by the CPF typed above.
        TCliente *guardado = bin.Adopt(IClienteRest(&standin->client()).BuscarPorCpfCnpj(QStringLiteral("123.456.789-09")));
        if (Gravou()) {
            // Tag 1 shows a saved record; the code shown must be the one the server gave.
            EXPECT_EQ(c->Tag(), 1) << "showing the server's client";
            ASSERT_TRUE(guardado);
            EXPECT_EQ(c->EdtCodigo->text(), QString::number(guardado->Pessoa()->Codigo()));
            F8SemEfeito(c);
        } else {
            // Tag 2 is the inclusion still open with what was typed.
            EXPECT_EQ(c->Tag(), 2) << "still including";
            EXPECT_FALSE(guardado);
        }
        Fechar(c);
    }
    // Save is not offered while a saved record shows.
    void F8SemEfeito(TFrmCadCliente *ACadastro)
    {
        // F8 goes to the active window, so the register is activated first.
        ACadastro->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ACadastro));
        Tecla(Qt::Key_F8);
        // F8 does nothing here: nothing happens, so a fixed wait.
        QTest::qWait(50);
    }

    // Loads client code 1 and cancels it from the register.
    void CancelarCliente(TFalha)
    {
        QPointer<TFrmCadCliente> c = AbrirCadastro();
        c->EdtCodigo->setFocus();
        Teclar(QStringLiteral("1"));
        Tecla(Qt::Key_Return);
        // Tag 1 means the client is loaded; it must be active before the cancellation.
        ASSERT_TRUE(EsperarAte([c] { return c->Tag() == 1; }));
        ASSERT_EQ(c->EdtSituacao->text(), QStringLiteral("ATIVO"));
        // Cleared again, since loading the client made requests of its own.
        server().clearRequests();
        mensagens.clear();
        resposta = TMessageReturn::msrYes;
        Armar(std::get<0>(GetParam()));
        QTest::mouseClick(c->BtnExclude, Qt::LeftButton);
        // Waits for either the unknown-outcome message or the server's error; its result is not
        // used, because the checks below decide.
        EsperarAte([&] {
            return mostrou(ResourceStrings::MsgOutcomeUnknown()) || mostrou(QString::fromLatin1(kServidor));
        });
        ASSERT_TRUE(c);
        // Either way the register still shows the same saved client; only its situation depends on
        // the server.
        EXPECT_EQ(c->Tag(), 1);
        EXPECT_EQ(c->EdtNome->text(), QStringLiteral("JOSE DA SILVA"));
        EXPECT_EQ(c->EdtSituacao->text(), Gravou() ? QStringLiteral("CANCELADO") : QStringLiteral("ATIVO"));
        Fechar(c);
    }

protected:
    // Holds what the direct server reads return.
    TObjectFactory bin;
    // Snapshot taken by FimDaAcao; it stays empty until then.
    QList<standin::RecordedRequest> pedidosDaAcao;
};

// The write and fault runs: exactly one send, the message that fits the fault, no loading panel
// left, and a reload only after a cut.
TEST_P(GravacoesTest, UmEnvioEDepoisOQueOServidorTem)
{
    const CasoGravacao &c = std::get<0>(GetParam());
    (this->*c.rodar)(std::get<1>(GetParam()));
    // A case that stopped on an ASSERT has nothing meaningful left to count.
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Enviados(c.caminho), 1) << clientes::LinhasDosPedidos(standin->server().requests()).join(QLatin1Char('|')).toStdString();
    const QString incerto = ResourceStrings::MsgOutcomeUnknown();
    // In this suite the fault is either a cut or a 500, so each of these two messages must appear
    // in exactly one of the runs.
    EXPECT_EQ(textos().contains(incerto), Corte()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(textos().contains(QString::fromLatin1(kServidor)), !Corte()) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    // Paths with "Encomenda", including the ItemEncomendaRest ones, belong to the manager; the
    // ClienteRest paths do not, so the client cases skip the reload check.
    const bool doGerenciador = QByteArray(c.caminho).contains("Encomenda");
    if (doGerenciador) {
        EXPECT_EQ(RecarregouDepois(c.caminho), Corte()) << "the manager reloads after an unknown outcome only";
    }
}

// The write went through and the read after it fails.
class LeituraAposGravacaoTest : public GravacoesTest {};

// The read fault runs: the write went through, so there is one send, no unknown-outcome message,
// the read's failure shown, and the manager reloaded.
TEST_P(LeituraAposGravacaoTest, TheWriteStandsAndTheWindowClosesAsSaved)
{
    const CasoGravacao &c = std::get<0>(GetParam());
    (this->*c.rodar)(std::get<1>(GetParam()));
    // Cleared before any early return, so a fault still armed cannot carry over into the next run.
    server().clearFaults();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Enviados(c.caminho), 1) << clientes::LinhasDosPedidos(standin->server().requests()).join(QLatin1Char('|')).toStdString();
    const QString vistos = textos().join(QLatin1Char('|'));
    EXPECT_FALSE(textos().contains(ResourceStrings::MsgOutcomeUnknown())) << vistos.toStdString();
    // Only the 500 on the read shows the server's message; a cut or dropped read shows the
    // no-connection text.
    EXPECT_TRUE(textos().contains(QString::fromUtf8(Falha() == TFalha::LeituraErro500 ? kLeitura : kSemConexao)))
        << vistos.toStdString();
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    if (QByteArray(c.caminho).contains("Encomenda")) {
        EXPECT_TRUE(RecarregouDepois(c.caminho)) << "the manager reloads";
    }
}

// Five cases by three read faults, fifteen tests.
INSTANTIATE_TEST_SUITE_P(
    Leitura, LeituraAposGravacaoTest,
    ::testing::Combine(
        ::testing::Values(CasoGravacao{"Postagem", "/tarsel/EncomendaRest/Postar", &GravacoesTest::Postagem},
                          CasoGravacao{"Alteracao", "/tarsel/EncomendaRest/Postar", &GravacoesTest::Alteracao},
                          CasoGravacao{"FinalizacaoPagto", "/tarsel/EncomendaRest/Postar", &GravacoesTest::Finalizacao},
                          CasoGravacao{"EntregaComTermo", "/tarsel/ItemEncomendaRest/Entregar", &GravacoesTest::EntregaComTermo},
                          CasoGravacao{"SalvarCliente", "/tarsel/ClienteRest/Salvar", &GravacoesTest::SalvarCliente}),
        ::testing::Values(TFalha::LeituraErro500, TFalha::LeituraCortada, TFalha::LeituraSemConexao)),
    [](const ::testing::TestParamInfo<std::tuple<CasoGravacao, TFalha>> &AInfo) {
        // Names such as "SalvarCliente_LeituraSemConexao".
        return std::string(std::get<0>(AInfo.param).nome) + NomeDaLeitura(std::get<1>(AInfo.param));
    });

// Eleven cases by two write faults, twenty-two tests; Alteracao and FinalizacaoPagto share
// Postagem's path.
INSTANTIATE_TEST_SUITE_P(
    Tabela, GravacoesTest,
    ::testing::Combine(
        ::testing::Values(CasoGravacao{"Postagem", "/tarsel/EncomendaRest/Postar", &GravacoesTest::Postagem},
                          CasoGravacao{"Alteracao", "/tarsel/EncomendaRest/Postar", &GravacoesTest::Alteracao},
                          CasoGravacao{"FinalizacaoPagto", "/tarsel/EncomendaRest/Postar", &GravacoesTest::Finalizacao},
                          CasoGravacao{"Embarque", "/tarsel/ItemEncomendaRest/Embarcar", &GravacoesTest::Embarque},
                          CasoGravacao{"EmbarqueMarcado", "/tarsel/ItemEncomendaRest/Embarcar", &GravacoesTest::EmbarqueMarcado},
                          CasoGravacao{"Desembarque", "/tarsel/ItemEncomendaRest/Desembarcar", &GravacoesTest::Desembarque},
                          CasoGravacao{"EstornoEmbarque", "/tarsel/ItemEncomendaRest/EstornarEmbarque", &GravacoesTest::Estorno},
                          CasoGravacao{"Entrega", "/tarsel/ItemEncomendaRest/Entregar", &GravacoesTest::Entrega},
                          CasoGravacao{"CancelamentoEncomenda", "/tarsel/EncomendaRest/Cancelar", &GravacoesTest::Cancelamento},
                          CasoGravacao{"SalvarCliente", "/tarsel/ClienteRest/Salvar", &GravacoesTest::SalvarCliente},
                          CasoGravacao{"CancelarCliente", "/tarsel/ClienteRest/Cancelar", &GravacoesTest::CancelarCliente}),
        ::testing::Values(TFalha::Corte, TFalha::Erro500)),
    [](const ::testing::TestParamInfo<std::tuple<CasoGravacao, TFalha>> &AInfo) {
        // Names such as "Embarque_Corte" or "CancelarCliente_Erro500".
        return std::string(std::get<0>(AInfo.param).nome) + (std::get<1>(AInfo.param) == TFalha::Corte ? "_Corte" : "_Erro500");
    });

} // namespace
