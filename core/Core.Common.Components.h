#pragma once
// Shared non-visual components of every window: image lists, grid styles, the
// Portuguese texts of the standard dialogs, and the export settings of reports.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QTranslator;

// A fixed-size list of pictures, addressed by index (as the windows' buttons are) or name.
// A picture given as a maker is made on its first use: the style's icons load files,
// which the start-up need not wait for.
class TImageList {
public:
    explicit TImageList(QSize size = QSize(16, 16)) : m_size(size) {}
    QSize Size() const { return m_size; }
    int Count() const { return m_icons.size(); }
    void Add(const QString &name, const QIcon &icon);
    void Add(const QString &name, std::function<QIcon()> maker);
    QIcon Icon(int index) const;            // empty icon outside the list
    QIcon Icon(const QString &name) const;  // empty icon for an unknown name
    int IndexOf(const QString &name) const; // -1 when unknown
    QStringList Names() const { return m_names; }

private:
    QSize m_size;
    mutable QList<QIcon> m_icons;
    mutable QList<std::function<QIcon()>> m_makers;
    QStringList m_names;
};

// One row style of the grids.
struct TGridStyle {
    QString Name;
    QColor Background;
    QColor TextColor;   // invalid: the grid's default
    QString FontFamily; // empty: the grid's default
    int FontPixelSize = 0;
};

struct TPdfExportSettings {
    QString Author;
    QString Creator;
    QString Subject;
    int Quality = 95;
    bool OpenAfterExport = true;
    bool OverwritePrompt = true;
    bool ShowProgress = true;
    // Permissions the exported file grants: print, modify, copy, annotate.
    bool AllowPrint = true;
    bool AllowModify = true;
    bool AllowCopy = true;
    bool AllowAnnotate = true;
};

struct TXlsExportSettings {
    bool OpenAfterExport = true;
    bool PageBreaks = false;
    bool EmptyLines = false;
    bool PageHeadersAndFooters = false;
    bool FastExport = true;
};

class TCommonComponents : public QObject {
    Q_OBJECT
public:
    explicit TCommonComponents(QObject *owner);
    ~TCommonComponents() override;

    // Installs the Portuguese texts of the standard dialogs ("Cancelar", "Sim", "Não").
    void DataModuleCreate();
    bool LocalizerActive() const { return !m_translators.isEmpty(); }

    TImageList ImgList16x16;
    TImageList ImgLstActions;
    TImageList ImgLstMenuBar; // 0 close, 1 maximize, 2 restore, 3 minimize
    TImageList ImgLst24x24;

    TPdfExportSettings PDFExport;
    TXlsExportSettings XLSExport;

    const TGridStyle &StyleFonteVermelhaFundoCinzaClaro() const { return m_styles[0]; }
    const TGridStyle &StyleFonteAzulFundoCinzaClaro() const { return m_styles[1]; }
    const TGridStyle &StyleFontePretaFundoCinzaClaro() const { return m_styles[2]; }
    const TGridStyle &StyleFontePretaFundoBranco() const { return m_styles[3]; }
    const TGridStyle &StyleFonteBrancaFundoAzulEscuro() const { return m_styles[4]; }
    const TGridStyle &StyleFontePretaFundoVerdeClaro() const { return m_styles[5]; }
    const TGridStyle &StyleFontePretaFundoLaranja() const { return m_styles[6]; }
    const TGridStyle &StyleFontePretaFundoVermelhoClaro() const { return m_styles[7]; }
    const TGridStyle &StyleFonteBrancaFundoCinza() const { return m_styles[8]; }
    // By name; nullptr when unknown.
    const TGridStyle *Style(const QString &name) const;
    const QList<TGridStyle> &Styles() const { return m_styles; }

private:
    void buildImages();
    void buildStyles();
    void removeTranslators();

    QList<TGridStyle> m_styles;
    QList<QTranslator *> m_translators;
};

// The one instance, created by the start-up and owned by the application object.
extern TCommonComponents *CommonComponents;
