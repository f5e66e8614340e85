// The record-editing form through a small descendant: the six states' hints, buttons,
// positions and enabled controls; the function keys (modifiers ignored, only while
// their action shows); the close and delete questions answered "Não"; a failed save
// keeping the state; and Executar with every operation code.

#include "Core.Views.RegBase.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Registry.h"
#include "Exception.h"
#include "ExceptionGuard.h"
#include "ViewsTest.h"
#include "TestToolkit.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QImage>
#include <QStatusBar>

namespace {

// A small TFrmRegBase descendant with six controls. It adds a switch that makes saving throw, and
// counters for deletes and searches that the tests read.
class TFrmTeste : public TFrmRegBase {
    Q_OBJECT
public:
    TFrmTeste() : TFrmRegBase(static_cast<QWidget *>(nullptr))
    {
        // Tag 4: the state table expects this edit enabled in states 0, 1 and 5 only.
        EdtCodigo = new QLineEdit(this);
        EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
        EdtCodigo->setGeometry(16, 60, 100, 22);
        SetControlTag(EdtCodigo, 4);
        EdtNome = new QLineEdit(this);
        EdtNome->setObjectName(QStringLiteral("EdtNome"));
        EdtNome->setGeometry(16, 90, 300, 22);
        EdtFixo = new QLineEdit(this);
        EdtFixo->setObjectName(QStringLiteral("EdtFixo"));
        EdtFixo->setGeometry(16, 120, 300, 22);
        EdtFixo->setEnabled(false);
        // TagKeepAsDesigned keeps this edit disabled and in mixed case through every state.
        SetControlTag(EdtFixo, TagKeepAsDesigned);
        MemObs = new QPlainTextEdit(this);
        MemObs->setGeometry(16, 150, 300, 60);
        BtnExtra = new QPushButton(QStringLiteral("Extra"), this);
        BtnExtra->setGeometry(330, 90, 80, 22);
        // Tag 2: the state table expects this button enabled in states 2 and 3 only.
        SetControlTag(BtnExtra, 2);
        // A picture whose Tag would enable an edit in state 1 only.
        ImgFoto = new QLabel(this);
        ImgFoto->setObjectName(QStringLiteral("ImgFoto"));
        ImgFoto->setGeometry(430, 60, 64, 64);
        QPixmap foto(64, 64);
        foto.fill(Qt::darkGreen);
        ImgFoto->setPixmap(foto);
        SetControlTag(ImgFoto, 3);
        // Tab order runs code, name, fixed, memo.
        setTabOrder(EdtCodigo, EdtNome);
        setTabOrder(EdtNome, EdtFixo);
        setTabOrder(EdtFixo, MemObs);
    }
    using TFrmRegBase::ApplyState;

