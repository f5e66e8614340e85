#pragma once
// A mandatory free text (the reason for voiding a paper ticket or cancelling a
// ticket), and the same window showing a read-only text.

#include "Core.Views.Base.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrmSolicitarTexto : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmSolicitarTexto(QWidget *AOwner = nullptr);
    ~TFrmSolicitarTexto() override;

    // The text typed, or empty when cancelled; "Informe o texto" without a title.
    static QString SolicitarTexto(int AMaxCaracteres, const QString &ATitulo);
    static void MostrarTexto(const QString &Titulo, const QString &Texto);

    // Most characters the memo takes (0: no limit); longer text is refused.
    void SetMaxCaracteres(int AMax);
    void BtnOkClick();

    QLabel *LblTitulo = nullptr;
    QPlainTextEdit *MemTexto = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

private:
    void LimitText();

    int FMaxCaracteres = 0;
    QString FLastText;
};
