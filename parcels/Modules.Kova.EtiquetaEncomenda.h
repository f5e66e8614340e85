#pragma once
// The label dialog "Impressão de Etiquetas": the agent marks the volumes whose labels
// print (all marked at first) and previews or prints them, one label per volume, on
// the template of the workstation's label printer (laser A4 sheets or thermal
// 100 x 65 mm labels).
//
//   TFrmEtiquetaEncomenda::Imprimir(itens); // the caller keeps the volumes

#include "Core.Views.Base.h"

#include <QList>

#include <memory>

class QCheckBox;
class QPushButton;
class QTableView;
class TItemEncomenda;

namespace tarsel::widgets {
class MemTableModel;
}

class TFrmEtiquetaEncomenda : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmEtiquetaEncomenda(QWidget *AOwner = nullptr);
    ~TFrmEtiquetaEncomenda() override;

    // Shows the dialog modally over the volumes, every one marked. The volumes are not
    // owned and must live until it returns.
    static void Imprimir(const QList<TItemEncomenda *> &AListaItens);

    // Binds the volumes (their labels' data is read here, once per parcel) and marks
    // them all.
    void SetItens(const QList<TItemEncomenda *> &AListaItens);

    tarsel::widgets::MemTableModel *MtbItens() const { return FMtbItens.get(); }

    QCheckBox *ChkSelecionarTodos = nullptr;
    QTableView *GrdItens = nullptr;
    QPushButton *BtnVisualizar = nullptr;
    QPushButton *BtnImprimir = nullptr;

private:
    void ChkSelecionarTodosClick();
    void ClickBotoes(QPushButton *ASender);

    std::unique_ptr<tarsel::widgets::MemTableModel> FMtbItens;
};
