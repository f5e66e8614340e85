/*
 * Builds the shared image lists and grid row styles and installs the Portuguese Qt translations.
 * Each TImageList keeps three parallel lists (name, icon, maker), and a maker is turned into a
 * lazily made icon the first time Icon asks for that index. The pictures come from two sources:
 * glyph draws line pictures on a 16-unit grid, and standard reads the application style's icon
 * only when it is called. The constructor fills every list and style before returning, and
 * DataModuleCreate can be called again because it first removes the translators it installed
 * earlier.
 */
#include "Core.Common.Components.h"
#include "Theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QTranslator>

#include <memory>

// Set by the start-up and cleared by the destructor only when it still points at the object being
// destroyed.
TCommonComponents *CommonComponents = nullptr;

// The three lists grow together, so one index addresses the name, the icon and the maker of the
// same entry.
void TImageList::Add(const QString &name, const QIcon &icon)
{
    m_names.append(name);
    m_icons.append(icon);
    // A null maker marks the icon as already given, so Icon returns it as it is.
    m_makers.append(nullptr);
}

void TImageList::Add(const QString &name, std::function<QIcon()> maker)
{
    m_names.append(name);
    // Holds an empty icon until Icon first asks for this index and replaces it with the lazy
    // engine.
    m_icons.append(QIcon());
    m_makers.append(std::move(maker));
}

namespace {

// An icon made when it is first drawn or measured: the windows ask for icons of buttons
// and menus that are not shown yet (a style's icon reads and decodes all its files).
// Copies share the icon made.
class TIconeAdiado : public QIconEngine {
public:
    explicit TIconeAdiado(std::function<QIcon()> AMaker) : FEstado(std::make_shared<TEstado>())
    {
        FEstado->Maker = std::move(AMaker);
    }

    // Every query goes through Icone, so the first paint, pixmap or size request is the one that
    // runs the maker.
    void paint(QPainter *APainter, const QRect &ARect, QIcon::Mode AMode, QIcon::State AState) override
    {
        Icone().paint(APainter, ARect, Qt::AlignCenter, AMode, AState);
    }
    QPixmap pixmap(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icone().pixmap(ASize, AMode, AState);
    }
    QSize actualSize(const QSize &ASize, QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icone().actualSize(ASize, AMode, AState);
    }
    QList<QSize> availableSizes(QIcon::Mode AMode, QIcon::State AState) override
    {
        return Icone().availableSizes(AMode, AState);
    }
    QString iconName() override { return Icone().name(); }
    // Not made yet: a picture is expected (the makers give the style's or a drawn one).
    bool isNull() override { return FEstado->Feito && FEstado->Icone.isNull(); }
    QString key() const override { return QStringLiteral("TIconeAdiado"); }
    // The clone gets the same shared TEstado, so each QIcon copy sees one result and the maker
    // runs at most once.
    QIconEngine *clone() const override { return new TIconeAdiado(FEstado); }

private:
    // Shared by every copy of the engine; Feito tells whether Icone has already been filled.
    struct TEstado {
        std::function<QIcon()> Maker;
        QIcon Icone;
        bool Feito = false;
    };
    explicit TIconeAdiado(std::shared_ptr<TEstado> AEstado) : FEstado(std::move(AEstado)) {}

    // Feito is set before the maker runs, so a nested call during making gets the empty icon
    // instead of recursing. The maker is moved out and cleared, which frees its captured values
    // once it has run.
    const QIcon &Icone()
    {
        if (!FEstado->Feito) {
            FEstado->Feito = true;
            std::function<QIcon()> maker = std::move(FEstado->Maker);
            FEstado->Maker = nullptr;
            if (maker)
                FEstado->Icone = maker();
        }
        return FEstado->Icone;
    }

    std::shared_ptr<TEstado> FEstado;
};

} // namespace

// Wraps the maker in the lazy engine on the first request and drops the maker, so later calls
// return copies of that same QIcon. An index below 0 or past the end, including the -1 of an
// unknown name, gives an empty icon.
QIcon TImageList::Icon(int index) const
{
    if (index < 0 || index >= m_icons.size())
        return QIcon();
    if (m_makers.at(index)) {
        m_icons[index] = QIcon(new TIconeAdiado(std::move(m_makers[index])));
        m_makers[index] = nullptr;
    }
    return m_icons.at(index);
}

