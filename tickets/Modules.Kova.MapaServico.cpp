/*
 * The service map window: a filter of date and origin and destination cities, a grid of the
 * services for that stretch, a panel with the chosen service's data, and the coach map drawn one
 * floor at a time with each seat's status and the seat totals. On first show the date comes from
 * the server clock and a timer loads the cities; a search fills the grid from the filter kept in
 * the shared TEstadoMapaServico, and choosing a service stores it there, loads its tickets and
 * then its coach, and draws the current floor. CriarControles builds the action and rebooking
 * parts over that same state, and they call back into the window through the IJanelaMapaServico
 * methods at the end. FormCreate runs after the controls exist, since it wires the map frame's
 * callbacks and calls the action part's own FormCreate.
 */
#include "Modules.Kova.MapaServico.h"

#include "Container.h"
#include "Core.Views.Api.h"
#include "Core.Views.Layout.h"
#include "Core.Views.Loading.h"
#include "Core.Views.Wiring.h"
#include "DateEdit.h"
#include "DecimalEdit.h"
#include "Domain.Common.Sessao.h"
#include "Domain.Model.Empresa.h"
#include "Domain.Model.Endereco.h"
#include "Domain.Model.Linha.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Servico.h"
#include "Domain.Model.TabelaPreco.h"
#include "EntityListModel.h"
#include "Exception.h"
#include "Framework.Common.Utils.h"
#include "LookupCombo.h"
#include "Modules.Kova.MapaServico.Acoes.h"
#include "Modules.Kova.MapaServico.Remarcacao.h"
#include "Passagem.Application.Controller.MapaCarro.h"
#include "Passagem.Application.RegrasPoltronas.h"
#include "Passagem.Domain.Model.Carro.h"
#include "Passagem.Domain.Repository.Bpe.h"
#include "Passagem.Domain.Repository.Carro.h"
#include "RestErrors.h"
#include "Rest.Linha.h"
#include "Rest.Parametro.h"
#include "Rest.Passagem.h"
#include "Rest.Servico.h"
#include "Rest.Util.h"
#include "SyncHttp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// Title of every warning box this window opens.
const QString Aviso = QStringLiteral("Aviso");

// A single hook for every map window, held in a function-local static and set by
// SetMostrarDetalhesPassagens; while it is empty, MostrarDetalhesPassagens opens nothing.
TFrmMapaServico::TMostrarDetalhes &MostrarDetalhes()
{
    static TFrmMapaServico::TMostrarDetalhes hook;
    return hook;
}

// Texts of the line's service class in the services grid, by value.
QString TextoTipoServicoGrade(const QVariant &AValor)
{
    // Indexed by the service class's value: the value is the position in this list.
    static const QStringList textos{QStringLiteral("CONV. S/ SANITÁRIO"), QStringLiteral("CONV. C/ SANITÁRIO"),
                                    QStringLiteral("EXECUTIVO"), QStringLiteral("SEMILEITO"),
                                    QStringLiteral("LEITO S/ AR"), QStringLiteral("LEITO C/ AR"),
                                    QStringLiteral("SEMIURBANO")};
    if (!AValor.isValid() || AValor.isNull())
        return QString();
    // An enum value is cast to its int; anything else goes through toInt, which yields 0 for a
    // value that cannot convert.
    const int indice = AValor.canConvert<TTipoServicoLinha>() ? int(AValor.value<TTipoServicoLinha>()) : AValor.toInt();
    // QStringList::value gives an empty string out of range: 7 or -1 shows an empty cell instead
    // of failing.
    return textos.value(indice);
}

QString TextoDataHoraGrade(const QVariant &AValor)
{
    const QDateTime valor = AValor.toDateTime();
    // An invalid or null date leaves the cell empty rather than showing a placeholder text.
    return valor.isValid() ? valor.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// A fixed 80x20 coloured caption of the map's legend; the caller lays them out 86 pixels apart,
// leaving a 6-pixel gap.
QLabel *CriarLegenda(QWidget *AParent, const QString &ATexto, const QColor &AFundo, const QColor &ATextoCor,
                     const QPoint &APosicao)
{
    auto *legenda = new QLabel(ATexto, AParent);
    // Painted on its own colour: the styling pass leaves it alone.
    SetControlTag(legenda, TagKeepAsDesigned);
    legenda->setAlignment(Qt::AlignCenter);
    legenda->setGeometry(QRect(APosicao, QSize(80, 20)));
    legenda->setAutoFillBackground(true);
    QPalette paleta = legenda->palette();
    paleta.setColor(QPalette::Window, AFundo);
    paleta.setColor(QPalette::WindowText, ATextoCor);
    legenda->setPalette(paleta);
    QFont fonte = legenda->font();
    fonte.setBold(true);
    legenda->setFont(fonte);
    return legenda;
}

// Gives "Name(UF)"; no city gives an empty string, and a city without a state still gets empty
// brackets, as in "Name()".
QString NomeComUf(const TCidadeLinha *ACidadeLinha)
{
    const TCidade *cidade = ACidadeLinha ? ACidadeLinha->Cidade() : nullptr;
    if (!cidade)
        return QString();
    const TEstado *estado = cidade->Estado();
    return cidade->Nome() + QLatin1Char('(') + (estado ? estado->Uf() : QString()) + QLatin1Char(')');
}

} // namespace

// ---------------------------------------------------------------------------------------

void TFrmMapaServico::SetMostrarDetalhesPassagens(TMostrarDetalhes AValue)
{
    // Every window open now or later uses the new hook, since it is shared.
    MostrarDetalhes() = std::move(AValue);
}

void TFrmMapaServico::SetSelecionarUnidade(TSelecionarUnidade AValue)
{
    // Goes to the action part's own setter, so the value is shared there and not held by the
    // window.
    TAcoesMapaServico::SetSelecionarUnidade(std::move(AValue));
}

QList<QAction *> TFrmMapaServico::AcoesPainel() const
{
    return FAcoes->AcoesPainel();
}

QPushButton *TFrmMapaServico::BotaoAcao(const QAction *AAcao) const
{
    return FAcoes->BotaoAcao(AAcao);
}

// Does nothing while the action part is not yet built by CriarControles.
void TFrmMapaServico::AtualizarAcoes()
{
    if (FAcoes)
        FAcoes->AtualizarAcoes();
}

TFrmMapaServico::TFrmMapaServico(QWidget *AOwner) : TFrmWebClientBase(AOwner)
{
    // Closing the window destroys it, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("303 - Mapa de Serviço"));
    // Enter and Esc have their own meaning in the filter and the services grid.
    SetKeyPreview(false);
    resize(Largura, Altura);
    // The controls exist from construction; FormCreate later only adds services and callbacks to
    // them.
    CriarControles();
}

TFrmMapaServico::~TFrmMapaServico()
{
    // The lookups and the grid read these lists; detach them before the bin goes.
    if (FCidadesModel)
        FCidadesModel->clear();
    if (FServicosModel)
        FServicosModel->clear();
    FormDestroy();
    // The controller goes last, after FormDestroy no longer draws through it.
    FMapaController.reset();
}

// --- Controls ------------------------------------------------------------------------

