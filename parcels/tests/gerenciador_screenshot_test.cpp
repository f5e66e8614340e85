// A picture of the parcel manager for review, written where TARSEL_SCREENSHOT_DIR points
// (docs/screenshots in the repository): a parcel expanded to its volumes and a volume
// expanded to its movements. Every text the grid shows fits its column, and every
// control lies inside the window.

#include "gerenciador_fixture.h"
#include "TestToolkit.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>

using namespace gerenciador;

namespace {

class GerenciadorLook : public GerenciadorTest {};

TEST_F(GerenciadorLook, ParcelaComVolumesEMovimentos)
{
    Abrir();
    // A full-HD counter screen rather than the test platform's small one.
    janela->resize(1920, 1080);
    QCoreApplication::processEvents();
    Tecla(Qt::Key_F5);
    ASSERT_EQ(Despachos().size(), 2);
    ClicarEncomenda(QStringLiteral("25000103"));
    Tecla(Qt::Key_F12);
    QTreeView *grade = janela->GrdEncomendas;
    const QModelIndex encomenda = LinhaEncomenda(QStringLiteral("25000103"));
    ASSERT_TRUE(grade->isExpanded(encomenda));
    // Down to the first volume (the caption row is passed by), Right opens its movements.
    QTest::keyClick(grade, Qt::Key_Down);
    const QModelIndex volume = janela->Grade->index(1, 0, encomenda);
    ASSERT_EQ(grade->currentIndex().siblingAtColumn(0), volume);
    QTest::keyClick(grade, Qt::Key_Right);
    ASSERT_TRUE(grade->isExpanded(volume));
    QCoreApplication::processEvents();

    // Every text of every row shown, and every caption, fits its column.
    const int margem = 2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    std::function<void(const QModelIndex &, int)> conferir = [&](const QModelIndex &APai, int ANivel) {
        for (int r = 0; r < janela->Grade->rowCount(APai); ++r) {
            for (int c = 0; c < janela->Grade->columnCount(); ++c) {
                const QModelIndex i = janela->Grade->index(r, c, APai);
                const QString texto = i.data().toString();
                if (texto.isEmpty())
                    continue;
                QFont fonte = grade->font();
                if (i.data(Qt::FontRole).isValid())
                    fonte = i.data(Qt::FontRole).value<QFont>();
                const int recuo = c == 0 ? grade->indentation() * (ANivel + 1) : 0;
                EXPECT_LE(QFontMetrics(fonte).horizontalAdvance(texto) + margem + recuo, grade->columnWidth(c))
                    << "column " << c << " " << texto.toStdString();
            }
            const QModelIndex filho = janela->Grade->index(r, 0, APai);
            if (grade->isExpanded(filho))
                conferir(filho, ANivel + 1);
        }
    };
    conferir(QModelIndex(), 0);
    const QFontMetrics cabecalho(grade->header()->font());
    for (int c = 0; c < janela->Grade->columnCount(); ++c) {
        const QString titulo = janela->Grade->headerData(c, Qt::Horizontal).toString();
        EXPECT_LE(cabecalho.horizontalAdvance(titulo) + 12, grade->header()->sectionSize(c)) << titulo.toStdString();
    }
    for (QAction *a : janela->Acoes()) {
        QPushButton *b = janela->BotaoAcao(a);
        EXPECT_TRUE(janela->rect().contains(QRect(b->mapTo(janela, QPoint(0, 0)), b->size()))) << b->objectName().toStdString();
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << b->text().toStdString();
    }
    for (QWidget *w : {static_cast<QWidget *>(janela->CmbSituacao), static_cast<QWidget *>(janela->CmbCidadeOrigem),
                       static_cast<QWidget *>(janela->CmbCidadeDestino), static_cast<QWidget *>(janela->TgsRecarregarEncomendas),
                       static_cast<QWidget *>(grade)})
        EXPECT_TRUE(janela->rect().contains(QRect(w->mapTo(janela, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
    EXPECT_LE(janela->TgsRecarregarEncomendas->sizeHint().width(), janela->TgsRecarregarEncomendas->width());

    const QImage shot = janela->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString pasta = ReviewScreenshotFolder();
    if (!pasta.isEmpty()) {
        ASSERT_TRUE(QDir().mkpath(pasta));
        EXPECT_TRUE(shot.save(QDir(pasta).filePath(QStringLiteral("gerenciador-encomendas.png")), "PNG"));
    }

    // The tests' parcel: the longest locator, a unit's long name, an embark reversal.
    Pesquisar(TFrmGerenciadorEncomendas::cpDespacho, QStringLiteral("25000301"));
    const QModelIndex outra = LinhaEncomenda(QStringLiteral("25000301"));
    ASSERT_TRUE(grade->isExpanded(outra));
    // The search panel stays open over the results, the filters empty and disabled.
    EXPECT_TRUE(janela->PnlFiltros->isVisible());
    EXPECT_FALSE(janela->CmbSituacao->isEnabled());
    if (!pasta.isEmpty()) {
        EXPECT_TRUE(janela->grab().save(QDir(pasta).filePath(QStringLiteral("gerenciador-pesquisa.png")), "PNG"));
    }
    grade->expandAll();
    conferir(QModelIndex(), 0);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
}

} // namespace
