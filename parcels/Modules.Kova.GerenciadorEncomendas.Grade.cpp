/*
 * Presents parcels as a tree model. Parcels are the top rows; under the single detailed parcel
 * come a caption row and its volumes, and under each volume that has movements come a caption row
 * and those movements. Each row is a TNo whose texts are read once from property paths without
 * loading, so data() only indexes them by column. All levels share the same sixteen columns, and
 * the enums place the volume and movement fields among them. SetDetalhes first drops the previous
 * detail, so at most one parcel is expanded at a time.
 */
#include "Modules.Kova.GerenciadorEncomendas.Grade.h"

#include "Domain.Model.Encomenda.h"
#include "EntityListModel.h"
#include "EntityReflection.h"
#include "Theme.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>

#include <array>
#include <exception>

namespace {

// Set by the parcel level: TextosEncomenda reads one path per column, in the order of Colunas().
constexpr int kColunas = 16;
using TTextos = std::array<QString, kColunas>;

// Where each level's fields sit among the parcel columns.
enum TColunaVolume { cvLocalizador = 0, cvDescricao = 2, cvValor = 4, cvNumNota = 5, cvValorNota = 7, cvSituacao = 11,
                     cvObs = 12, cvCodRecebedor = 14, cvRecebedor = 15 };
// The movements, two levels deep, start in the first column (wide enough for the
// longest operation at that depth) so that the unit's name gets a wide one.
enum TColunaOperacao { coOperacao = 0, coData = 2, coUnidade = 4, coUsuario = 5, coObs = 7 };

// One column's field: a property path read without loading (an association the
// answer did not bring shows empty), in the grid's display format.
struct TCampo {
    int Coluna;
    tarsel::entity::PropertyPath Caminho;
    tarsel::widgets::EntityListModel::Format Formato = tarsel::widgets::EntityListModel::Format::Auto;
    bool ZeroVazio = false;
};

using TFormato = tarsel::widgets::EntityListModel::Format;

// Each field's text goes into its own column, and columns with no field stay empty. If a read
// throws, v stays an empty QVariant and the cell shows empty.
TTextos Ler(const QObject *AObjeto, std::vector<TCampo> &ACampos)
{
    TTextos t;
    for (TCampo &c : ACampos) {
        QVariant v;
        try {
            v = c.Caminho.read(AObjeto, tarsel::entity::PathMode::Peek);
        } catch (const std::exception &) {
            // A value outside its table shows empty rather than losing the whole list.
        }
        // With ZeroVazio set, a zero shows as an empty cell rather than "0", and so does an empty
        // value, since it converts to 0. Only the invoice number uses it.
        if (c.ZeroVazio && v.toLongLong() == 0)
            continue;
        t[size_t(c.Coluna)] = tarsel::widgets::EntityListModel::displayText(v, c.Formato);
    }
    return t;
}

TTextos TextosEncomenda(const TEncomenda *AEncomenda)
{
    // The field lists are built on the first call and reused for every row after that.
    static std::vector<TCampo> campos = [] {
        std::vector<TCampo> c;
        const char *caminhos[] = {"Despacho",          "Remetente.Pessoa.Codigo",    "Remetente.Pessoa.Nome",
                                  "Destinatario.Pessoa.Codigo", "Destinatario.Pessoa.Nome", "Origem.Nome",
                                  "Origem.Estado.Uf",  "Destino.Nome",               "Destino.Estado.Uf",
                                  "ValorTotal",        "ValorPago",                  "DescricaoSituacaoFinanceira",
                                  "DescricaoSituacao", "DtCadastro",                 "Entregador.Pessoa.Codigo",
                                  "Entregador.Pessoa.Nome"};
        for (int i = 0; i < kColunas; ++i)
            c.push_back({i, tarsel::entity::PropertyPath(QString::fromLatin1(caminhos[i])),
                         i == 13 ? TFormato::Date : TFormato::Auto});
        return c;
    }();
    return Ler(AEncomenda, campos);
}

TTextos TextosItem(const TItemEncomenda *AItem)
{
    using tarsel::entity::PropertyPath;
    static std::vector<TCampo> campos = [] {
        std::vector<TCampo> c;
        c.push_back({cvLocalizador, PropertyPath(u"Localizador")});
        c.push_back({cvDescricao, PropertyPath(u"Descricao")});
        c.push_back({cvValor, PropertyPath(u"Valor")});
        c.push_back({cvNumNota, PropertyPath(u"NumNota"), TFormato::Auto, true});
        c.push_back({cvValorNota, PropertyPath(u"ValorNf")});
        c.push_back({cvSituacao, PropertyPath(u"DescricaoSituacao")});
        c.push_back({cvObs, PropertyPath(u"Obs")});
        c.push_back({cvCodRecebedor, PropertyPath(u"Recebedor.Pessoa.Codigo")});
        c.push_back({cvRecebedor, PropertyPath(u"Recebedor.Pessoa.Nome")});
        return c;
    }();
    return Ler(AItem, campos);
}

TTextos TextosOperacao(const TOperacaoItemEncomenda *AOperacao)
{
    using tarsel::entity::PropertyPath;
    static std::vector<TCampo> campos = [] {
        std::vector<TCampo> c;
        c.push_back({coOperacao, PropertyPath(u"DescricaoTipo")});
        c.push_back({coData, PropertyPath(u"Data"), TFormato::DateTime});
        c.push_back({coUnidade, PropertyPath(u"Unidade.Nome")});
        c.push_back({coUsuario, PropertyPath(u"Usuario.Nome")});
        c.push_back({coObs, PropertyPath(u"Obs")});
        return c;
    }();
    return Ler(AOperacao, campos);
}

// The Id of the volume a movement belongs to, without loading.
QUuid IdItem(const TOperacaoItemEncomenda *AOperacao)
{
    static const tarsel::entity::PropertyPath caminho(u"Item.Id");
    return caminho.read(AOperacao, tarsel::entity::PathMode::Peek).toUuid();
}

// The volume caption row has texts only in the columns the volume fields use; the rest stay blank.
TTextos CabecalhoVolumes()
{
    TTextos t;
    t[cvLocalizador] = QStringLiteral("Localizador");
    t[cvDescricao] = QStringLiteral("Descrição");
    t[cvValor] = QStringLiteral("Valor");
    t[cvNumNota] = QStringLiteral("N.º Nota Fiscal");
    t[cvValorNota] = QStringLiteral("Valor Nota");
    t[cvSituacao] = QStringLiteral("Situação");
    t[cvObs] = QStringLiteral("Observações");
    t[cvCodRecebedor] = QStringLiteral("Cód.");
    t[cvRecebedor] = QStringLiteral("Recebedor");
    return t;
}

TTextos CabecalhoOperacoes()
{
    TTextos t;
    t[coOperacao] = QStringLiteral("Operação");
    t[coData] = QStringLiteral("Data");
    t[coUnidade] = QStringLiteral("Unidade");
    t[coUsuario] = QStringLiteral("Usuário");
    t[coObs] = QStringLiteral("Obs");
    return t;
}

// The names, places and notes, which may run past their columns and are read whole in
// the cell's tip; codes, amounts, dates and situations fit theirs.
bool TextoLivre(int ATipo, int AColuna)
{
    switch (ATipo) {
    // At the parcel level, columns 2, 4 and 15 are the sender, recipient and courier names, and 5
    // and 7 are the origin and destination cities.
    case TGradeEncomendas::tlEncomenda: return AColuna == 2 || AColuna == 4 || AColuna == 5 || AColuna == 7 || AColuna == 15;
    case TGradeEncomendas::tlVolume: return AColuna == cvDescricao || AColuna == cvObs || AColuna == cvRecebedor;
    case TGradeEncomendas::tlOperacao: return AColuna == coUnidade || AColuna == coUsuario || AColuna == coObs;
    default: return false;
    }
}

bool Monetaria(int ATipo, int AColuna)
{
    switch (ATipo) {
    // Columns 9 and 10 are the total and paid amounts.
    case TGradeEncomendas::tlEncomenda: return AColuna == 9 || AColuna == 10;
    // A caption sits over its values, to the right for amounts.
    case TGradeEncomendas::tlVolume:
    case TGradeEncomendas::tlCabecalhoVolumes: return AColuna == cvValor || AColuna == cvValorNota;
    default: return false;
    }
}

} // namespace