    QLineEdit *EdtCodigo;
    QLineEdit *EdtNome;
    QLineEdit *EdtFixo;
    QPlainTextEdit *MemObs;
    QPushButton *BtnExtra;
    QLabel *ImgFoto;
    // When set, SaveObject throws instead of saving.
    bool Falhar = false;
    int Excluidos = 0;
    int Pesquisas = 0;
    // The record being edited; null until a search, a save or a transition object fills it.
    std::shared_ptr<TCidade> Objeto;

protected:
    // Focus goes to the code edit while the form is inactive (state 0) and to the name edit while
    // editing (after F7).
    void FormCreate() override
    {
        TFrmRegBase::FormCreate();
        SetInativeControlFocus(EdtCodigo);
        SetActiveControlFocus(EdtNome);
    }
    // Counts the call, then loads a city named ACHADA into the form; the tests then expect state
    // 1.
    void ActSearchExecute() override
    {
        ++Pesquisas;
        Objeto = std::make_shared<TCidade>();
        Objeto->SetNome(QStringLiteral("ACHADA"));
        ObjectToForm();
    }
    // With an empty name the warning is shown, and the save test expects exactly that warning,
    // state 2 kept and no unhandled error.
    void FormToObject() override
    {
        if (EdtNome->text().isEmpty())
            ViewApi()->ShowMessage(EdtNome, QStringLiteral("Informe o nome"), QStringLiteral("Aviso"),
                                   TMessageType::mstWarning, true);
        // When including, there is no object yet, so one is created here.
        if (!Objeto)
            Objeto = std::make_shared<TCidade>();
        Objeto->SetNome(EdtNome->text());
    }
    // A null object clears the name.
    void ObjectToForm() override
    {
        TFrmRegBase::ObjectToForm();
        EdtNome->setText(Objeto ? Objeto->Nome() : QString());
    }
    void ClearForm() override
    {
        EdtNome->clear();
        EdtCodigo->clear();
    }
    // A thrown tarsel::Exception reaches the fixture's handler and lands in erros. On success the
    // object is replaced and handed to SetTransitionObj, which is what Executar returns after
    // Save.
    void SaveObject() override
    {
        if (Falhar)
            throw tarsel::Exception(QStringLiteral("O servidor recusou."));
        // What the server answers is a new object.
        auto salvo = std::make_shared<TCidade>();
        salvo->SetNome(Objeto->Nome() + QStringLiteral(" (SALVA)"));
        Objeto = salvo;
        SetTransitionObj(salvo);
    }
    void DeleteObject() override { ++Excluidos; }
    // static_pointer_cast assumes the transition object is a TCidade, which holds for everything
    // this form sets.
    void LoadTransitionObject() override { Objeto = std::static_pointer_cast<TCidade>(TransitionObj()); }
};

class RegBaseTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        RegisterDomainModel();
        // Rethrows to read the error: a tarsel::Exception message goes into erros, anything else
        // is recorded as "?".
        previous = tarsel::setUnhandledExceptionHandler([this](std::exception_ptr AError) {
            try {
                std::rethrow_exception(AError);
            } catch (const tarsel::Exception &E) {
                erros << E.message();
            } catch (...) {
                erros << QStringLiteral("?");
            }
        });
    }
    void TearDown() override
    {
        // Restores the handler saved in SetUp so later tests are unaffected.
        tarsel::setUnhandledExceptionHandler(previous);
        ViewsTest::TearDown();
    }

    TFrmTeste *abrir()
    {
        // Waits for activation so key clicks reach the form and its focus widget.
        auto *form = TFrmBase::CreateForm<TFrmTeste>();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    static void key(QWidget *AForm, Qt::Key AKey, Qt::KeyboardModifiers AMods = Qt::NoModifier)
    {
        // Keys go to whichever widget has focus, falling back to the form, the same way a user's
        // keystroke would.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : AForm;
        QTest::keyClick(target, AKey, AMods);
    }

    tarsel::UnhandledExceptionHandler previous;
    QStringList erros;
};

struct StateCase {
    int state;
    QString hints;
    // Pointer to member, so one list can name any of the base class's buttons.
    QList<QPair<QPushButton *TFrmRegBase::*, int>> buttons; // visible action buttons and their left
    QList<bool> enabled;                                     // EdtCodigo, EdtNome, MemObs, BtnExtra, ImgFoto
};

// Columns of the status bar right of its last dark (text) pixel, as the form paints it.
int StatusBarRightMargin(QWidget *AForm)
{
    // Returns -1 when there is no StsDefault bar, which fails the margin check.
    auto *bar = AForm->findChild<QStatusBar *>(QStringLiteral("StsDefault"));
    if (!bar)
        return -1;
    const QImage image = AForm->grab().toImage();
    const QRect band(bar->mapTo(AForm, QPoint(0, 0)), bar->size());
    // Background lightness is sampled one pixel in from the left at mid-height; a pixel more than
    // 80 darker is taken as text.
    const int background = image.pixelColor(band.left() + 1, band.center().y()).lightness();
    // Scans columns from the right edge leftward and returns how far the first column holding text
    // is from that edge, or the full width if there is none.
    for (int x = band.right(); x >= band.left(); --x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() < background - 80)
                return band.right() - x;
    return band.width();
}

} // namespace

