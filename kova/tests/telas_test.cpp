// Every routine window and modal form on the counter laptop's screen (1366 x 768): it
// opens wholly on the screen, and one round of Tab from its first control reaches every
// control, each wholly in view while it has the focus. The pictures of these windows
// at that size are taken by scripts/screenshots.sh.

#include "telas.h"

#include "Domain.Common.Sessao.h"
#include "Modules.Kova.Encomenda.h"
#include "Shared.Views.AlterarSenha.h"


namespace {

using telas::Carregando;
using telas::TelasTest;
using telas::Verificar;

TEST_F(TelasTest, EveryRoutineWindowIsWholeAndTabReachesEveryControlInView)
{
    entrar();
    // The routines with a window of their own, as the agent opens them.
    const QStringList codigos{QStringLiteral("002"), QStringLiteral("003"), QStringLiteral("004"), QStringLiteral("010"),
                              QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("303"), QStringLiteral("403")};
    for (const QString &codigo : codigos) {
        const QList<QWidget *> antes = QApplication::topLevelWidgets();
        rotina(codigo);
        TFrmBase *form = nullptr;
        EsperarAte([&] { return (form = janelaNova(antes)) != nullptr && !Carregando(); }, 5000);
        RodarPendentes();
        Verificar(form, codigo);
        if (form && form->isVisible())
            QTest::mouseClick(form->BtnClose, Qt::LeftButton);
        EsperarAte([&] { return !janelaNova(antes); }, 5000);
    }
}

TEST_F(TelasTest, EveryModalFormIsWholeAndTabReachesEveryControlInView)
{
    entrar();
    struct Caso {
        const char *nome;
        std::function<void()> abrir;
    };
    const Caso casos[] = {
        {"parcel posting", [] { TFrmEncomenda::Postar(nullptr, TOperacaoEncomenda::oePostagem); }},
        {"password change", [this] { rotina(QStringLiteral("9901")); }},
    };
    for (const Caso &caso : casos)
        EXPECT_TRUE(telas::VerificarModal("TFrmBase", QString::fromLatin1(caso.nome), caso.abrir))
            << caso.nome << " showed no modal form";
}

} // namespace
