/*
 * Turns one description, invoice number, invoice value, unit value and note, plus a count, into
 * that many identical TItemEncomenda objects. Adicionar opens the dialog modally. BtnOkClick
 * validates the fields, builds the volumes into FItens and accepts. Adicionar then moves them out
 * with TakeItens, or returns an empty vector when the dialog is cancelled. Enter in the note field
 * confirms like the OK button, and the note is cut to kObsMax characters as it is typed.
 */
#include "Modules.Kova.ItemEncomenda.h"

#include "Core.Common.Components.h"
#include "Core.Common.Exceptions.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Wiring.h"
#include "DecimalEdit.h"
#include "Domain.Model.Encomenda.h"
#include "Framework.Common.Utils.h"
#include "LineEdit.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

using tarsel::widgets::LineEdit;
using tarsel::widgets::MoneyEdit;

namespace {

// The longest note kept; MemObsChange cuts anything typed or pasted beyond it.
constexpr int kObsMax = 255;

} // namespace

TFrmItemEncomenda::TFrmItemEncomenda(QWidget *AOwner) : TFrmBase(AOwner)
{
    setObjectName(QStringLiteral("FrmItemEncomenda"));
    SetTitle(QStringLiteral("Volumes da Encomenda"));
    resize(470, 300);
    BtnMaximize->hide();

    tarsel::views::TFormLayout layout(ClientArea());
    EdtDescricao = layout.Add<LineEdit>("EdtDescricao", {16, 28, 330, 24});
    layout.Label(QStringLiteral("*Descrição"), {16, 10, 330, 16}, EdtDescricao);
    EdtDescricao->setCharCase(tarsel::widgets::CharCase::Upper);
    EdtDescricao->setMaxLength(60);
    EdtQtVolumes = layout.Add<QSpinBox>("EdtQtVolumes", {352, 28, 100, 24});
    layout.Label(QStringLiteral("*Qtde. Volumes"), {352, 10, 100, 16}, EdtQtVolumes);
    // The spin box alone bounds the count: from 1 to 999 identical volumes per confirmation,
    // starting at 1.
    EdtQtVolumes->setRange(1, 999);
    EdtQtVolumes->setValue(1);

    EdtNumNota = layout.Add<LineEdit>("EdtNumNota", {16, 78, 140, 24});
    layout.Label(QStringLiteral("N.º Nota Fiscal"), {16, 60, 140, 16}, EdtNumNota);
    EdtNumNota->setCharCase(tarsel::widgets::CharCase::Upper);
    // Nine digits at most, so the value read with toInt in BtnOkClick always fits an int:
    // 999999999 is below 2147483647.
    EdtNumNota->setMaxLength(9);
    EdtNumNota->setKeyFilter([](QChar AChar) { return TUtils::CharControl(AChar, TCharMode::cmNumbersOnly); });
    EdtValorNf = layout.Add<MoneyEdit>("EdtValorNf", {162, 78, 140, 24});
    layout.Label(QStringLiteral("Valor da Nota Fiscal"), {162, 60, 140, 16}, EdtValorNf);
    EdtValorNf->setMaxInputLength(10);
    EdtValorNf->setAllowNegative(false);
    EdtValorUnitario = layout.Add<MoneyEdit>("EdtValorUnitario", {308, 78, 144, 24});
    layout.Label(QStringLiteral("*Valor Unitário"), {308, 60, 144, 16}, EdtValorUnitario);
    EdtValorUnitario->setMaxInputLength(10);
    EdtValorUnitario->setAllowNegative(false);

    MemObs = layout.Add<QPlainTextEdit>("MemObs", {16, 128, 436, 80});
    layout.Label(QStringLiteral("Obs. / Informações Adicionais"), {16, 110, 436, 16}, MemObs);
    // Tab moves on instead of inserting a tab character, and eventFilter takes Enter, so no line
    // break can be typed into the note.
    MemObs->setTabChangesFocus(true);
    MemObs->installEventFilter(this);

    BtnOk = layout.Button("BtnOk", QStringLiteral("&Ok"), {256, 220, 95, 30});
    BtnCancelar = layout.Button("BtnCancelar", QStringLiteral("&Cancelar"), {357, 220, 95, 30});
    if (CommonComponents) {
        BtnOk->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("ok")));
        BtnCancelar->setIcon(CommonComponents->ImgList16x16.Icon(QStringLiteral("cancelar")));
    }
    layout.FinishTabOrder();

    using tarsel::views::Connect;
    Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    Connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    Connect(MemObs, &QPlainTextEdit::textChanged, this, [this] { MemObsChange(); });
}

TFrmItemEncomenda::~TFrmItemEncomenda() = default;

std::vector<std::unique_ptr<TItemEncomenda>> TFrmItemEncomenda::Adicionar()
{
    // The form lives only for this call. The volumes outlive it because TakeItens moves them out
    // before the unique_ptr destroys the dialog.
    std::unique_ptr<TFrmItemEncomenda> dialog(TFrmBase::CreateForm<TFrmItemEncomenda>());
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->TakeItens();
}

bool TFrmItemEncomenda::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Return and Enter in the note confirm the dialog and are consumed, so no newline reaches the
    // text. Every other key and every other watched object goes to the base filter.
    if (AWatched == MemObs && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // BtnOkClick reports an empty field by throwing. Here it is called through Guard, just
            // as the button's click goes through Connect.
            tarsel::views::Guard([this] { BtnOkClick(); });
            return true;
        }
    }
    return TFrmBase::eventFilter(AWatched, AEvent);
}

void TFrmItemEncomenda::MemObsChange()
{
    const QString texto = MemObs->toPlainText();
    // Truncating calls setPlainText, which emits textChanged again. By then the text is within the
    // limit, so this early return ends that second call. Example: pasting 300 characters keeps the
    // first 255.
    if (texto.size() <= kObsMax)
        return;
    MemObs->setPlainText(texto.left(kObsMax));
    // setPlainText moves the cursor to the start, so it is put back at the end and typing
    // continues after the text that was kept.
    QTextCursor cursor = MemObs->textCursor();
    cursor.movePosition(QTextCursor::End);
    MemObs->setTextCursor(cursor);
}

void TFrmItemEncomenda::BtnOkClick()
{
    // Text made only of blanks counts as empty. The exception leaves FItens untouched and the
    // dialog open.
    if (EdtDescricao->text().trimmed().isEmpty())
        throw EEmptyFieldValue(QStringLiteral("DESCRIÇÃO"));
    if (EdtQtVolumes->value() < 1)
        throw EEmptyFieldValue(QStringLiteral("QTDE. DE VOLUES"));
    std::vector<std::unique_ptr<TItemEncomenda>> itens;
    // An empty or non-numeric invoice field yields 0, because QString::toInt returns 0 on failure.
    // Example: "00123" gives 123 on every volume.
    const int nota = EdtNumNota->text().toInt();
    for (int i = 0; i < EdtQtVolumes->value(); ++i) {
        auto item = std::make_unique<TItemEncomenda>();
        item->SetDescricao(EdtDescricao->text());
        item->SetNumNota(nota);
        item->SetValorNf(EdtValorNf->value());
        item->SetValor(EdtValorUnitario->value());
        item->SetObs(MemObs->toPlainText());
        itens.push_back(std::move(item));
    }
    // FItens is replaced only once all volumes are built. accept() follows, so Adicionar sees
    // Accepted and takes them.
    FItens = std::move(itens);
    accept();
}
