#pragma once
// A manager's authorization code for one operation: the code the agent already holds
// for it (asked of the main server, no window shown), or the one the agent types in a
// small dialog that explains why it is needed. An empty answer means the agent gave up.

#include "Core.Views.Base.h"
#include "Domain.Model.Autorizacao.h"

#include <QString>

class QLabel;
class QPushButton;

namespace tarsel::widgets {
class LineEdit;
}

class TFrmSolicitarAutorizacao : public TFrmBase {
    Q_OBJECT
public:
    static constexpr int MaxCodigo = 6;

    explicit TFrmSolicitarAutorizacao(QWidget *AOwner = nullptr);
    ~TFrmSolicitarAutorizacao() override;

    static QString SolicitarAutorizacao(TOperacaoAutorizacao AOperacao);
    // The explanation shown for the operation (lines broken by carriage returns).
    static QString TextoOperacao(TOperacaoAutorizacao AOperacao);

    void SetTexto(const QString &AText);
    void BtnOkClick();

    QLabel *LblTexto = nullptr;
    tarsel::widgets::LineEdit *EdtCodigo = nullptr;
    QPushButton *BtnOk = nullptr;

protected:
    void FormKeyDown(int &AKey, Qt::KeyboardModifiers AShift) override;
};