TEST_F(RegBaseTest, EachStateShowsItsHintsButtonsAndEnabledControls)
{
    QPointer<TFrmTeste> form = abrir();
    // right = 546; the left-hand buttons step by 84 from 16 (16, 100, 184, 268).
    const int right = 642 - 80 - 16;
    const QList<StateCase> cases = {
        {0, "F7 - Incluir | F2 - Pesquisar | Esc - Fechar",
         {{&TFrmRegBase::BtnInclude, 16}, {&TFrmRegBase::BtnSearch, right}}, {true, false, false, false, false}},
        {1, "F7 - Incluir | F9 - Alterar | F11 - Cancelar | F10 - Voltar | F2 - Pesquisar | Esc - Fechar",
         {{&TFrmRegBase::BtnInclude, 16}, {&TFrmRegBase::BtnAlter, 100}, {&TFrmRegBase::BtnExclude, 184},
          {&TFrmRegBase::BtnBack, 268}, {&TFrmRegBase::BtnSearch, right}},
         {true, false, false, false, false}},
        {2, "F8 - Salvar | F10 - Voltar | Esc - Fechar", {{&TFrmRegBase::BtnSave, 16}, {&TFrmRegBase::BtnBack, 100}},
         {false, true, true, true, true}},
        {3, "F8 - Salvar | F10 - Voltar | Esc - Fechar", {{&TFrmRegBase::BtnSave, 16}, {&TFrmRegBase::BtnBack, 100}},
         {false, true, true, true, true}},
        {4, "Esc - Fechar", {{&TFrmRegBase::BtnBack, 16}}, {false, false, false, false, false}},
        {5, "Ctrl + Enter - Confirmar", {{&TFrmRegBase::BtnConfirm, 16}, {&TFrmRegBase::BtnSearch, right}},
         {true, false, false, false, false}},
    };
    // Every button must be visible exactly when its state lists it, and hidden otherwise.
    const QList<QPushButton *TFrmRegBase::*> all = {&TFrmRegBase::BtnInclude, &TFrmRegBase::BtnAlter,
                                                    &TFrmRegBase::BtnExclude, &TFrmRegBase::BtnSave,
                                                    &TFrmRegBase::BtnBack,    &TFrmRegBase::BtnPrint,
                                                    &TFrmRegBase::BtnConfirm, &TFrmRegBase::BtnSearch};
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.state);
        // ApplyState, made public by the using-declaration, applies the state just stored in Tag.
        form->SetTag(c.state);
        form->ApplyState();
        EXPECT_EQ(form->KeyHints(), c.hints);
        // The hints end clear of the window's right edge, with a margin.
        EXPECT_GE(StatusBarRightMargin(form), 4);
        for (auto member : all) {
            QPushButton *b = form->*member;
            int left = -1;
            for (const auto &v : c.buttons)
                if (v.first == member)
                    left = v.second;
            EXPECT_EQ(b->isVisible(), left >= 0) << b->objectName().toStdString();
            if (left >= 0) {
                EXPECT_EQ(b->x(), left) << b->objectName().toStdString();
                // Every visible button sits at y = 392 - 19 - 34 = 339.
                EXPECT_EQ(b->y(), 392 - 19 - 34);
                EXPECT_EQ(b->size(), QSize(80, 30));
                // Each button's caption matches the action with the same suffix; for example,
                // BtnSave matches ActSave.
                EXPECT_EQ(b->text(), form->findChild<QAction *>(QStringLiteral("Act") + b->objectName().mid(3))->text());
            }
        }
        EXPECT_EQ(form->EdtCodigo->isEnabled(), c.enabled[0]);
        EXPECT_EQ(form->EdtNome->isEnabled(), c.enabled[1]);
        EXPECT_EQ(form->MemObs->isEnabled(), c.enabled[2]);
        EXPECT_EQ(form->BtnExtra->isEnabled(), c.enabled[3]);
        // A picture follows its own rule (states 2 and 3), whatever its Tag.
        EXPECT_EQ(form->ImgFoto->isEnabled(), c.enabled[4]);
        // Tag 99 keeps its enabled flag and its case.
        EXPECT_FALSE(form->EdtFixo->isEnabled());
        EXPECT_FALSE(tarsel::views::IsUpperCase(form->EdtFixo));
        // The name edit upper-cases typed text, as the keys test shows with "outra" becoming
        // "OUTRA".
        EXPECT_TRUE(tarsel::views::IsUpperCase(form->EdtNome));
        const QString folder = ReviewScreenshotFolder();
        // Screenshots are saved only when a review folder is configured, and only for states 1 and
        // 2.
        if (!folder.isEmpty() && (c.state == 1 || c.state == 2)) {
            form->EdtNome->setText(QStringLiteral("CAMPINAS"));
            form->SetStatusMessage(QStringLiteral("Registro carregado"));
            EXPECT_TRUE(TARSEL_WAIT_UNTIL(form->StatusMessage() == QStringLiteral("Registro carregado")));
            EXPECT_TRUE(form->grab().save(QDir(folder).filePath(QStringLiteral("record-form-state-%1.png").arg(c.state))));
        }
    }
    // Without SetAllowDelete, the exclude button reads Cancelar, matching the F11 hint in state 1.
    EXPECT_EQ(form->BtnExclude->text(), QStringLiteral("Cancelar"));
    form->SetTag(0);
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The form deletes itself on close; the QPointer is null once deferred deletes have run.
    EXPECT_TRUE(form.isNull()); // freed once closed
}