void TFrmMapaServico::CriarControles()
{
    // The order is the stacking order: the services panel, made last, shares the area of the data
    // and map panels and is drawn over them.
    CriarPainelFiltro(this);
    CriarPainelDados(this);
    CriarPainelMapa(this);
    CriarPainelServicos(this);

    // The action panel, then the rebooking panel over its place.
    IJanelaMapaServico &janela = *this;
    // The action part comes first because the rebooking part takes a reference to it;
    // SetRemarcacao then links the action part back to the rebooking part.
    FAcoes = std::make_unique<TAcoesMapaServico>(FEstado, janela);
    FRemarcacao = std::make_unique<TRemarcacaoMapaServico>(FEstado, janela, *FAcoes);
    FAcoes->SetRemarcacao(FRemarcacao.get());
    PnlAcoes = FAcoes->PnlAcoes;
    BtnLocalizarPassagem = FAcoes->BtnLocalizarPassagem;
    // The window's own TAcoesPainelMapa part is assigned from the action part, so both hold the
    // same values.
    static_cast<TAcoesPainelMapa &>(*this) = *FAcoes;
    PnlRemarcacao = FRemarcacao->PnlRemarcacao;
    BtnConfirmarRemarcacao = FRemarcacao->BtnConfirmarRemarcacao;
    BtnCancelarRemarcacao = FRemarcacao->BtnCancelarRemarcacao;
    // Any change of the shared state refreshes the selected seat's captions.
    QObject::connect(&FEstado, &TEstadoMapaServico::Alterado, this, [this] { EstadoAlterado(); });

    TmrCidades = new QTimer(this);
    // A one-shot, 1 ms timer: the cities load just after the first show returns to the event loop,
    // and the timer restarts itself while another server call is running.
    TmrCidades->setSingleShot(true);
    TmrCidades->setInterval(1);
    tarsel::views::Connect(TmrCidades, &QTimer::timeout, this, [this] { TmrCidadesTimer(); });
}

void TFrmMapaServico::CriarPainelFiltro(QWidget *AParent)
{
    // Controls added through this layout get their tab order from FinishTabOrder at the end, in
    // the order they were added.
    tarsel::views::TFormLayout layout(AParent);
    EdtData = layout.Add<tarsel::widgets::DateEdit>("EdtData", {16, 58, 110, 24});
    layout.Label(QStringLiteral("Data"), {16, 42, 110, 16}, EdtData);
    tarsel::views::Connect(EdtData, &tarsel::widgets::DateEdit::dateChanged, this,
                           [this] { EdtDataPropertiesEditValueChanged(); });

    // One list of cities feeds both combos; column 0 is the Id used as the key, 1 the name shown,
    // 2 the state's UF.
    FCidadesModel = new tarsel::widgets::EntityListModel(this);
    FCidadesModel->addColumn(QStringLiteral("Id"));
    FCidadesModel->addColumn(QStringLiteral("Nome"), QStringLiteral("Nome"));
    FCidadesModel->addColumn(QStringLiteral("Estado.Uf"), QStringLiteral("UF"), 25);

    auto criarCidade = [&](const char *ANome, const QString &ARotulo, int AEsquerda) {
        auto *combo = layout.Add<tarsel::widgets::LookupCombo>(ANome, {AEsquerda, 58, 260, 24});
        layout.Label(ARotulo, {AEsquerda, 42, 260, 16}, combo);
        // The key is column 0; the drop-down shows the name, and the UF in a 25-pixel column.
        combo->setLookup(FCidadesModel, 0, {{1, QString(), 0}, {2, QStringLiteral("UF"), 25}});
        combo->setDisplayColumn(1);
        combo->setHeaderVisible(false);
        // Watched for Enter, which searches, and for focus, which opens the list.
        combo->installEventFilter(this);
        return combo;
    };
    // Origin spans 136 to 396 and destination starts at 436, leaving 402 to 430 for the swap
    // button.
    CmbCidadeOrigem = criarCidade("CmbCidadeOrigem", QStringLiteral("Origem"), 136);
    CmbCidadeDestino = criarCidade("CmbCidadeDestino", QStringLiteral("Destino"), 436);
    tarsel::views::Connect(CmbCidadeOrigem, &tarsel::widgets::LookupCombo::keyValueChanged, this,
                           [this] { CmbCidadeOrigemPropertiesEditValueChanged(); });
    tarsel::views::Connect(CmbCidadeDestino, &tarsel::widgets::LookupCombo::keyValueChanged, this,
                           [this] { CmbCidadeDestinoPropertiesEditValueChanged(); });
    EdtData->installEventFilter(this);

    // Between the two cities, on screen and in the tab order.
    BtnInverterTrajetos = layout.Add<QToolButton>("BtnInverterTrajetos", {402, 58, 28, 24});
    BtnInverterTrajetos->setText(QStringLiteral("⇄"));
    BtnInverterTrajetos->setFocusPolicy(Qt::StrongFocus);
    tarsel::views::Connect(BtnInverterTrajetos, &QToolButton::clicked, this, [this] { BtnInverterTrajetosClick(); });

    BtnLocalizarServicos =
        layout.Button("BtnLocalizarServicos", QStringLiteral("Localizar Serviços"), {706, 56, 147, 28});
    tarsel::views::Connect(BtnLocalizarServicos, &QPushButton::clicked, this, [this] { BtnLocalizarServicosClick(); });
    // Called after the last control, so the search button ends the tab order.
    layout.FinishTabOrder();
}

void TFrmMapaServico::CriarPainelDados(QWidget *AParent)
{
    PnlDadosServico = new QFrame(AParent);
    PnlDadosServico->setObjectName(QStringLiteral("PnlDadosServico"));
    PnlDadosServico->setGeometry(16, 92, 680, 96);
    // Rows are 20 pixels high: four rows on the left (service, prefix, line, coach type) and three
    // on the right (departure, arrival, duration).
    const int linha = 20;
    LblServico = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(0, 0, 330, linha));
    LblPrefixo = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(0, linha, 330, linha));
    LblLinha = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(0, 2 * linha, 420, linha));
    LblTipoCarro = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(0, 3 * linha, 330, linha));
    LblSaida = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(430, 0, 250, linha));
    LblChegada = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(430, linha, 250, linha));
    LblDuracao = tarsel::views::TFormLayout(PnlDadosServico).Label(QString(), QRect(430, 2 * linha, 250, linha));
    for (QLabel *rotulo : {LblServico, LblPrefixo, LblLinha, LblTipoCarro, LblSaida, LblChegada, LblDuracao}) {
        QFont fonte = rotulo->font();
        fonte.setBold(true);
        rotulo->setFont(fonte);
    }
    LblServico->setObjectName(QStringLiteral("LblServico"));

    // Takes the fourth row on the right and stays hidden until AbrirServico opens a blocked
    // service.
    LblServicoBloqueado = new QLabel(QStringLiteral("SERVIÇO BLOQUEADO PARA VENDA"), PnlDadosServico);
    LblServicoBloqueado->setObjectName(QStringLiteral("LblServicoBloqueado"));
    SetControlTag(LblServicoBloqueado, TagKeepAsDesigned);
    LblServicoBloqueado->setAlignment(Qt::AlignCenter);
    LblServicoBloqueado->setGeometry(430, 3 * linha, 250, linha);
    LblServicoBloqueado->setAutoFillBackground(true);
    QPalette paleta = LblServicoBloqueado->palette();
    paleta.setColor(QPalette::Window, Qt::red);
    paleta.setColor(QPalette::WindowText, Qt::white);
    LblServicoBloqueado->setPalette(paleta);
    QFont negrito = LblServicoBloqueado->font();
    negrito.setBold(true);
    LblServicoBloqueado->setFont(negrito);
    LblServicoBloqueado->hide();

    LblValor = tarsel::views::TFormLayout(AParent).Label(QString(), QRect(706, 92, 147, 16));
    // Shows the service's fare only: read-only, out of the tab order, empty until a service opens.
    EdtValor = new tarsel::widgets::MoneyEdit(AParent);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    EdtValor->setGeometry(706, 108, 147, 24);
    EdtValor->setReadOnly(true);
    EdtValor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EdtValor->setFocusPolicy(Qt::NoFocus);
    EdtValor->clear();

    LblPoltronaSelecionada = tarsel::views::TFormLayout(AParent).Label(QString(), QRect(706, 138, 147, 16));
    // The seat number in large type, filled by EstadoAlterado.
    LblPoltrona = tarsel::views::TFormLayout(AParent).Label(QString(), QRect(706, 152, 147, 36));
    QFont grande = LblPoltrona->font();
    grande.setBold(true);
    grande.setPointSize(20);
    LblPoltrona->setFont(grande);
}