// An unknown name gives IndexOf's -1, which Icon(int) turns into an empty icon.
QIcon TImageList::Icon(const QString &name) const
{
    return Icon(IndexOf(name));
}

// When names repeat, the first entry with that name is found.
int TImageList::IndexOf(const QString &name) const
{
    return m_names.indexOf(name);
}

namespace {

const QColor kInk(0x11, 0x16, 0x51);

// Simple line pictures of our own, drawn at any size, for what the style has no icon for.
QIcon glyph(const QString &name, int size, const QColor &ink = kInk)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Integer size divided by 16.0 stays fractional: 24 gives 1.5, not 1.
    const qreal s = size / 16.0;
    p.scale(s, s);
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (name == QLatin1String("fechar-janela")) {
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    } else if (name == QLatin1String("maximizar")) {
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.drawLine(QPointF(3.5, 5), QPointF(12.5, 5));
    } else if (name == QLatin1String("restaurar")) {
        p.drawRect(QRectF(3.5, 6.5, 6, 6));
        p.drawPolyline(QPolygonF({QPointF(6.5, 6.5), QPointF(6.5, 3.5), QPointF(12.5, 3.5), QPointF(12.5, 9.5), QPointF(9.5, 9.5)}));
    } else if (name == QLatin1String("minimizar")) {
        p.drawLine(QPointF(4, 12), QPointF(12, 12));
    } else if (name == QLatin1String("incluir")) {
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
        p.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (name == QLatin1String("alterar")) {
        QPainterPath path;
        path.moveTo(3, 13);
        path.lineTo(4, 10);
        path.lineTo(11, 3);
        path.lineTo(13, 5);
        path.lineTo(6, 12);
        path.closeSubpath();
        p.drawPath(path);
    } else if (name == QLatin1String("pesquisar")) {
        p.drawEllipse(QPointF(7, 7), 4, 4);
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
    } else if (name == QLatin1String("imprimir")) {
        p.drawRect(QRectF(2.5, 6.5, 11, 5));
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        p.drawRect(QRectF(4.5, 9.5, 7, 4));
    } else if (name == QLatin1String("usuario")) {
        p.drawEllipse(QPointF(8, 5), 2.6, 2.6);
        // QPainter arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half
        // of the ellipse.
        p.drawArc(QRectF(3, 9, 10, 8), 0, 180 * 16);
    } else if (name == QLatin1String("senha")) {
        p.drawEllipse(QPointF(5, 8), 2.5, 2.5);
        p.drawLine(QPointF(7.5, 8), QPointF(14, 8));
        p.drawLine(QPointF(12, 8), QPointF(12, 11));
    } else if (name == QLatin1String("configuracao")) {
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            // Eight turns of 45 degrees around the centre give eight spokes from radius 4 to 6.
            p.rotate(i * 45);
            p.drawLine(QPointF(0, 4), QPointF(0, 6));
            p.restore();
        }
    } else if (name == QLatin1String("passagem")) {
        p.drawRoundedRect(QRectF(2.5, 4.5, 11, 7), 1, 1);
        // The thinner dashed pen is set only for the last line of this picture, because the
        // painter is discarded when glyph returns.
        p.setPen(QPen(ink, 1.0, Qt::DashLine));
        p.drawLine(QPointF(6, 4.5), QPointF(6, 11.5));
    } else if (name == QLatin1String("encomenda")) {
        p.drawRect(QRectF(3.5, 5.5, 9, 8));
        p.drawLine(QPointF(3.5, 5.5), QPointF(6, 2.5));
        p.drawLine(QPointF(12.5, 5.5), QPointF(10, 2.5));
        p.drawLine(QPointF(6, 2.5), QPointF(10, 2.5));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 13.5));
    } else if (name == QLatin1String("cliente")) {
        p.drawEllipse(QPointF(6, 5), 2.2, 2.2);
        p.drawArc(QRectF(2, 9, 8, 7), 0, 180 * 16);
        p.drawLine(QPointF(11, 6), QPointF(14, 6));
        p.drawLine(QPointF(11, 9), QPointF(14, 9));
    } else if (name == QLatin1String("relatorio")) {
        p.drawRect(QRectF(3.5, 2.5, 9, 11));
        for (qreal y : {5.5, 8.0, 10.5})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    } else if (name == QLatin1String("mapa") || name == QLatin1String("onibus")) {
        p.drawRoundedRect(QRectF(2.5, 3.5, 11, 8), 1.5, 1.5);
        p.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
        p.drawEllipse(QPointF(5, 12.5), 1.2, 1.2);
        p.drawEllipse(QPointF(11, 12.5), 1.2, 1.2);
    } else if (name == QLatin1String("dinheiro")) {
        p.drawRect(QRectF(1.5, 4.5, 13, 7));
        p.drawEllipse(QPointF(8, 8), 2, 2);
    } else if (name == QLatin1String("calendario")) {
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
        p.drawLine(QPointF(5, 2), QPointF(5, 4.5));
        p.drawLine(QPointF(11, 2), QPointF(11, 4.5));
    } else if (name == QLatin1String("confirmar")) {
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 11.5), QPointF(13, 4.5)}));
    } else {
        // The fallback also covers misspelled names, so a wrong name shows a circle instead of an
        // empty icon.
        p.drawEllipse(QPointF(8, 8), 5, 5);
    }
    return QIcon(pm);
}

