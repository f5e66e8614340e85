#include "Core.Common.Components.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(CommonComponents, ImageListsHaveTheirSizesAndCounts)
{
    TCommonComponents cc(qApp);
    struct Case {
        const TImageList *list;
        int count;
        int side;
    } cases[] = {{&cc.ImgList16x16, 26, 16}, {&cc.ImgLstActions, 8, 16}, {&cc.ImgLstMenuBar, 4, 16}, {&cc.ImgLst24x24, 6, 24}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.list->Count(), c.count);
        EXPECT_EQ(c.list->Size(), QSize(c.side, c.side));
        for (int i = 0; i < c.list->Count(); ++i)
            EXPECT_FALSE(c.list->Icon(i).pixmap(c.list->Size()).isNull()) << c.list->Names().at(i).toStdString();
    }
    // The title bar buttons rely on these positions.
    EXPECT_EQ(cc.ImgLstMenuBar.IndexOf(QStringLiteral("fechar-janela")), 0);
    EXPECT_EQ(cc.ImgLstMenuBar.IndexOf(QStringLiteral("maximizar")), 1);
    EXPECT_EQ(cc.ImgLstMenuBar.IndexOf(QStringLiteral("restaurar")), 2);
    EXPECT_TRUE(cc.ImgList16x16.Icon(99).isNull());
    EXPECT_TRUE(cc.ImgList16x16.Icon(QStringLiteral("nada")).isNull());
}

TEST(CommonComponents, GridStylesAsSpecified)
{
    TCommonComponents cc(qApp);
    EXPECT_EQ(cc.Styles().size(), 9);
    EXPECT_EQ(cc.StyleFonteBrancaFundoAzulEscuro().Background, QColor(0x11, 0x16, 0x51));
    EXPECT_EQ(cc.StyleFontePretaFundoVerdeClaro().Background, QColor(0x1C, 0xFF, 0x1C));
    EXPECT_EQ(cc.StyleFontePretaFundoLaranja().Background, QColor(0xEA, 0x95, 0x5B));
    EXPECT_EQ(cc.StyleFontePretaFundoVermelhoClaro().Background, QColor(0xFF, 0x4F, 0x4F));
    EXPECT_EQ(cc.StyleFonteVermelhaFundoCinzaClaro().TextColor, QColor(Qt::red));
    ASSERT_NE(cc.Style(QStringLiteral("StyleFonteBrancaFundoCinza")), nullptr);
    EXPECT_EQ(cc.Style(QStringLiteral("StyleFonteBrancaFundoCinza"))->Background, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(cc.Style(QStringLiteral("Nenhum")), nullptr);
    EXPECT_EQ(cc.PDFExport.Author, QStringLiteral("Tarsel Kova"));
    EXPECT_EQ(cc.PDFExport.Quality, 95);
}

TEST(CommonComponents, StandardButtonsSpeakPortugueseAfterCreate)
{
    auto *cc = new TCommonComponents(qApp);
    cc->DataModuleCreate();
    ASSERT_TRUE(cc->LocalizerActive()) << "qt6-translations-l10n missing?";
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
    delete cc;
    QDialogButtonBox after(QDialogButtonBox::Cancel);
    EXPECT_EQ(after.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancel"));
}

TEST(CommonComponents, AMakersPictureIsMadeWhenFirstDrawnAndShared)
{
    TImageList list(QSize(16, 16));
    int made = 0;
    list.Add(QStringLiteral("quadrado"), [&made] {
        ++made;
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        return QIcon(pm);
    });
    // Asking for the icon (a button that is not shown yet) makes nothing.
    const QIcon icon = list.Icon(0);
    const QIcon again = list.Icon(QStringLiteral("quadrado"));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(icon.isNull());
    // Drawn: made once, for every copy.
    const QImage drawn = icon.pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(again.pixmap(QSize(16, 16)).toImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(list.Icon(0).actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(made, 1);
}