void TFrmMapaServico::CriarPainelMapa(QWidget *AParent)
{
    PnlMapaCarro = new QFrame(AParent);
    PnlMapaCarro->setObjectName(QStringLiteral("PnlMapaCarro"));
    PnlMapaCarro->setGeometry(16, 196, 837, 318);

    // A 30-pixel bar at each side of the map frame, holding a vertical caption turned by the given
    // angle; both stay hidden until AtualizarNavegacaoPisos finds a neighbouring floor.
    auto criarBarra = [&](const QString &ANome, int AEsquerda, int AAngulo, TLabelVertical *&ARotulo) {
        auto *barra = new QFrame(PnlMapaCarro);
        barra->setObjectName(ANome);
        barra->setGeometry(AEsquerda, 0, 30, TFraMapaCarro::AlturaPadrao);
        ARotulo = new TLabelVertical(AAngulo, barra);
        ARotulo->setGeometry(0, 0, 30, TFraMapaCarro::AlturaPadrao);
        barra->hide();
        return barra;
    };
    PnlPisoAnterior = criarBarra(QStringLiteral("PnlPisoAnterior"), 0, 90, LblPisoAnterior);
    FraMapaCarro = TFrameBase::CreateFrame<TFraMapaCarro>(PnlMapaCarro);
    FraMapaCarro->setObjectName(QStringLiteral("FraMapaCarro"));
    // The frame spans 34 to 796, between the left bar (0 to 30) and the right one (from 800).
    FraMapaCarro->setGeometry(34, 0, 762, TFraMapaCarro::AlturaPadrao);
    PnlProximoPiso = criarBarra(QStringLiteral("PnlProximoPiso"), 800, 270, LblProximoPiso);
    // Guard wraps the click so that an error in the floor change does not leave the caption's
    // handler.
    LblPisoAnterior->OnClick = [this] { tarsel::views::Guard([this] { LblPisoAnteriorClick(); }); };
    LblProximoPiso->OnClick = [this] { tarsel::views::Guard([this] { LblProximoPisoClick(); }); };

    PnlLegendas = new QFrame(PnlMapaCarro);
    PnlLegendas->setObjectName(QStringLiteral("PnlLegendas"));
    PnlLegendas->setGeometry(0, TFraMapaCarro::AlturaPadrao + 8, 837, 80);
    struct TLegenda {
        const char *Texto;
        QRgb Fundo;
        bool TextoBranco;
    };
    // Colours of the statuses the map paints; TextoBranco picks white text on the darker ones.
    const TLegenda legendas[] = {{"Livre", 0x00A859, true},     {"Ocupada", 0xED3237, true},
                                 {"Reservada", 0xF58634, false}, {"Idoso", 0x3E4095, true},
                                 {"Id. Jovem", 0xA7C4D2, false}, {"Bloqueada", 0x414242, true},
                                 {"PNE", 0x0098DA, false},       {"Mulher", 0xEC268F, false}};
    // Starts at 34, in line with the map frame; with eight captions 86 apart the last one starts
    // at 636 and ends at 716.
    int esquerda = 34;
    for (const TLegenda &legenda : legendas) {
        CriarLegenda(PnlLegendas, QString::fromUtf8(legenda.Texto), QColor(legenda.Fundo),
                     legenda.TextoBranco ? Qt::white : Qt::black, QPoint(esquerda, 0));
        esquerda += 86;
    }
    LblPoltronasLivres = tarsel::views::TFormLayout(PnlLegendas).Label(QStringLiteral("Poltronas livres:"), QRect(34, 34, 120, 18));
    LblQtLivres = tarsel::views::TFormLayout(PnlLegendas).Label(QString(), QRect(154, 34, 60, 18));
    LblPoltronasOcupadas = tarsel::views::TFormLayout(PnlLegendas).Label(QStringLiteral("Poltronas ocupadas:"), QRect(234, 34, 140, 18));
    LblQtOcupados = tarsel::views::TFormLayout(PnlLegendas).Label(QString(), QRect(374, 34, 60, 18));
    LblQtLivres->setObjectName(QStringLiteral("LblQtLivres"));
    LblQtOcupados->setObjectName(QStringLiteral("LblQtOcupados"));
    // The totals' labels stay hidden until AtualizarTotaisPoltronas counts a coach.
    LimparTotais();
}

void TFrmMapaServico::CriarPainelServicos(QWidget *AParent)
{
    PnlServicos = new QFrame(AParent);
    PnlServicos->setObjectName(QStringLiteral("PnlServicos"));
    PnlServicos->setFrameShape(QFrame::Box);
    PnlServicos->setAutoFillBackground(true);
    // Placed at 16,84, over the data panel and the top of the map, and 300 pixels high.
    PnlServicos->setGeometry(16, 84, Largura - 32, 300);

    FServicosModel = new tarsel::widgets::EntityListModel(this);
    using TColuna = tarsel::widgets::EntityListModel::Column;
    using TFormato = tarsel::widgets::EntityListModel::Format;
    FServicosModel->addColumn(TColuna{QStringLiteral("Servico.Codigo"), QStringLiteral("Serviço"), 70, TFormato::Text, {}, false});
    FServicosModel->addColumn(TColuna{QStringLiteral("DtSaida"), QStringLiteral("Saída"), 130, TFormato::Auto, TextoDataHoraGrade, false});
    FServicosModel->addColumn(TColuna{QStringLiteral("DtChegada"), QStringLiteral("Chegada"), 130, TFormato::Auto, TextoDataHoraGrade, false});
    FServicosModel->addColumn(TColuna{QStringLiteral("Duracao"), QStringLiteral("Duração"), 70, TFormato::Text, {}, false});
    FServicosModel->addColumn(TColuna{QStringLiteral("CodigoCarro"), QStringLiteral("Carro"), 70, TFormato::Text, {}, false});
    // Formatted by TextoTipoServicoGrade, so a value outside its list shows an empty cell.
    FServicosModel->addColumn(TColuna{QStringLiteral("Servico.Linha.TipoServico"), QStringLiteral("Tipo"), 150,
                                      TFormato::Auto, TextoTipoServicoGrade, false});
    FServicosModel->addColumn(TColuna{QStringLiteral("Valor"), QStringLiteral("Valor"), 100, TFormato::Money, {}, false});

    GrdServicos = new QTableView(PnlServicos);
    GrdServicos->setObjectName(QStringLiteral("GrdServicos"));
    GrdServicos->setModel(FServicosModel);
    GrdServicos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdServicos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdServicos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdServicos->verticalHeader()->hide();
    GrdServicos->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GrdServicos->horizontalHeader()->setStretchLastSection(true);
    // Widths come from the model's columns; the last one still stretches to fill the grid.
    for (int c = 0; c < FServicosModel->columnCount(); ++c)
        GrdServicos->setColumnWidth(c, FServicosModel->column(c).width);
    // Leaves 54 pixels at the bottom for the two buttons, which are 30 high at 40 from the bottom.
    GrdServicos->setGeometry(8, 8, PnlServicos->width() - 16, PnlServicos->height() - 54);
    GrdServicos->installEventFilter(this);
    tarsel::views::Connect(GrdServicos, &QTableView::doubleClicked, this, [this] { SelecionarServico(); });

    BtnOk = new QPushButton(QStringLiteral("&Ok"), PnlServicos);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Ok at width-208 and Cancelar at width-104, both 96 wide: an 8-pixel gap between them and at
    // the right edge.
    BtnOk->setGeometry(PnlServicos->width() - 208, PnlServicos->height() - 40, 96, 30);
    tarsel::views::Connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), PnlServicos);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setGeometry(PnlServicos->width() - 104, PnlServicos->height() - 40, 96, 30);
    tarsel::views::Connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    // Shown only by MostrarServicos after a search that found services.
    PnlServicos->hide();
}

