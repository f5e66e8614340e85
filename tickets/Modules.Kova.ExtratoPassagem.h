#pragma once
// The statement of one ticket: its data, its passenger and every operation done on it.

#include "Core.Views.Base.h"

class QLabel;
class QPushButton;
class QTableView;
class TPassagem;

namespace tarsel::widgets {
class EntityListModel;
}

class TFrmExtratoPassagem : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmExtratoPassagem(QWidget *AOwner = nullptr);
    ~TFrmExtratoPassagem() override;

    // Shows the statement modally and frees the window; the ticket is not changed.
    static void Executar(TPassagem *Passagem);

    // Fills the labels and the operations grid from the ticket (not owned).
    void Preencher(TPassagem *APassagem);

    QLabel *LblNumero = nullptr;
    QLabel *LblLocalizador = nullptr;
    QLabel *LblPoltrona = nullptr;
    QLabel *LblTipoPassagem = nullptr;
    QLabel *LblOrigem = nullptr;
    QLabel *LblDestino = nullptr;
    QLabel *LblDtEmbarque = nullptr;
    QLabel *LblHoraEmbarque = nullptr;
    QLabel *LblValorTotal = nullptr;
    QLabel *LblBox = nullptr;
    QLabel *LblPassageiro = nullptr;
    QLabel *LblDocumento = nullptr;
    QLabel *LblTelefone = nullptr;
    QLabel *LblEmail = nullptr;
    QTableView *GrdOperacoes = nullptr;
    QPushButton *BtnOk = nullptr;

private:
    tarsel::widgets::EntityListModel *FModelOperacoes = nullptr;
};