// One row of the tree. Objeto is not owned and is cast back according to Tipo. The root has no
// Tipo of its own and stands for the invalid index.
struct TGradeEncomendas::TNo {
    TTipoLinha Tipo = tlEncomenda;
    QUuid Id;
    QObject *Objeto = nullptr;
    TTextos Textos;
    TNo *Pai = nullptr;
    // Row within Pai. Indice and parent() depend on it being correct, so it must be renumbered
    // whenever siblings move.
    int Linha = 0;
    std::vector<std::unique_ptr<TNo>> Filhos;

    TNo *Adicionar(std::unique_ptr<TNo> AFilho)
    {
        AFilho->Pai = this;
        // Numbering from the current size gives each appended child the next row. For example, the
        // header becomes 0 and the first volume 1.
        AFilho->Linha = int(Filhos.size());
        Filhos.push_back(std::move(AFilho));
        return Filhos.back().get();
    }
};

const QStringList &TGradeEncomendas::Colunas()
{
    static const QStringList colunas = {
        QStringLiteral("Despacho"),      QStringLiteral("Cód."),         QStringLiteral("Remetente"),
        QStringLiteral("Cód."),          QStringLiteral("Destinatário"), QStringLiteral("Origem"),
        QStringLiteral("UF"),            QStringLiteral("Destino"),      QStringLiteral("UF"),
        QStringLiteral("Valor Total"),   QStringLiteral("Valor Pago"),   QStringLiteral("Situação Financeira"),
        QStringLiteral("Situação Cad."), QStringLiteral("Dt. Cadastro"), QStringLiteral("Cód."),
        QStringLiteral("Entregador")};
    return colunas;
}