// --- Creation, show, close -------------------------------------------------------------

void TFrmMapaServico::FormCreate()
{
    // The base first: the XData client read below comes from it.
    TFrmWebClientBase::FormCreate();
    tarsel::xdata::XDataClient *client = GetXDataClient();
    // All five REST services share the same client.
    FWebServiceCidadeLinha = std::make_unique<ICidadeLinhaRest>(client);
    FWebServiceServico = std::make_unique<IServicoRest>(client);
    FWebServicePassagem = std::make_unique<IPassagemRest>(client);
    FWebServiceUtil = std::make_unique<IUtilRest>(client);
    FWebServiceParametroEmpresa = std::make_unique<IParametroEmpresaRest>(client);

    tarsel::TContainer &container = GetServiceLocator();
    FCarroRepository = container.Resolve<ICarroRepository>();
    // Optional: without a registration the BPe repository stays null.
    if (container.IsRegistered<IBpeRepository>())
        FBpeRepository = container.Resolve<IBpeRepository>();
    FMapaController = container.Resolve<TMapaCarroController>();
    // After the services exist, so the action part can use what the window has just set up.
    FAcoes->FormCreate();

    BtnOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BtnCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    FraMapaCarro->SetModoDesenho(false);
    // Each frame callback goes through Guard, so an error raised while handling a seat event does
    // not leave the frame's event code.
    FraMapaCarro->SetOnPosicaoSelecionada(
        [this](int X, int Y) { tarsel::views::Guard([&] { FraMapaCarroPosicaoSelecionada(X, Y); }); });
    FraMapaCarro->SetOnPosicaoEntrada(
        [this](int X, int Y) { tarsel::views::Guard([&] { FAcoes->FraMapaCarroPosicaoEntrada(X, Y); }); });
    FraMapaCarro->SetOnSituacaoPoltronaAlterada([this](int X, int Y, TSituacaoPoltrona Situacao) {
        tarsel::views::Guard([&] { FraMapaCarroSituacaoPoltronaAlterada(X, Y, Situacao); });
    });
    FraMapaCarro->SetOnFinalizacaoArrastarESoltar([this](int XOrigem, int YOrigem, int XDestino, int YDestino) {
        tarsel::views::Guard([&] {
            // The TVoltarAoMapa over the frame is held while the rebooking part handles the drop,
            // and released when the lambda leaves, on an error too.
            TVoltarAoMapa voltar(FraMapaCarro);
            FRemarcacao->FraMapaCarroFinalizacaoArrastarESoltar(XOrigem, YOrigem, XDestino, YDestino);
        });
    });
}

void TFrmMapaServico::FormShow()
{
    // A window taller than the screen's free area is cut down to it; the width stays.
    if (const QScreen *tela = screen(); tela && height() > tela->availableGeometry().height())
        resize(width(), tela->availableGeometry().height());
    // Only the first show sets the date from the server clock, focuses the origin and starts
    // loading the cities; later shows keep the filter as it is.
    if (!FExibida) {
        FExibida = true;
        EdtData->setDate(LerRelogioServidor().date());
        ViewApi()->SetFocus(CmbCidadeOrigem);
        TmrCidades->start();
    }
}

void TFrmMapaServico::TmrCidadesTimer()
{
    // Not inside another window's server call: try again after it.
    if (tarsel::net::SyncHttp::busy()) {
        TmrCidades->start();
        return;
    }
    TmrCidades->stop();
    // The cities load once per window.
    if (!FCidadesCarregadas)
        CarregarCidades();
}

// --- Cities and filter -----------------------------------------------------------------

void TFrmMapaServico::CarregarCidades()
{
    // Set before the request, so the timer never starts a second load.
    FCidadesCarregadas = true;
    TLoadingScope carregando(QStringLiteral("Carregando cidades..."));
    {
        FCidades = Factory()->Adopt(FWebServiceCidadeLinha->BuscarTodasCidades());
        for (TCidade *cidade : std::as_const(FCidades))
            cidade->SetNome(TUtils::RemoveAccent(cidade->Nome()));
        FCidadesModel->setObjects(FCidades);

        const TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
        const TEndereco *endereco = unidade ? unidade->Endereco() : nullptr;
        const TCidade *cidadeUnidade = endereco ? endereco->Cidade() : nullptr;
        // The selected unit's city becomes the origin, found by its accentless name; the first
        // city with that name wins.
        if (cidadeUnidade) {
            const QString nome = TUtils::RemoveAccent(cidadeUnidade->Nome());
            const auto it = std::find_if(FCidades.cbegin(), FCidades.cend(),
                                         [&](const TCidade *c) { return c->Nome() == nome; });
            if (it != FCidades.cend()) {
                CmbCidadeOrigem->setKeyValue(QVariant::fromValue((*it)->Id()));
                // Focus moves to the destination only when the origin combo really shows the city.
                if (!CmbCidadeOrigem->currentText().isEmpty())
                    ViewApi()->SetFocus(CmbCidadeDestino);
            }
        }
    }
}

// A linear search in the loaded cities; -1 when the id is absent, so callers set only cities the
// combos can show.
int TFrmMapaServico::IndiceCidade(const QUuid &AId) const
{
    for (int i = 0; i < FCidades.size(); ++i) {
        if (FCidades.at(i)->Id() == AId)
            return i;
    }
    return -1;
}

void TFrmMapaServico::EdtDataPropertiesEditValueChanged()
{
    // The state keeps the filter; any service open for the old date is cleared.
    FEstado.SetData(EdtData->date());
    LimparServico();
    // In rebooking the new date searches at once: step 1 leads straight to the services grid.
    if (EmModoDeRemarcacao())
        LocalizarServicos(0);
}

void TFrmMapaServico::CmbCidadeOrigemPropertiesEditValueChanged()
{
    const QVariant valor = CmbCidadeOrigem->keyValue();
    // A cleared combo sends a null key, which is ignored: the state keeps the previous city's id.
    if (!valor.isValid() || valor.isNull())
        return;
    FEstado.SetIdCidadeOrigem(valor.toUuid());
    LimparServico();
}

void TFrmMapaServico::CmbCidadeDestinoPropertiesEditValueChanged()
{
    const QVariant valor = CmbCidadeDestino->keyValue();
    if (!valor.isValid() || valor.isNull())
        return;
    FEstado.SetIdCidadeDestino(valor.toUuid());
    LimparServico();
}

void TFrmMapaServico::BtnInverterTrajetosClick()
{
    // Each setKeyValue goes through the change handlers, which store the city and clear the
    // service; an empty side passes a null key, which the handlers skip, so the state keeps that
    // side's former id.
    const QVariant origem = CmbCidadeOrigem->keyValue();
    const QVariant destino = CmbCidadeDestino->keyValue();
    CmbCidadeOrigem->setKeyValue(destino);
    CmbCidadeDestino->setKeyValue(origem);
}

void TFrmMapaServico::BtnLocalizarServicosClick()
{
    // A fresh search: the open service goes first and the actions are refreshed before the
    // request.
    LimparServico();
    AtualizarAcoes();
    // Code 0: the found services are shown in the grid, with none opened.
    LocalizarServicos(0);
}

