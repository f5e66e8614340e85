/*
 * A dialog with a memo that either demands text (SolicitarTexto) or shows text read-only
 * (MostrarTexto). Every text change runs LimitText, which keeps FLastText as the last content
 * within the limit and restores it when an edit goes over.
 */
#include "Shared.Views.Texto.h"

#include "Core.Common.Components.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include <memory>

TFrmSolicitarTexto::TFrmSolicitarTexto(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmSolicitarTexto"));
    resize(369, 291);
    BtnMaximize->hide();
    BtnClose->hide();

    tarsel::views::TFormLayout layout(this);
    LblTitulo = layout.Label(QString(), {24, 64, 321, 17}, nullptr, "LblTitulo");
    MemTexto = layout.Add<QPlainTextEdit>("MemTexto", {24, 83, 321, 150});
    SetControlTag(MemTexto, TagKeepAsDesigned);
    // Tab moves focus on instead of typing a tab into the memo.
    MemTexto->setTabChangesFocus(true);
    tarsel::views::Connect(MemTexto, &QPlainTextEdit::textChanged, this, [this] { LimitText(); });

    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {151, 245, 95, 30});
    BtnCancel = layout.Button("BtnCancel", QStringLiteral("&Cancelar"), {250, 245, 95, 30});
    tarsel::views::SetOkCancelIcons(BtnOk, BtnCancel);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    tarsel::views::Connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    layout.FinishTabOrder();
}

TFrmSolicitarTexto::~TFrmSolicitarTexto() = default;

void TFrmSolicitarTexto::SetMaxCaracteres(int AMax)
{
    FMaxCaracteres = AMax;
    // Applies the new limit to text already in the memo at once.
    LimitText();
}

void TFrmSolicitarTexto::LimitText()
{
    const QString text = MemTexto->toPlainText();
    // A zero or negative limit accepts any length.
    if (FMaxCaracteres <= 0 || text.size() <= FMaxCaracteres) {
        FLastText = text;
        return;
    }
    // Refused: the memo keeps what it had (a paste that is too long is cut to fit).
    const QString kept = FLastText.size() <= FMaxCaracteres ? FLastText : text.left(FMaxCaracteres);
    // Stops setPlainText from raising textChanged and running LimitText again.
    const QSignalBlocker block(MemTexto);
    MemTexto->setPlainText(kept);
    MemTexto->moveCursor(QTextCursor::End);
    FLastText = kept;
}

void TFrmSolicitarTexto::BtnOkClick()
{
    // Empty text is refused; the warning repeats the prompt.
    if (MemTexto->toPlainText().isEmpty()) {
        ViewApi()->ShowMessage(LblTitulo->text(), QStringLiteral("Aviso"), TMessageType::mstWarning,
                               TMessageButton::mbDefault, false);
        MemTexto->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

QString TFrmSolicitarTexto::SolicitarTexto(int AMaxCaracteres, const QString &ATitulo)
{
    std::unique_ptr<TFrmSolicitarTexto> dialog(TFrmBase::CreateForm<TFrmSolicitarTexto>());
    const QString titulo = ATitulo.isEmpty() ? QStringLiteral("Informe o texto") : ATitulo;
    // The title strip names what is asked, as the prompt above the memo does.
    dialog->SetTitle(titulo);
    dialog->LblTitulo->setText(titulo);
    // Set before exec, so the limit holds from the first keystroke.
    dialog->SetMaxCaracteres(AMaxCaracteres);
    if (dialog->exec() == QDialog::Accepted)
        return dialog->MemTexto->toPlainText();
    return QString();
}

void TFrmSolicitarTexto::MostrarTexto(const QString &Titulo, const QString &Texto)
{
    std::unique_ptr<TFrmSolicitarTexto> dialog(TFrmBase::CreateForm<TFrmSolicitarTexto>());
    dialog->SetTitle(Titulo);
    dialog->LblTitulo->setText(Titulo);
    // Show-only mode: no Cancel, and the memo cannot be edited.
    dialog->BtnCancel->hide();
    dialog->MemTexto->setPlainText(Texto);
    dialog->MemTexto->setReadOnly(true);
    dialog->exec();
}