const QList<int> &TGradeEncomendas::Larguras()
{
    // Each wide enough for the texts of every level it holds: "ESTORNO DE EMBARQUE" two
    // levels deep, a 19-digit locator, "AGUARDANDO ENTREGA", a unit's and a client's name.
    static const QList<int> larguras = {210, 50, 200, 50, 200, 150, 35, 150, 35, 95, 95, 150, 110, 95, 50, 200};
    return larguras;
}

TGradeEncomendas::TGradeEncomendas(QObject *AParent) : QAbstractItemModel(AParent), FRaiz(std::make_unique<TNo>())
{
}

TGradeEncomendas::~TGradeEncomendas() = default;

void TGradeEncomendas::SetEncomendas(const QList<TEncomenda *> &AEncomendas)
{
    beginResetModel();
    // Replacing the root drops all old nodes, the detail included, so FDetalhada has to be cleared
    // with it. Null parcels are skipped.
    FRaiz = std::make_unique<TNo>();
    FDetalhada = nullptr;
    FRaiz->Filhos.reserve(size_t(AEncomendas.size()));
    for (TEncomenda *e : AEncomendas) {
        if (!e)
            continue;
        auto no = std::make_unique<TNo>();
        no->Tipo = tlEncomenda;
        no->Id = e->Id();
        no->Objeto = e;
        no->Textos = TextosEncomenda(e);
        FRaiz->Adicionar(std::move(no));
    }
    endResetModel();
}

void TGradeEncomendas::RemoverDetalhes()
{
    // Only one parcel is detailed at a time. Its children are removed and it collapses back to a
    // plain parcel row.
    if (!FDetalhada || FDetalhada->Filhos.empty())
        return;
    beginRemoveRows(Indice(FDetalhada), 0, int(FDetalhada->Filhos.size()) - 1);
    FDetalhada->Filhos.clear();
    endRemoveRows();
    FDetalhada = nullptr;
}

void TGradeEncomendas::SetDetalhes(const QUuid &AIdEncomenda, const QList<TItemEncomenda *> &AItens,
                                   const QList<TOperacaoItemEncomenda *> &AOperacoes)
{
    RemoverDetalhes();
    const QModelIndex pai = IndiceEncomenda(AIdEncomenda);
    // If the parcel is not in the list, or it has no volumes, the previous detail is already gone
    // and nothing new is added.
    if (!pai.isValid() || AItens.isEmpty())
        return;
    TNo *encomenda = No(pai);
    // The movements of each volume, in the order they came.
    QHash<QUuid, QList<TOperacaoItemEncomenda *>> porItem;
    // Movements are grouped by the Id of their volume. A group whose volume is not in AItens is
    // never looked up, so it is not shown.
    for (TOperacaoItemEncomenda *o : AOperacoes) {
        if (o)
            porItem[IdItem(o)].append(o);
    }
    auto cabecalho = [](TTipoLinha ATipo, TTextos ATextos) {
        auto no = std::make_unique<TNo>();
        no->Tipo = ATipo;
        no->Textos = std::move(ATextos);
        return no;
    };
    // The rows announced are the caption plus one per volume, 0 through AItens.size(). For
    // example, three volumes give rows 0 to 3. Movement rows are built under those volumes within
    // the same insertion.
    beginInsertRows(pai, 0, int(AItens.size()));
    encomenda->Adicionar(cabecalho(tlCabecalhoVolumes, CabecalhoVolumes()));
    for (TItemEncomenda *item : AItens) {
        auto no = std::make_unique<TNo>();
        no->Tipo = tlVolume;
        no->Id = item->Id();
        no->Objeto = item;
        no->Textos = TextosItem(item);
        TNo *volume = encomenda->Adicionar(std::move(no));
        // A volume without movements gets no caption row of its own.
        const QList<TOperacaoItemEncomenda *> operacoes = porItem.value(item->Id());
        if (operacoes.isEmpty())
            continue;
        volume->Adicionar(cabecalho(tlCabecalhoOperacoes, CabecalhoOperacoes()));
        for (TOperacaoItemEncomenda *o : operacoes) {
            auto op = std::make_unique<TNo>();
            op->Tipo = tlOperacao;
            op->Id = o->Id();
            op->Objeto = o;
            op->Textos = TextosOperacao(o);
            volume->Adicionar(std::move(op));
        }
    }
    endInsertRows();
    FDetalhada = encomenda;
}

