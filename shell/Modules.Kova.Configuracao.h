#pragma once
// Routine 105: the workstation's local settings (the printer kind of the parcel labels).

#include "Core.Views.Base.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TFrmConfiguracao : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmConfiguracao(QWidget *AOwner = nullptr);
    ~TFrmConfiguracao() override;

    // The radio group's selected item: 0 laser, 1 thermal (-1 none).
    int ItemIndexImpressora() const;
    void SetItemIndexImpressora(int AIndex);

    // "Salvar" / F8.
    void ActSalvarExecute();

    QTabWidget *PagConfiguracoes = nullptr;
    QWidget *TabImpressao = nullptr;
    QGroupBox *GrpEtiquetaEncomenda = nullptr;
    QGroupBox *RdgImpressoraEtiquetaEncomenda = nullptr;
    QRadioButton *RdbLaser = nullptr;
    QRadioButton *RdbTermica = nullptr;
    QAction *ActSalvar = nullptr;
    QPushButton *BtnSalvar = nullptr;

protected:
    void FormShow() override;

private:
    QButtonGroup *FItens = nullptr;
};
