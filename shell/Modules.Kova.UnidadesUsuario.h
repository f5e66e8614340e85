#pragma once
// The unit choice after the login: the user's active units; with one the token is
// bound to it at once, with several the agent picks one in a grid. The unit's token
// replaces the login's for the rest of the session.

#include "Core.Views.Base.h"

#include <QList>
#include <QUuid>

class QPushButton;
class QTableView;
class TObjectFactory;
class TUnidadeEmpresa;
class TUsuarioUnidade;

namespace tarsel::widgets {
class EntityListModel;
}

class TFrmUnidadesUsuario : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmUnidadesUsuario(QWidget *AOwner = nullptr);
    ~TFrmUnidadesUsuario() override;

    // The chosen unit, or none (no active unit, or the agent cancelled). The answer's
    // objects go into ADestino, which keeps the unit alive; on success SessionToken
    // holds the unit's token. Server errors reach the caller.
    static TUnidadeEmpresa *Selecionar(const QUuid &IdUsuario, TObjectFactory &ADestino);

    // Opens the grid over the links (server order; not owned).
    void AbrirUnidades(const QList<TUsuarioUnidade *> &AUnidades);
    // The unit of the current row, or none.
    TUnidadeEmpresa *UnidadeAtual() const;

    QTableView *GrdUnidades = nullptr;
    tarsel::widgets::EntityListModel *AdsUnidades = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancelar = nullptr;

protected:
    void FormKeyPress(QChar &AKey) override;
};