bool TFrmMapaServico::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(AEvent)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        // Enter and Esc in the grid are consumed here: Esc closes the list, Enter opens the
        // current row.
        if (AWatched == GrdServicos && (enter || tecla == Qt::Key_Escape)) {
            tarsel::views::Guard([&] { GrdServicosKeyDown(tecla); });
            return true;
        }
        // Enter in the date or either city searches, and the key does not reach the control.
        if (enter && (AWatched == EdtData || AWatched == CmbCidadeOrigem || AWatched == CmbCidadeDestino)) {
            bool pesquisou = false;
            if (AWatched == EdtData) {
                const QDate antes = EdtData->date();
                // commitText applies a typed date, which can fire dateChanged before the check
                // below.
                tarsel::views::Guard([this] { EdtData->commitText(); });
                // While rebooking, a new date has already searched.
                pesquisou = EmModoDeRemarcacao() && EdtData->date() != antes;
            }
            if (!pesquisou)
                tarsel::views::Guard([this] { LocalizarServicos(0); });
            return true;
        }
    } else if ((AEvent->type() == QEvent::Show || AEvent->type() == QEvent::Hide) && AWatched == PnlServicos) {
        if (FAcoes)
            FAcoes->AtualizarAtalhos();
    } else if (AEvent->type() == QEvent::FocusIn
               && (AWatched == CmbCidadeOrigem || AWatched == CmbCidadeDestino)) {
        // Only focus by Tab, Shift+Tab or mouse opens the list; focus given by code, as after
        // loading the cities, does not.
        const auto razao = static_cast<QFocusEvent *>(AEvent)->reason();
        if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason) {
            // The popup opens on the next pass of the event loop, and only if the combo still
            // exists and still has focus when it runs.
            QPointer<tarsel::widgets::LookupCombo> combo = static_cast<tarsel::widgets::LookupCombo *>(AWatched);
            QTimer::singleShot(0, this, [combo] {
                if (combo && combo->hasFocus())
                    combo->showPopup();
            });
        }
    }
    // Every event, handled or not above, except the consumed key presses, reaches the base class.
    return TFrmWebClientBase::eventFilter(AWatched, AEvent);
}

// --- Services ----------------------------------------------------------------------------