void TGradeEncomendas::AtualizarEncomenda(const QUuid &AIdEncomenda)
{
    const QModelIndex i = IndiceEncomenda(AIdEncomenda);
    if (!i.isValid())
        return;
    TNo *no = No(i);
    no->Textos = TextosEncomenda(static_cast<TEncomenda *>(no->Objeto));
    // Only this parcel's row is refreshed, and its detail rows are left as they are. The change
    // covers all sixteen columns.
    emit dataChanged(index(i.row(), 0), index(i.row(), kColunas - 1));
}

QList<TOperacaoItemEncomenda *> TGradeEncomendas::Operacoes(const QModelIndex &AVolume) const
{
    QList<TOperacaoItemEncomenda *> out;
    const TNo *no = AVolume.isValid() ? No(AVolume) : nullptr;
    // An invalid index, or a row that is not a volume, yields an empty list. The caption row is
    // skipped.
    if (!no || no->Tipo != tlVolume)
        return out;
    for (const auto &filho : no->Filhos)
        if (filho->Tipo == tlOperacao)
            out.append(static_cast<TOperacaoItemEncomenda *>(filho->Objeto));
    return out;
}

void TGradeEncomendas::AtualizarOperacoes(const QModelIndex &AVolume)
{
    TNo *no = AVolume.isValid() ? No(AVolume) : nullptr;
    if (!no || no->Tipo != tlVolume || no->Filhos.empty())
        return;
    for (const auto &filho : no->Filhos)
        if (filho->Tipo == tlOperacao)
            filho->Textos = TextosOperacao(static_cast<TOperacaoItemEncomenda *>(filho->Objeto));
    const QModelIndex pai = Indice(no);
    // The change spans every child row, the caption included.
    emit dataChanged(index(0, 0, pai), index(int(no->Filhos.size()) - 1, kColunas - 1, pai));
}

void TGradeEncomendas::RemoverEncomenda(const QUuid &AIdEncomenda)
{
    const QModelIndex i = IndiceEncomenda(AIdEncomenda);
    if (!i.isValid())
        return;
    // Removing the detailed parcel also clears FDetalhada, so RemoverDetalhes and IndiceItem do
    // not touch a freed node.
    if (FDetalhada == No(i))
        FDetalhada = nullptr;
    beginRemoveRows(QModelIndex(), i.row(), i.row());
    FRaiz->Filhos.erase(FRaiz->Filhos.begin() + i.row());
    // Rows after the removed one move up by one. Their Linha is renumbered so that later indexes
    // point to the right nodes.
    for (size_t r = size_t(i.row()); r < FRaiz->Filhos.size(); ++r)
        FRaiz->Filhos[r]->Linha = int(r);
    endRemoveRows();
}

TEncomenda *TGradeEncomendas::Encomenda(const QModelIndex &AIndex) const
{
    const TNo *no = No(AIndex);
    // Climbs from any level to the row directly under the root. An invalid index maps to the root
    // and gives nullptr.
    while (no && no->Pai && no->Pai != FRaiz.get())
        no = no->Pai;
    return no && no != FRaiz.get() ? static_cast<TEncomenda *>(no->Objeto) : nullptr;
}

TItemEncomenda *TGradeEncomendas::Item(const QModelIndex &AIndex) const
{
    const TNo *no = No(AIndex);
    // A movement row resolves to its volume, and caption rows give nullptr.
    if (no && no->Tipo == tlOperacao)
        no = no->Pai;
    return no && no->Tipo == tlVolume ? static_cast<TItemEncomenda *>(no->Objeto) : nullptr;
}