std::function<QIcon()> standard(QStyle::StandardPixmap sp)
{
    // The style is looked up when the icon is first made, not when it is added. With no style the
    // result is an empty icon.
    return [sp] { return QApplication::style() ? QApplication::style()->standardIcon(sp) : QIcon(); };
}

} // namespace

// Sets the pixel size of each list (three at 16, one at 24) and fills the lists and styles, so the
// accessors work as soon as the object exists.
TCommonComponents::TCommonComponents(QObject *owner)
    : QObject(owner), ImgList16x16(QSize(16, 16)), ImgLstActions(QSize(16, 16)), ImgLstMenuBar(QSize(16, 16)),
      ImgLst24x24(QSize(24, 24))
{
    setObjectName(QStringLiteral("CommonComponents"));
    PDFExport.Author = QStringLiteral("Tarsel Kova");
    PDFExport.Creator = QStringLiteral("Tarsel Kova");
    PDFExport.Subject = QStringLiteral("FastReport PDF export");
    buildImages();
    buildStyles();
}

// Takes out and deletes the installed translators so the application is not left holding pointers
// to deleted translators.
TCommonComponents::~TCommonComponents()
{
    removeTranslators();
    if (CommonComponents == this)
        CommonComponents = nullptr;
}

void TCommonComponents::buildImages()
{
    const QStringList drawn16 = {
        QStringLiteral("incluir"),   QStringLiteral("alterar"),   QStringLiteral("pesquisar"), QStringLiteral("imprimir"),
        QStringLiteral("usuario"),   QStringLiteral("senha"),     QStringLiteral("configuracao"),
        QStringLiteral("passagem"),  QStringLiteral("encomenda"), QStringLiteral("cliente"),   QStringLiteral("relatorio"),
        QStringLiteral("mapa"),      QStringLiteral("dinheiro"),  QStringLiteral("calendario"), QStringLiteral("confirmar"),
    };
    ImgList16x16.Add(QStringLiteral("ok"), standard(QStyle::SP_DialogOkButton));
    ImgList16x16.Add(QStringLiteral("cancelar"), standard(QStyle::SP_DialogCancelButton));
    ImgList16x16.Add(QStringLiteral("salvar"), standard(QStyle::SP_DialogSaveButton));
    ImgList16x16.Add(QStringLiteral("fechar"), standard(QStyle::SP_DialogCloseButton));
    ImgList16x16.Add(QStringLiteral("excluir"), standard(QStyle::SP_TrashIcon));
    ImgList16x16.Add(QStringLiteral("voltar"), standard(QStyle::SP_ArrowBack));
    ImgList16x16.Add(QStringLiteral("atualizar"), standard(QStyle::SP_BrowserReload));
    ImgList16x16.Add(QStringLiteral("informacao"), standard(QStyle::SP_MessageBoxInformation));
    ImgList16x16.Add(QStringLiteral("alerta"), standard(QStyle::SP_MessageBoxWarning));
    ImgList16x16.Add(QStringLiteral("seta-direita"), standard(QStyle::SP_ArrowRight));
    ImgList16x16.Add(QStringLiteral("seta-esquerda"), standard(QStyle::SP_ArrowLeft));
    // The pictures are drawn the first time they are asked for: a start shows few of them.
    for (const QString &n : drawn16)
        ImgList16x16.Add(n, [n] { return glyph(n, 16); });

    // Each entry points at the 16x16 list's icon by index. All eight names are added above, so the
    // index is never -1. The lambda captures this, so it depends on this object staying alive.
    for (const char *n : {"incluir", "salvar", "alterar", "excluir", "voltar", "pesquisar", "imprimir", "fechar"}) {
        const QString name = QString::fromLatin1(n);
        // Looked up once, when the lists are built; adding more images later does not change it.
        const int i = ImgList16x16.IndexOf(name);
        ImgLstActions.Add(name, [this, i] { return ImgList16x16.Icon(i); });
    }

    // White pictures: they sit on the dark title strip.
    for (const char *n : {"fechar-janela", "maximizar", "restaurar", "minimizar"})
        ImgLstMenuBar.Add(QString::fromLatin1(n), [name = QString::fromLatin1(n)] { return glyph(name, 16, Qt::white); });

    for (const char *n : {"atualizar", "encomenda", "pesquisar", "mapa", "imprimir", "onibus"}) {
        const QString name = QString::fromLatin1(n);
        // Only "atualizar" comes from the style; the other five are drawn at 24 pixels.
        if (name == QLatin1String("atualizar"))
            ImgLst24x24.Add(name, standard(QStyle::SP_BrowserReload));
        else
            ImgLst24x24.Add(name, [name] { return glyph(name, 24); });
    }
}

