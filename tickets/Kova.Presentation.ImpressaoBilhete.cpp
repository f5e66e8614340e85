/*
 * A small modal dialog that asks whether the passengers' rights are printed. FormShow loads the
 * check box from TConfigLocal each time the dialog appears. Ok or Enter goes through BtnOkClick,
 * which writes the setting both to the local config file and to the static field, then accepts.
 * SolicitarImprimeDireitosPassageiros creates the dialog, runs it modally and returns the check
 * box state however the dialog was closed.
 */
#include "Kova.Presentation.ImpressaoBilhete.h"

#include "Core.Common.Components.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "IniFile.h"
#include "Shared.Classes.ConfigLocal.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <memory>

TFrmImpressaoBilhete::TFrmImpressaoBilhete(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmImpressaoBilhete"));
    setWindowTitle(QStringLiteral("Impressão do Bilhete"));
    resize(Largura, Altura);
    // With the maximize and close buttons hidden, the dialog can be closed only by Ok, Enter or
    // the base form's own keys.
    BtnMaximize->hide();
    BtnClose->hide();

    tarsel::views::TFormLayout layout(ClientArea());
    ChkDireitosPassageiros = layout.Add<QCheckBox>("ChkDireitosPassageiros", {24, 28, 294, 24},
                                                   QStringLiteral("Imprimir Direitos dos Passageiros"));
    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {223, 80, 95, 30});
    // The icon is set only when the shared components exist; otherwise the button shows just its
    // text.
    if (CommonComponents)
        BtnOk->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("ok")));
    layout.FinishTabOrder();
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
}

TFrmImpressaoBilhete::~TFrmImpressaoBilhete() = default;

void TFrmImpressaoBilhete::FormCreate()
{
    TFrmBase::FormCreate();
    SetTitle(windowTitle());
}

void TFrmImpressaoBilhete::FormShow()
{
    ChkDireitosPassageiros->setChecked(TConfigLocal::ImprimeDireitosPassageiros);
    ChkDireitosPassageiros->setFocus(Qt::OtherFocusReason);
}

void TFrmImpressaoBilhete::FormKeyPress(QChar &AKey)
{
    TFrmBase::FormKeyPress(AKey);
    // QChar(13) is Enter. The key is blanked after the base handler has run, so it counts as
    // handled and is not processed again.
    if (AKey == QChar(13)) {
        AKey = QChar();
        BtnOkClick();
    }
}

void TFrmImpressaoBilhete::BtnOkClick()
{
    // The guard stops a second write and a second accept when Enter and a click both arrive.
    if (FConfirmado)
        return;
    const bool marcado = ChkDireitosPassageiros->isChecked();
    // Only this setting is written; every other key of config.dll stays as it is.
    TConfigLocal::BuscarArquivo()->writeString(QStringLiteral("ConfigLocal"), QStringLiteral("ImprimeDireitosPassageiros"),
                                               marcado ? QStringLiteral("1") : QStringLiteral("0"));
    TConfigLocal::ImprimeDireitosPassageiros = marcado;
    FConfirmado = true;
    accept();
}

bool TFrmImpressaoBilhete::SolicitarImprimeDireitosPassageiros(QWidget *AOwner)
{
    std::unique_ptr<TFrmImpressaoBilhete> dialogo(TFrmBase::CreateForm<TFrmImpressaoBilhete>(AOwner));
    dialogo->exec();
    // The state is read after exec returns, while the unique_ptr still owns the dialog, so Esc
    // also yields the box as it stood.
    return dialogo->ChkDireitosPassageiros->isChecked();
}
