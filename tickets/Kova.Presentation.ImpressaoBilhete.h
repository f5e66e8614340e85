#pragma once
// The print options asked before every boarding document: whether the passengers'
// rights are printed. Ok (or Enter) keeps the choice in the local settings; Esc keeps
// nothing; either way the document prints with the check box as it stands.
//
//   const bool direitos = TFrmImpressaoBilhete::SolicitarImprimeDireitosPassageiros(this);

#include "Core.Views.Base.h"

class QCheckBox;
class QPushButton;

class TFrmImpressaoBilhete : public TFrmBase {
    Q_OBJECT
public:
    static constexpr int Largura = 342;
    static constexpr int Altura = 164;

    explicit TFrmImpressaoBilhete(QWidget *AOwner = nullptr);
    ~TFrmImpressaoBilhete() override;

    // Shows the dialog modally over AOwner and answers the check box's state.
    static bool SolicitarImprimeDireitosPassageiros(QWidget *AOwner = nullptr);

    QCheckBox *ChkDireitosPassageiros = nullptr;
    QPushButton *BtnOk = nullptr;

    void BtnOkClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormKeyPress(QChar &AKey) override;

private:
    bool FConfirmado = false;
};