void TCommonComponents::buildStyles()
{
    const QColor lightGrey(0xEB, 0xEB, 0xEB);
    // The order must match the fixed indexes of the header's accessors, 0 to 8. An invalid QColor
    // or an empty family with size 0 leaves that text setting to the grid's default.
    m_styles = {
        {QStringLiteral("StyleFonteVermelhaFundoCinzaClaro"), lightGrey, QColor(Qt::red), {}, 0},
        {QStringLiteral("StyleFonteAzulFundoCinzaClaro"), lightGrey, QColor(Qt::blue), {}, 0},
        {QStringLiteral("StyleFontePretaFundoCinzaClaro"), lightGrey, QColor(Qt::black), {}, 0},
        {QStringLiteral("StyleFontePretaFundoBranco"), QColor(Qt::white), QColor(Qt::black), {}, 0},
        // Tahoma at 11 pixels, in the installed family the windows use for it.
        {QStringLiteral("StyleFonteBrancaFundoAzulEscuro"), QColor(0x11, 0x16, 0x51), QColor(Qt::white),
         tarsel::theme::UiFamily(), 11},
        {QStringLiteral("StyleFontePretaFundoVerdeClaro"), QColor(0x1C, 0xFF, 0x1C), QColor(), {}, 0},
        {QStringLiteral("StyleFontePretaFundoLaranja"), QColor(0xEA, 0x95, 0x5B), QColor(), {}, 0},
        {QStringLiteral("StyleFontePretaFundoVermelhoClaro"), QColor(0xFF, 0x4F, 0x4F), QColor(), {}, 0},
        {QStringLiteral("StyleFonteBrancaFundoCinza"), QColor(0x80, 0x80, 0x80), QColor(Qt::white), {}, 0},
    };
}

// A linear search that returns the first style with that name. The pointer refers into m_styles
// and stays valid only while that list is unchanged.
const TGridStyle *TCommonComponents::Style(const QString &name) const
{
    for (const TGridStyle &s : m_styles)
        if (s.Name == name)
            return &s;
    return nullptr;
}

void TCommonComponents::removeTranslators()
{
    for (QTranslator *t : std::as_const(m_translators)) {
        // At the application's own destruction the translators go with it.
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(t);
        // Deleted whether or not the application still exists, because this object owns the
        // translators it allocated.
        delete t;
    }
    m_translators.clear();
}

// Calling it again first removes what the last call installed, so translators never pile up.
void TCommonComponents::DataModuleCreate()
{
    // Off, load, on: the same order as the localizer of the original.
    removeTranslators();
    // Qt's own translation folder, where the qtbase and qt catalogs are searched.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *file : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto *t = new QTranslator;
        // A file that is missing or fails to load is deleted and not kept. LocalizerActive becomes
        // true only if at least one file loaded.
        if (t->load(QString::fromLatin1(file), dir)) {
            QCoreApplication::installTranslator(t);
            m_translators.append(t);
        } else {
            delete t;
        }
    }
}