TEST_F(RegBaseTest, KeysRunTheirActionsOnlyWhileShownWhateverTheModifiers)
{
    QPointer<TFrmTeste> form = abrir();
    EXPECT_EQ(QApplication::focusWidget(), form->EdtCodigo);
    // Keys for hidden actions do nothing: the state stays 0.
    key(form, Qt::Key_F9); // Alter is hidden in state 0
    EXPECT_EQ(form->Tag(), 0);
    // Shift is ignored: F7 still includes and moves focus to the name edit.
    key(form, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(form->Tag(), 2);
    EXPECT_EQ(QApplication::focusWidget(), form->EdtNome);
    key(form, Qt::Key_F10, Qt::ControlModifier); // Back from including: empty again
    EXPECT_EQ(form->Tag(), 0);
    // Alt+F2 searches; loading the result moves the form to state 1.
    key(form, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(form->Pesquisas, 1);
    EXPECT_EQ(form->Tag(), 1);
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("ACHADA"));
    // F9 (alter) gives state 3.
    key(form, Qt::Key_F9);
    EXPECT_EQ(form->Tag(), 3);
    form->EdtNome->setFocus();
    form->EdtNome->selectAll();
    QTest::keyClicks(form->EdtNome, QStringLiteral("outra"));
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("OUTRA"));
    key(form, Qt::Key_F10); // Back from altering shows the saved values again
    EXPECT_EQ(form->Tag(), 1);
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("ACHADA"));
    key(form, Qt::Key_F9);
    QTest::keyClicks(form->EdtNome, QStringLiteral(" NOVA"));
    // Saving returns to state 1 with the name built by SaveObject, and the loading panel is gone
    // afterwards.
    key(form, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(form->Tag(), 1);
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("ACHADA NOVA (SALVA)"));
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    // Enter keeps its meaning inside a memo.
    key(form, Qt::Key_F9);
    form->MemObs->setFocus();
    QTest::keyClicks(form->MemObs, QStringLiteral("a"));
    // Inside the memo, Return inserts a line break and keeps focus there.
    QTest::keyClick(form->MemObs, Qt::Key_Return);
    QTest::keyClicks(form->MemObs, QStringLiteral("b"));
    EXPECT_EQ(form->MemObs->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), form->MemObs);
    // State is forced back to 1 so Escape closes without asking.
    form->SetTag(1);
    key(form, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(mensagens.empty()); // closing in state 1 asks nothing
}

TEST_F(RegBaseTest, TheCloseAndDeleteQuestionsAnsweredNo)
{
    QPointer<TFrmTeste> form = abrir();
    key(form, Qt::Key_F7);
    QTest::keyClicks(form->EdtNome, QStringLiteral("rascunho"));
    // "Não" to the close question keeps the form open, still in state 2, with the typed text.
    resposta = TMessageReturn::msrNo;
    key(form, Qt::Key_Escape);
    ASSERT_EQ(textos(), QStringList{"Os dados que não foram salvos serão perdidos. Deseja realmente fechar?"});
    EXPECT_EQ(mensagens.back().Title, QStringLiteral("Confirmação"));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Tag(), 2);
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("RASCUNHO"));

    key(form, Qt::Key_F8);
    ASSERT_EQ(form->Tag(), 1);
    mensagens.clear();
    // Deletion is not allowed yet, so F11 asks to cancel; the answer "Não" deletes nothing and
    // keeps state 1.
    key(form, Qt::Key_F11);
    EXPECT_EQ(textos(), QStringList{"Tem certeza que deseja cancelar?"});
    EXPECT_EQ(form->Excluidos, 0);
    EXPECT_EQ(form->Tag(), 1);
    form->SetAllowDelete(true);
    resposta = TMessageReturn::msrYes;
    mensagens.clear();
    // Once deletion is allowed and the answer is "Sim", F11 deletes once, returns to state 0 and
    // clears the form.
    key(form, Qt::Key_F11);
    EXPECT_EQ(textos(), QStringList{"Tem certeza que deseja excluir?"});
    EXPECT_EQ(form->Excluidos, 1);
    EXPECT_EQ(form->Tag(), 0);
    EXPECT_TRUE(form->EdtNome->text().isEmpty());
    form->close();
}

