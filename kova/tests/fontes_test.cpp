#include "Kova.Fontes.h"

#include <QByteArrayList>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TConfigFree {
    void operator()(FcConfig *c) const { FcConfigDestroy(c); }
};
using TConfig = std::unique_ptr<FcConfig, TConfigFree>;

TConfig Carregar(const QByteArray &AXml)
{
    TConfig config(FcConfigCreate());
    if (!FcConfigParseAndLoadFromMemory(config.get(), reinterpret_cast<const FcChar8 *>(AXml.constData()), FcTrue)
        || !FcConfigBuildFonts(config.get()))
        return nullptr;
    return config;
}

// The same folders with every rule file of the system, as fontconfig reads its folder.
QByteArray ComTodasAsRegras(const QByteArray &AXml)
{
    QByteArrayList linhas;
    bool incluida = false;
    for (const QByteArray &linha : AXml.split('\n')) {
        if (linha.startsWith("<include")) {
            if (!incluida)
                linhas << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>";
            incluida = true;
            continue;
        }
        linhas << linha;
    }
    return linhas.join('\n');
}

// What decides the face and how it is drawn.
QString Escolha(FcConfig *AConfig, const char *AFamilia, int APeso, int AInclinacao, double APixels)
{
    FcPattern *pedido = FcPatternCreate();
    FcPatternAddString(pedido, FC_FAMILY, reinterpret_cast<const FcChar8 *>(AFamilia));
    FcPatternAddInteger(pedido, FC_WEIGHT, APeso);
    FcPatternAddInteger(pedido, FC_SLANT, AInclinacao);
    FcPatternAddDouble(pedido, FC_PIXEL_SIZE, APixels);
    FcConfigSubstitute(AConfig, pedido, FcMatchPattern);
    FcDefaultSubstitute(pedido);
    FcResult resultado;
    FcPattern *achada = FcFontMatch(AConfig, pedido, &resultado);
    QString texto;
    if (achada) {
        FcChar8 *formato = FcPatternFormat(achada, reinterpret_cast<const FcChar8 *>(
            "%{file} %{index} hinting=%{hinting} hintstyle=%{hintstyle} antialias=%{antialias} autohint=%{autohint} "
            "rgba=%{rgba} lcdfilter=%{lcdfilter} embolden=%{embolden} bitmap=%{embeddedbitmap} matrix=%{matrix}"));
        texto = QString::fromUtf8(reinterpret_cast<const char *>(formato));
        FcStrFree(formato);
        FcPatternDestroy(achada);
    }
    // Where a character the face lacks is looked for, in order.
    FcFontSet *ordem = FcFontSort(AConfig, pedido, FcTrue, nullptr, &resultado);
    for (int i = 0; ordem && i < ordem->nfont && i < 6; ++i) {
        FcChar8 *arquivo = nullptr;
        if (FcPatternGetString(ordem->fonts[i], FC_FILE, 0, &arquivo) == FcResultMatch)
            texto += QStringLiteral(" | ") + QString::fromUtf8(reinterpret_cast<const char *>(arquivo));
    }
    if (ordem)
        FcFontSetDestroy(ordem);
    FcPatternDestroy(pedido);
    return texto;
}

// The rule files the program leaves out change nothing for the families it asks for
// (by their own names, the Windows names the windows were designed with, and the generic
// ones), at any weight, slant and size it draws: the same face, drawn the same way, with
// the same faces after it for a missing character.
TEST(FontesTest, AsRegrasLidasDaoAsFamiliasDoProgramaOQueTodasDao)
{
    const QByteArray xml = ConfiguracaoFontesXml();
    if (xml.isEmpty())
        GTEST_SKIP() << "sem as pastas DejaVu e Liberation, o programa fica com a configuração do sistema";
    TConfig programa = Carregar(xml);
    TConfig sistema = Carregar(ComTodasAsRegras(xml));
    ASSERT_TRUE(programa && sistema);
    for (const char *familia : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Liberation Sans", "Liberation Mono",
                                "Liberation Serif", "Tahoma", "Arial", "Verdana", "Segoe UI", "Courier New",
                                "Times New Roman", "sans-serif", "monospace", "serif"}) {
        for (int peso : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
            for (int inclinacao : {FC_SLANT_ROMAN, FC_SLANT_ITALIC}) {
                for (double pixels : {6.0, 8.0, 11.0, 13.0, 16.0, 24.0, 53.0}) {
                    const QString doPrograma = Escolha(programa.get(), familia, peso, inclinacao, pixels);
                    ASSERT_FALSE(doPrograma.isEmpty()) << familia;
                    EXPECT_EQ(doPrograma, Escolha(sistema.get(), familia, peso, inclinacao, pixels))
                        << familia << " peso " << peso << " inclinação " << inclinacao << " " << pixels << " px";
                }
            }
        }
    }
}

} // namespace