void TFrmMapaServico::LocalizarServicos(int CodigoServico)
{
    // The search uses the filter kept in the state, not the controls' text.
    const TFiltroServico &filtro = FEstado.Filtro();
    // Each missing field gets its own warning anchored on its control.
    if (!filtro.Data.isValid())
        ViewApi()->ShowMessage(EdtData, QStringLiteral("Informa a data"), Aviso, TMessageType::mstWarning, true);
    // A city counts as missing when its combo is empty even if the state still holds an id, since
    // clearing a combo does not clear the state.
    if (filtro.IdCidadeOrigem.isNull() || CmbCidadeOrigem->currentText().isEmpty())
        ViewApi()->ShowMessage(CmbCidadeOrigem, QStringLiteral("Informa a cidade de origem"), Aviso,
                               TMessageType::mstWarning, true);
    if (filtro.IdCidadeDestino.isNull() || CmbCidadeDestino->currentText().isEmpty())
        ViewApi()->ShowMessage(CmbCidadeDestino, QStringLiteral("Informa a cidade de destino"), Aviso,
                               TMessageType::mstWarning, true);

    QList<TServicoTrajeto *> servicos;
    {
        TLoadingScope carregando(QStringLiteral("Carregando serviços..."));
        servicos = Factory()->Adopt(FWebServiceServico->BuscarServicoTrajeto(
            filtro.IdCidadeOrigem, filtro.IdCidadeDestino, filtro.Data));
        // The grid paints without loading: read here, once, what its columns show.
        for (const TServicoTrajeto *servico : std::as_const(servicos)) {
            servico->DtSaida();
            servico->DtChegada();
            servico->Valor();
            servico->TipoServico();
        }
    }

    // With no services the open service is cleared, focus goes back to the date, and the grid and
    // the previous list are left as they were.
    if (servicos.isEmpty()) {
        LimparServico();
        ViewApi()->SetFocus(EdtData);
        ViewApi()->ShowMessage(QStringLiteral("Não há serviços disponíveis para este trajeto ou esta data"), Aviso,
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
        return;
    }
    // The model points into FServicos, so the list is replaced only when the search found
    // something.
    FServicos = servicos;
    FServicosModel->setObjects(FServicos);
    // The first row is current by default, so Ok or Enter opens it.
    GrdServicos->selectRow(0);
    // A code above 0 opens that service directly without showing the grid: with code 123 in row 2,
    // row 2 is selected and opened; a code not found returns with the grid still hidden.
    if (CodigoServico > 0) {
        for (int linha = 0; linha < FServicosModel->rowCount(); ++linha) {
            const auto *servico = FServicosModel->objectAt<TServicoTrajeto>(linha);
            if (servico && servico->Servico() && servico->Servico()->Codigo() == CodigoServico) {
                GrdServicos->selectRow(linha);
                SelecionarServico();
                return;
            }
        }
        return;
    }
    MostrarServicos();
}

void TFrmMapaServico::MostrarServicos()
{
    // The panel follows the window's current width, with 16 pixels on each side.
    PnlServicos->setGeometry(16, 84, width() - 32, PnlServicos->height());
    PnlServicos->show();
    // raise puts it over the data and map panels it shares the area with.
    PnlServicos->raise();
    GrdServicos->setFocus();
}

void TFrmMapaServico::SelecionarServico()
{
    const QModelIndex atual = GrdServicos->currentIndex();
    // An invalid index passes -1, which gives no object and ends here.
    auto *servico = FServicosModel->objectAt<TServicoTrajeto>(atual.isValid() ? atual.row() : -1);
    if (!servico)
        return;
    // The service goes into the state first: AbrirServico reads it from there.
    FEstado.SetServico(servico);
    // A fare within Scale/10 raw units of zero counts as zero: with a Scale of 100, anything from
    // -0.10 to 0.10 gets the warning.
    if (qAbs(servico->Valor().raw()) <= tarsel::Money::Scale / 10)
        ViewApi()->ShowMessage(QStringLiteral("Não é permitido selecionar serviços com o valor zerado"), Aviso,
                               TMessageType::mstWarning, TMessageButton::mbOk, true);
    AbrirServico();
    // Hidden after the map is loaded, so the grid covers the map while it draws.
    PnlServicos->hide();
    // The agent goes on on the seats.
    ViewApi()->SetFocus(FraMapaCarro);
    FraMapaCarro->AtualizarMarcaFoco();
}

void TFrmMapaServico::BtnOkClick()
{
    // Ok does the same as Enter or a double click in the grid.
    SelecionarServico();
}

void TFrmMapaServico::BtnCancelarClick()
{
    // Cancelar clears the open service, which also hides the grid.
    LimparServico();
}

void TFrmMapaServico::GrdServicosKeyDown(int AKey)
{
    // Esc closes the list by clearing the service; any other key passed here, Enter, opens the
    // current row.
    if (AKey == Qt::Key_Escape)
        LimparServico();
    else
        SelecionarServico();
}

void TFrmMapaServico::AbrirServico()
{
    TServicoTrajeto *aberto = FEstado.Servico();
    // With no service in the state the screen is cleared instead of showing empty captions.
    if (!aberto) {
        LimparServico();
        return;
    }
    TServico *servico = aberto->Servico();
    const TLinha *linha = servico ? servico->Linha() : nullptr;
    LblValor->setText(QStringLiteral("Valor"));
    EdtValor->setValue(aberto->Valor());

    // The code is zero-filled to 4 places; a service without its TServico shows code 0.
    LblServico->setText(QStringLiteral("Serviço: ") + TUtils::ZeroFill(servico ? servico->Codigo() : 0, 4, true));
    LblPrefixo->setText(QStringLiteral("Prefixo: ") + (linha ? linha->Prefixo() : QString()));
    LblLinha->setText(QStringLiteral("Linha: ") + ObterDescricaoLinha());
    LblTipoCarro->setText(QStringLiteral("Tipo de serviço: ") + (linha ? TipoServicoLinhaToStr(linha->TipoServico()) : QString()));
    const QString formato = QStringLiteral("dd/MM/yyyy - HH:mm");
    LblSaida->setText(QStringLiteral("Saída: ") + aberto->DtSaida().toString(formato));
    LblChegada->setText(QStringLiteral("Chegada: ") + aberto->DtChegada().toString(formato));
    LblDuracao->setText(QStringLiteral("Duração: ") + aberto->Duracao());
    // Shown only when the service's own status is blocked; no TServico hides it.
    LblServicoBloqueado->setVisible(servico && servico->Situacao() == TSituacaoServico::ssBloqueado);

    // Tickets before the coach: the seat statuses painted while drawing come from these tickets.
    CarregarPassagens(TEstadoMapaServico::TAposRecarga::Descartar);
    {
        TLoadingScope desenhando(QStringLiteral("Desenhando mapa do serviço..."));
        CarregarMapaCarro();
    }

    // Rebooking disabled the map while choosing a date; it is enabled here, with the step 2 hint
    // anchored on it.
    if (EmModoDeRemarcacao()) {
        PnlMapaCarro->setEnabled(true);
        ViewApi()->ShowMessage(PnlMapaCarro, QStringLiteral("Passo 2"), QStringLiteral("Selecione a nova poltrona"),
                               TMessageType::mstInformation, false);
    }
}

QString TFrmMapaServico::ObterDescricaoLinha()
{
    const TServicoTrajeto *aberto = FEstado.Servico();
    if (!aberto)
        return QString();
    const QUuid idLinha = aberto->IdLinha();
    // Read for a caption: each opening replaces the previous one's.
    auto troca = Factory()->Replace(QStringLiteral("linha"));
    const TCidadeLinha *a = troca.Adopt(FWebServiceCidadeLinha->BuscarPrimeira(idLinha));
    const TCidadeLinha *b = troca.Adopt(FWebServiceCidadeLinha->BuscarUltima(idLinha));
    troca.Commit();
    // On a return trip the line's first and last cities swap, so the caption reads in the
    // direction of travel.
    const bool volta = aberto->Servico() && aberto->Servico()->SentidoLinha() == TSentidoLocomocao::slVolta;
    if (volta)
        std::swap(a, b);
    return NomeComUf(a) + QStringLiteral(" - ") + NomeComUf(b);
}

// --- Tickets and coach -------------------------------------------------------------------

void TFrmMapaServico::CarregarPassagens(TEstadoMapaServico::TAposRecarga AApos)
{
    // With no service the current list is reloaded as it is, so AApos is still applied to the
    // state.
    const TServicoTrajeto *servico = FEstado.Servico();
    if (!servico || !servico->Servico()) {
        FEstado.RecarregarPassagens(FEstado.Passagens(), AApos);
        return;
    }
    QList<TPassagem *> passagens;
    {
        TLoadingScope carregando(QStringLiteral("Carregando passagens do mapa..."));
        // Every reload replaces the list; the seat's tickets and the details pop-up are put
        // right by the step after it, so the two lists before this one stay alive.
        auto troca = Factory()->Replace(QStringLiteral("passagens"), 2);
        const TFiltroServico &filtro = FEstado.Filtro();
        passagens = troca.Adopt(FWebServicePassagem->BuscarPorTrajeto(servico->Servico()->Id(), filtro.IdCidadeOrigem,
                                                                      filtro.IdCidadeDestino));
        troca.Commit();
    }
    // The state takes the new list and applies AApos to what was selected before.
    FEstado.RecarregarPassagens(passagens, AApos);
}

void TFrmMapaServico::CarregarMapaCarro()
{
    const TServicoTrajeto *aberto = FEstado.Servico();
    if (!aberto || !aberto->Servico())
        return;
    // Hidden while loading; it is shown again by both exits below.
    PnlMapaCarro->hide();
    LimparPoltronaSelecionada();
    // A coach that fails to load leaves no seats of the previous service on screen.
    FraMapaCarro->Limpar();
    FEstado.SetPisos({});
    FCarro = nullptr;
    try {
        // A coach the newer API refuses (404 included) is its error, with the API's
        // message and details; only an answer without a coach or floors is a warning.
        std::unique_ptr<TCarro> carro =
            FCarroRepository->BuscarPorId(TUtils::GetGuidToUuid(aberto->Servico()->IdCarro()));
        if (carro) {
            // Each opening replaces the coach; the one before stays until the next.
            auto troca = Factory()->Replace(QStringLiteral("carro"), 1);
            // Released from the unique_ptr because the factory's bin owns it from here on.
            FCarro = carro.release();
            troca.AddObject(FCarro);
            troca.Commit();
        }
        QList<TPiso *> pisos;
        if (FCarro && FCarro->Mapa()) {
            for (TPiso *piso : *FCarro->Mapa()->Pisos())
                pisos.append(piso);
        }
        // A coach without a map or floors only warns; the empty floor list still goes to the state
        // and is drawn.
        if (pisos.isEmpty())
            ViewApi()->ShowMessage(QStringLiteral("Mapa do carro não encontrado para este serviço."), Aviso,
                                   TMessageType::mstWarning, TMessageButton::mbOk, true);
        FEstado.SetPisos(pisos);
        DesenharPiso();
        AtualizarTotaisPoltronas();
    } catch (...) {
        AtualizarAcoes();
        PnlMapaCarro->show();
        PnlMapaCarro->setEnabled(true);
        throw;
    }
    AtualizarAcoes();
    PnlMapaCarro->show();
    PnlMapaCarro->setEnabled(true);
}

void TFrmMapaServico::AtualizarNavegacaoPisos()
{
    PnlPisoAnterior->hide();
    PnlProximoPiso->hide();
    // One floor or none: both bars stay hidden.
    if (FEstado.Pisos().size() < 2)
        return;
    // Each bar appears only when that neighbour exists and is captioned with the neighbour's
    // identification.
    if (const TPiso *anterior = FEstado.PisoAnterior()) {
        LblPisoAnterior->SetText(anterior->Identificacao());
        PnlPisoAnterior->show();
    }
    if (const TPiso *proximo = FEstado.ProximoPiso()) {
        LblProximoPiso->SetText(proximo->Identificacao());
        PnlProximoPiso->show();
    }
}

void TFrmMapaServico::MudarPiso(int ADeslocamento)
{
    // The current floor's position plus the offset: with two floors and the upper one current, +1
    // gives 2, which is out of range and does nothing.
    const qsizetype indice = FEstado.Pisos().indexOf(FEstado.PisoAtual()) + ADeslocamento;
    if (indice < 0 || indice >= FEstado.Pisos().size())
        return;
    // A bar pressed from the keys hides with the floor it named: the keys then go to the
    // seats of the floor it opened.
    TLabelVertical *barra = LblPisoAnterior->hasFocus() ? LblPisoAnterior
                            : LblProximoPiso->hasFocus() ? LblProximoPiso
                                                         : nullptr;
    {
        TLoadingScope desenhando(QStringLiteral("Desenhando mapa do piso..."));
        FEstado.SetPisoAtual(FEstado.Pisos().at(indice));
        DesenharPiso();
    }
    // Focus stays on the bar if the new floor still has that neighbour, otherwise it goes to the
    // seats.
    if (barra)
        ViewApi()->SetFocus(barra->isVisible() ? static_cast<QWidget *>(barra) : FraMapaCarro);
}

void TFrmMapaServico::LblPisoAnteriorClick()
{
    MudarPiso(-1);
}

void TFrmMapaServico::LblProximoPisoClick()
{
    MudarPiso(+1);
}

// Forwards to the rules' static function; no state is read.
QDateTime TFrmMapaServico::LimiteReservaPoltrona(const QDate &AData, const QTime &AHora)
{
    return TRegrasPoltronas::LimiteReservaPoltrona(AData, AHora);
}

const TRegrasPoltronas &TFrmMapaServico::Regras() const
{
    // The selected unit is read again at every call, so the rules always work for the session's
    // current unit.
    const TUnidadeEmpresa *unidade = Sessao()->UnidadeSelecionada();
    FEstado.SetIdUnidade(unidade ? unidade->Id() : QUuid());
    return FEstado.Regras();
}

void TFrmMapaServico::DesenharPiso()
{
    // The seat selected on the floor before is not on this one: the statuses set below
    // must not reach the actions as its own.
    LimparPoltronaSelecionada();
    AtualizarNavegacaoPisos();
    FMapaController->DesenharMapa(FraMapaCarro, FEstado.PisoAtual());
    // The server's clock, read at every drawing.
    const bool marcas = Regras().MarcasValidas(LerRelogioServidor());
    const QList<QPoint> posicoes = FraMapaCarro->PosicoesMapa();
    for (const QPoint &p : posicoes) {
        // Only seat positions get a status; other map elements are left as drawn.
        if (FraMapaCarro->GetElementoPosicao(p.x(), p.y()) != epPoltrona)
            continue;
        const int numero = FraMapaCarro->GetNumeroPoltrona(p.x(), p.y());
        // Each seat's status comes from the rules, from the loaded tickets, by seat number.
        FraMapaCarro->AlterarSituacaoPoltrona(p.x(), p.y(), Regras().ObterSituacaoPoltrona(numero));
        if (!marcas)
            FraMapaCarro->AlterarReserva(p.x(), p.y(), rpNenhum);
    }
    LimparPoltronaSelecionada();
    AtualizarAcoes();
}

// --- Seat statuses -----------------------------------------------------------------------

TSituacaoPoltrona TFrmMapaServico::ObterSituacaoPoltrona(int Numero) const
{
    return Regras().ObterSituacaoPoltrona(Numero);
}

bool TFrmMapaServico::PoltronaReservadaUnidade(int Numero, bool QualquerUnidade) const
{
    return Regras().PoltronaReservadaUnidade(Numero, QualquerUnidade);
}

void TFrmMapaServico::FraMapaCarroSituacaoPoltronaAlterada(int X, int Y, TSituacaoPoltrona Situacao)
{
    // Free and blocked seats accept a drop but cannot be dragged; reserved and occupied ones can
    // be dragged but do not accept a drop; any other status keeps its drag and drop setting.
    if (Situacao == spLivre || Situacao == spBloqueada) {
        FraMapaCarro->DesativarDrag(X, Y);
        FraMapaCarro->AtivarDrop(X, Y);
    } else if (Situacao == spReservada || Situacao == spOcupada) {
        FraMapaCarro->AtivarDrag(X, Y);
        FraMapaCarro->DesativarDrop(X, Y);
    }
    // The status also goes to the state, so the actions follow the seat just changed.
    FEstado.SetSituacaoPoltrona(Situacao);
    AtualizarAcoes();
}

void TFrmMapaServico::AtualizarTotaisPoltronas()
{
    // Counted over all floors of the coach, not only the one on screen.
    const TRegrasPoltronas::TTotais totais = Regras().ContarPoltronas(FEstado.Pisos(), *FMapaController);
    LblPoltronasLivres->show();
    LblPoltronasOcupadas->show();
    // The totals' labels, hidden by LimparTotais, become visible with the counts.
    LblQtLivres->setText(QString::number(totais.Livres));
    LblQtOcupados->setText(QString::number(totais.Ocupadas));
}

QList<int> TFrmMapaServico::BuscarPoltronasLivres() const
{
    // Free seats over every floor, by the same rules as the totals.
    return Regras().BuscarPoltronasLivres(FEstado.Pisos(), *FMapaController);
}

QPoint TFrmMapaServico::BuscarPoltrona(int Numero) const
{
    // Finds the seat by number on the floor drawn in the frame.
    return FraMapaCarro->GetLocalizacaoPoltrona(Numero);
}

// --- Seat selection ----------------------------------------------------------------------

bool TFrmMapaServico::TemPoltronaSelecionada() const
{
    return FEstado.TemPoltronaSelecionada();
}

void TFrmMapaServico::EstadoAlterado()
{
    // The selected seat's captions follow the state: any state change that drops the selection
    // clears them.
    if (FEstado.TemPoltronaSelecionada()) {
        LblPoltronaSelecionada->setText(QStringLiteral("Poltrona selecionada"));
        LblPoltrona->setText(QString::number(FEstado.Poltrona().Numero));
    } else {
        LblPoltronaSelecionada->clear();
        LblPoltrona->clear();
    }
}

void TFrmMapaServico::FraMapaCarroPosicaoSelecionada(int X, int Y)
{
    // The state takes the seat's position, number and status as read from the frame.
    FEstado.SelecionarPoltrona(QPoint(X, Y), FraMapaCarro->GetNumeroPoltrona(X, Y),
                               FraMapaCarro->GetSituacaoPoltrona(X, Y));
    // The multiple-stretches warning is not raised here.
    CarregarPassagensPoltrona(false);
    const TSituacaoPoltrona situacao = FEstado.Poltrona().Situacao;
    // Only reserved or occupied seats have tickets to show; the pop-up opens on the state's
    // current ticket.
    if (situacao == spReservada || situacao == spOcupada)
        MostrarDetalhesPassagens(false);
    // Also for a sold ticket: the pop-up that would report it does not open while the
    // press that selected the seat may still become a drag.
    AtualizarAcoes();
    // The rebooking part hears of the new seat last, after the state and the actions are up to
    // date.
    FRemarcacao->PoltronaSelecionada();
}

QList<TPassagem *> TFrmMapaServico::BuscarPassagensPoltrona(int Numero) const
{
    return Regras().BuscarPassagensPoltrona(Numero);
}

void TFrmMapaServico::CarregarPassagensPoltrona(bool AvisarVariosTrajetos)
{
    // The state is asked for the seat's tickets with the flag inverted and gives back how many
    // stretches they span; the warning appears only for more than one, and only when asked for.
    if (FEstado.CarregarPassagensPoltrona(!AvisarVariosTrajetos) > 1 && AvisarVariosTrajetos)
        ViewApi()->ShowMessage(
            QStringLiteral("Esta poltrona está associada a mais de um trajeto. Selecione o trajeto da passagem desejada"),
            Aviso, TMessageType::mstWarning, TMessageButton::mbOk, true);
}

void TFrmMapaServico::MostrarDetalhesPassagens(bool SelecionarUltima)
{
    const QList<TPassagem *> &passagens = FEstado.PassagensSelecionadas();
    const QPoint local = FEstado.Poltrona().Localizacao;
    // Nothing opens without a selected seat, without tickets, or while that seat is being dragged.
    if (!TemPoltronaSelecionada() || passagens.isEmpty()
        || FraMapaCarro->IsPosicaoArrastando(local.x(), local.y()))
        return;
    // Without a hook set by SetMostrarDetalhesPassagens, the tickets are not shown.
    if (!MostrarDetalhes())
        return;
    // It opens on the current ticket: on its first card it would make a refunded or
    // cancelled ticket of the seat current over the live one.
    MostrarDetalhes()(this, PnlMapaCarro->mapToGlobal(QPoint(0, 0)), passagens,
                      SelecionarUltima ? passagens.last() : FEstado.Passagem(),
                      [self = QPointer<TFrmMapaServico>(this)](TPassagem *APassagem) {
                          // The window deletes itself on close: the QPointer keeps an answer from
                          // the pop-up from reaching a destroyed window.
                          if (self)
                              self->DetalhesPassagensSelecionar(APassagem);
                      });
}

void TFrmMapaServico::DetalhesPassagensSelecionar(TPassagem *APassagem)
{
    // The chosen ticket becomes the state's current one and the actions follow it.
    FEstado.SelecionarPassagem(APassagem);
    AtualizarAcoes();
}

void TFrmMapaServico::SelecionarCidadesPassagem(TPassagem *APassagem)
{
    // A ticket without a stretch leaves the filter as it is.
    if (!APassagem || !APassagem->Trajeto())
        return;
    const TTrajetoLinha *trajeto = APassagem->Trajeto();
    const TCidade *a = trajeto->CidadeA() ? trajeto->CidadeA()->Cidade() : nullptr;
    const TCidade *b = trajeto->CidadeB() ? trajeto->CidadeB()->Cidade() : nullptr;
    const bool volta = APassagem->Servico() && APassagem->Servico()->SentidoLinha() == TSentidoLocomocao::slVolta;
    // On a return trip the stretch's cities swap, as in the line caption.
    if (volta)
        std::swap(a, b);
    // Only cities in the loaded list are set, each through the combo's change handler; a city not
    // found keeps the combo's current value.
    if (a && IndiceCidade(a->Id()) >= 0)
        CmbCidadeOrigem->setKeyValue(QVariant::fromValue(a->Id()));
    if (b && IndiceCidade(b->Id()) >= 0)
        CmbCidadeDestino->setKeyValue(QVariant::fromValue(b->Id()));
}

void TFrmMapaServico::SelecionarDataPassagem(TPassagem *APassagem)
{
    // The boarding date goes through dateChanged, which clears the open service.
    if (APassagem)
        EdtData->setDate(APassagem->DtEmbarque().date());
}

// --- Clearing ----------------------------------------------------------------------------

void TFrmMapaServico::LimparServico()
{
    // The state first, then every caption, the map, the seat and the totals; the services grid is
    // hidden too.
    FEstado.LimparServico();
    PnlServicos->hide();
    LblValor->clear();
    EdtValor->clear();
    for (QLabel *rotulo : {LblServico, LblTipoCarro, LblPrefixo, LblLinha, LblSaida, LblChegada, LblDuracao})
        rotulo->clear();
    LblServicoBloqueado->hide();
    LimparMapa();
    LimparPoltronaSelecionada();
    LimparTotais();
}

void TFrmMapaServico::LimparMapa()
{
    // Clears the frame's seats and selection and hides the floor bars; the floor list in the state
    // is left to the caller.
    FraMapaCarro->Limpar();
    LimparPoltronaSelecionada();
    PnlPisoAnterior->hide();
    PnlProximoPiso->hide();
    AtualizarAcoes();
}

void TFrmMapaServico::LimparTotais()
{
    LblPoltronasLivres->hide();
    LblPoltronasOcupadas->hide();
    LblQtLivres->clear();
    LblQtOcupados->clear();
}

void TFrmMapaServico::LimparPoltronaSelecionada()
{
    // The state and the frame's highlight are cleared together, so they cannot disagree.
    FEstado.LimparPoltronaSelecionada();
    FraMapaCarro->LimparSelecao();
}

// --- Ticket actions ----------------------------------------------------------------------

QDateTime TFrmMapaServico::LerRelogioServidor()
{
    // One request per call; the elapsed timer restarts with the reading, which RelogioServidor
    // carries forward.
    FRelogioLido = FWebServiceUtil->BuscarDataHora();
    FDesdeLeitura.start();
    return FRelogioLido;
}

QDateTime TFrmMapaServico::RelogioServidor()
{
    // Without an earlier reading this reads the server.
    if (!FDesdeLeitura.isValid() || !FRelogioLido.isValid())
        return LerRelogioServidor();
    // Read at 10:00:00 with 90000 ms since gives 10:01:30, with no request.
    return FRelogioLido.addMSecs(FDesdeLeitura.elapsed());
}

void TFrmMapaServico::RemoverMarcaVencida(const QPoint &ALocalizacao)
{
    // Only conventional lines' marks expire; a seat without a mark is left as it is.
    if (!Regras().LinhaConvencional()
        || FraMapaCarro->GetReservaPoltrona(ALocalizacao.x(), ALocalizacao.y()) == rpNenhum)
        return;
    // The server's clock at this moment: the last reading carried forward, so that a
    // seat move stays one request.
    if (!Regras().MarcasValidas(RelogioServidor()))
        FraMapaCarro->AlterarReserva(ALocalizacao.x(), ALocalizacao.y(), rpNenhum);
}

// --- What the other parts ask of the window ----------------------------------------------

QWidget *TFrmMapaServico::MapaTeclado()
{
    // Keys meant for the seats go to the map frame.
    return FraMapaCarro;
}

void TFrmMapaServico::AlterarSituacaoPoltrona(const QPoint &ALocalizacao, TSituacaoPoltrona ASituacao)
{
    FraMapaCarro->AlterarSituacaoPoltrona(ALocalizacao.x(), ALocalizacao.y(), ASituacao);
}

void TFrmMapaServico::SelecionarPoltrona(const QPoint &ALocalizacao)
{
    FraMapaCarro->Selecionar(ALocalizacao.x(), ALocalizacao.y());
}

TReservaPoltrona TFrmMapaServico::ReservaPoltrona(const QPoint &ALocalizacao) const
{
    return FraMapaCarro->GetReservaPoltrona(ALocalizacao.x(), ALocalizacao.y());
}

int TFrmMapaServico::NumeroPoltrona(const QPoint &ALocalizacao) const
{
    return FraMapaCarro->GetNumeroPoltrona(ALocalizacao.x(), ALocalizacao.y());
}

QList<QKeySequence> TFrmMapaServico::TeclasListaServicos() const
{
    QList<QKeySequence> teclas;
    // Only while the services list is visible: "&Ok" gives Alt+O and "&Cancelar" gives Alt+C,
    // taken from the panel's buttons.
    if (PnlServicos && PnlServicos->isVisible())
        for (const QAbstractButton *botao : PnlServicos->findChildren<QAbstractButton *>())
            teclas.append(QKeySequence::mnemonic(botao->text()));
    return teclas;
}

void TFrmMapaServico::AjustarFiltroRemarcacao(bool AEmModo)
{
    // The date stays enabled, since step 1 asks for it; the map and both cities are locked while
    // the mode is on.
    PnlMapaCarro->setEnabled(!AEmModo);
    CmbCidadeOrigem->setEnabled(!AEmModo);
    CmbCidadeDestino->setEnabled(!AEmModo);
    BtnInverterTrajetos->setEnabled(!AEmModo);
}

void TFrmMapaServico::PedirNovaData()
{
    // Focus on the date first, so the step 1 hint sits beside the field the agent types in.
    ViewApi()->SetFocus(EdtData);
    ViewApi()->ShowMessage(EdtData, QStringLiteral("Passo 1"), QStringLiteral("Informe a nova data para a viagem"),
                           TMessageType::mstInformation, false);
}

void TFrmMapaServico::RestaurarFiltro(const TFiltroServico &AFiltro)
{
    // Each setter goes through its change handler, which stores the value in the state and clears
    // the service.
    EdtData->setDate(AFiltro.Data);
    // A saved city no longer in the list leaves that combo as it is.
    if (IndiceCidade(AFiltro.IdCidadeOrigem) >= 0)
        CmbCidadeOrigem->setKeyValue(QVariant::fromValue(AFiltro.IdCidadeOrigem));
    if (IndiceCidade(AFiltro.IdCidadeDestino) >= 0)
        CmbCidadeDestino->setKeyValue(QVariant::fromValue(AFiltro.IdCidadeDestino));
    // Hidden last, after the handlers run by the setters above.
    PnlServicos->hide();
}
