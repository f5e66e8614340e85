#pragma once
// The parcel manager's three-level grid: parcels; under the parcel whose details were
// loaded, a caption row and its volumes; under each volume, a caption row and its
// movements. Every text is read once when a list arrives, never while painting, and
// never by loading an association: what the answer did not bring shows empty.
//
// Each level has its own captions (the caption rows); the levels share the grid's
// columns, each field sitting under a parcel column wide enough for it.

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class QObject;
class TEncomenda;
class TItemEncomenda;
class TOperacaoItemEncomenda;

class TGradeEncomendas : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TTipoLinha { tlEncomenda = 0, tlCabecalhoVolumes = 1, tlVolume = 2, tlCabecalhoOperacoes = 3, tlOperacao = 4 };
    static constexpr int RoleTipoLinha = Qt::UserRole + 1;
    static constexpr int RoleId = Qt::UserRole + 2;

    // The parcel level's columns and their widths in pixels.
    static const QStringList &Colunas();
    static const QList<int> &Larguras();

    explicit TGradeEncomendas(QObject *AParent = nullptr);
    ~TGradeEncomendas() override;

    // The parcels, without volumes or movements (a reset). The objects stay the caller's
    // and must outlive the rows.
    void SetEncomendas(const QList<TEncomenda *> &AEncomendas);
    // The volumes and movements of one parcel; any parcel detailed before loses its own.
    void SetDetalhes(const QUuid &AIdEncomenda, const QList<TItemEncomenda *> &AItens,
                     const QList<TOperacaoItemEncomenda *> &AOperacoes);
    // Reads the parcel's row again (its deliverer may have been loaded since).
    void AtualizarEncomenda(const QUuid &AIdEncomenda);
    // The movements under a volume row, and reading them again once their unit and user
    // are loaded.
    QList<TOperacaoItemEncomenda *> Operacoes(const QModelIndex &AVolume) const;
    void AtualizarOperacoes(const QModelIndex &AVolume);
    void RemoverEncomenda(const QUuid &AIdEncomenda);

    // The parcel of a row of any level; null outside the rows.
    TEncomenda *Encomenda(const QModelIndex &AIndex) const;
    TItemEncomenda *Item(const QModelIndex &AIndex) const;
    QModelIndex IndiceEncomenda(const QUuid &AId) const;
    QModelIndex IndiceItem(const QUuid &AId) const;
    int QuantidadeEncomendas() const;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &AIndex) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;

private:
    struct TNo;
    TNo *No(const QModelIndex &AIndex) const;
    QModelIndex Indice(const TNo *ANo, int AColumn = 0) const;
    void RemoverDetalhes();

    std::unique_ptr<TNo> FRaiz;
    TNo *FDetalhada = nullptr;
};