TEST_F(RegBaseTest, AFailedSaveKeepsTheStateAndSaveEnabled)
{
    QPointer<TFrmTeste> form = abrir();
    key(form, Qt::Key_F7);
    // A validation failure abandons silently after its warning.
    key(form, Qt::Key_F8);
    EXPECT_EQ(textos(), QStringList{"Informe o nome"});
    EXPECT_TRUE(erros.isEmpty());
    EXPECT_EQ(form->Tag(), 2);
    EXPECT_TRUE(form->ActSave->isEnabled());

    QTest::keyClicks(form->EdtNome, QStringLiteral("nova"));
    form->Falhar = true;
    // A click on the save button takes the same path as F8.
    QTest::mouseClick(form->BtnSave, Qt::LeftButton);
    EXPECT_EQ(erros, QStringList{"O servidor recusou."});
    EXPECT_EQ(form->Tag(), 2);
    EXPECT_TRUE(form->ActSave->isEnabled());
    EXPECT_TRUE(form->BtnSave->isVisible());
    EXPECT_TRUE(form->BtnSave->isEnabled());
    // The typed text survives the failure, upper-cased.
    EXPECT_EQ(form->EdtNome->text(), QStringLiteral("NOVA"));
    EXPECT_EQ(ViewApi()->LoadingPanel(), nullptr);
    form->Falhar = false;
    key(form, Qt::Key_F8);
    EXPECT_EQ(form->Tag(), 1);
    form->close();
}

TEST_F(RegBaseTest, ExecutarShowsTheStateOfEachCodeAndAnswersTheTransitionObject)
{
    struct CodeCase {
        int code;
        int state;
    };
    // Operation codes map to states 0→1, 1→4, 2→2, 3→3 and 4→5; 5 and 9 fall back to 1.
    for (const CodeCase &c : {CodeCase{0, 1}, CodeCase{1, 4}, CodeCase{2, 2}, CodeCase{3, 3}, CodeCase{4, 5},
                              CodeCase{5, 1}, CodeCase{9, 1}}) {
        SCOPED_TRACE(c.code);
        auto dado = std::make_shared<TCidade>();
        dado->SetNome(QStringLiteral("ENTREGUE"));
        QPointer<TFrmTeste> form = TFrmBase::CreateForm<TFrmTeste>();
        // Runs once the modal form shows. "Sim" answers any close question, and Escape closes the
        // form, so Executar returns.
        QuandoModal<TFrmTeste>([&](TFrmTeste *f) {
            EXPECT_EQ(f->Tag(), c.state);
            EXPECT_TRUE(f->InitByOtherReg());
            EXPECT_EQ(f->EdtNome->text(), QStringLiteral("ENTREGUE"));
            resposta = TMessageReturn::msrYes;
            key(f, Qt::Key_Escape);
        });
        const std::shared_ptr<TCidade> volta = form->Executar(dado, c.code);
        // Closing without saving returns the very object that was handed in.
        EXPECT_EQ(volta, dado);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull());
    }

    // Back (F10, also in the read-only state) answers nothing.
    for (int code : {0, 1, 2}) {
        QPointer<TFrmTeste> form = TFrmBase::CreateForm<TFrmTeste>();
        // F10 closes the form, and Executar then returns nullptr.
        QuandoModal<TFrmTeste>([&](TFrmTeste *f) { key(f, Qt::Key_F10); });
        EXPECT_EQ(form->Executar(std::make_shared<TCidade>(), code), nullptr) << code;
    }

    // Confirming (Ctrl+Enter) in state 5 closes with the handed object.
    auto dado = std::make_shared<TCidade>();
    QPointer<TFrmTeste> confirmar = TFrmBase::CreateForm<TFrmTeste>();
    QuandoModal<TFrmTeste>([&](TFrmTeste *f) {
        // Ctrl+Enter triggers Confirm in state 5.
        key(f, Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(confirmar->Executar(dado, 4), dado);

    // Save, then close: the saved object, valid after the window is gone.
    QPointer<TFrmTeste> incluir = TFrmBase::CreateForm<TFrmTeste>();
    QuandoModal<TFrmTeste>([&](TFrmTeste *f) {
        f->EdtNome->setFocus();
        QTest::keyClicks(f->EdtNome, QStringLiteral(" 2"));
        key(f, Qt::Key_F8);
        EXPECT_EQ(f->Tag(), 1);
        key(f, Qt::Key_Escape);
    });
    // The name is " 2", typed into an empty new city. The returned shared_ptr keeps the saved
    // object alive after the form is deleted.
    const std::shared_ptr<TCidade> salvo = incluir->Executar(std::make_shared<TCidade>(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(incluir.isNull());
    ASSERT_TRUE(salvo);
    EXPECT_EQ(salvo->Nome(), QStringLiteral(" 2 (SALVA)"));
}

#include "regbase_test.moc"