QModelIndex TGradeEncomendas::IndiceEncomenda(const QUuid &AId) const
{
    for (const auto &no : FRaiz->Filhos)
        if (no->Id == AId)
            return Indice(no.get());
    return {};
}

QModelIndex TGradeEncomendas::IndiceItem(const QUuid &AId) const
{
    // Volumes are looked up only in the detailed parcel, so this finds nothing when no parcel is
    // expanded.
    if (!FDetalhada)
        return {};
    for (const auto &no : FDetalhada->Filhos)
        if (no->Tipo == tlVolume && no->Id == AId)
            return Indice(no.get());
    return {};
}

int TGradeEncomendas::QuantidadeEncomendas() const
{
    return int(FRaiz->Filhos.size());
}

TGradeEncomendas::TNo *TGradeEncomendas::No(const QModelIndex &AIndex) const
{
    // The invalid index stands for the root, which makes top-level rows the root's children.
    return AIndex.isValid() ? static_cast<TNo *>(AIndex.internalPointer()) : FRaiz.get();
}

QModelIndex TGradeEncomendas::Indice(const TNo *ANo, int AColumn) const
{
    if (!ANo || ANo == FRaiz.get())
        return {};
    return createIndex(ANo->Linha, AColumn, const_cast<TNo *>(ANo));
}

int TGradeEncomendas::rowCount(const QModelIndex &AParent) const
{
    // Only column 0 has children, as the views expect of a tree.
    if (AParent.isValid() && AParent.column() != 0)
        return 0;
    return int(No(AParent)->Filhos.size());
}

int TGradeEncomendas::columnCount(const QModelIndex &) const
{
    return kColunas;
}

QModelIndex TGradeEncomendas::index(int ARow, int AColumn, const QModelIndex &AParent) const
{
    const TNo *pai = No(AParent);
    if (ARow < 0 || AColumn < 0 || AColumn >= kColunas || ARow >= int(pai->Filhos.size()))
        return {};
    // The internal pointer is the child node itself, so No can recover it without any lookup.
    return createIndex(ARow, AColumn, pai->Filhos[size_t(ARow)].get());
}

QModelIndex TGradeEncomendas::parent(const QModelIndex &AIndex) const
{
    const TNo *no = No(AIndex);
    // Top-level rows have the root as Pai, and Indice maps the root to an invalid index.
    return AIndex.isValid() ? Indice(no->Pai) : QModelIndex();
}

QVariant TGradeEncomendas::data(const QModelIndex &AIndex, int ARole) const
{
    if (!AIndex.isValid())
        return {};
    const TNo *no = No(AIndex);
    const bool cabecalho = no->Tipo == tlCabecalhoVolumes || no->Tipo == tlCabecalhoOperacoes;
    switch (ARole) {
    case Qt::DisplayRole: return no->Textos[size_t(AIndex.column())];
    case Qt::ToolTipRole: {
        const QString &texto = no->Textos[size_t(AIndex.column())];
        return texto.isEmpty() || !TextoLivre(no->Tipo, AIndex.column()) ? QVariant() : QVariant(texto);
    }
    case Qt::TextAlignmentRole:
        if (Monetaria(no->Tipo, AIndex.column()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
        if (cabecalho) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        return {};
    case Qt::BackgroundRole:
        if (cabecalho)
            return QBrush(tarsel::theme::GridCaptionRow());
        return {};
    case Qt::ForegroundRole:
        // Caption rows are disabled (the keys pass them by) but read as captions.
        if (cabecalho)
            return QBrush(tarsel::theme::GridCaptionText());
        return {};
    // Custom roles, so callers can tell the level of a row and the Id of its entity without
    // casting nodes.
    case RoleTipoLinha:
        return int(no->Tipo);
    case RoleId:
        return no->Id;
    default:
        return {};
    }
}

QVariant TGradeEncomendas::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ASection >= 0 && ASection < kColunas) {
        if (ARole == Qt::DisplayRole)
            return Colunas().at(ASection);
        // Only the parcel-level amount captions are right-aligned in the header.
        if (ARole == Qt::TextAlignmentRole && Monetaria(tlEncomenda, ASection))
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QAbstractItemModel::headerData(ASection, AOrientation, ARole);
}

Qt::ItemFlags TGradeEncomendas::flags(const QModelIndex &AIndex) const
{
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    const TNo *no = No(AIndex);
    // The arrows and clicks pass the caption rows by.
    if (no->Tipo == tlCabecalhoVolumes || no->Tipo == tlCabecalhoOperacoes)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
