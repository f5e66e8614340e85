/*
 * Declares the parameter model as QObject classes whose Q_PROPERTY lists name the fields the
 * entity layer reads and writes. TParametro is the definition: code, value type, format, level,
 * one default as text, and lists of allowed and default values. TParametroEmpresa and
 * TParametroUnidade each pair one definition with a company or a unit. They hold the value both as
 * a single text and as a list of chosen-value records. Every link to another entity or list sits
 * in a tarsel::Lazy or LazyList member and is published as a property only through a private
 * holder getter, while callers use the typed Get/Set accessors.
 */
#pragma once
// Business parameters: their definitions with allowed and default values, and their
// values for a company or a unit. The client never parses a value itself: it asks the
// server for the typed value by the parameter's code.

#include "EntityLazy.h"

#include <QObject>
#include <QString>
#include <QUuid>

// Only declared, because this header uses them solely as pointer and Lazy link targets.
class TEmpresa;
class TUnidadeEmpresa;

// Every value field in this header is a QString, whatever this type says; the type only describes
// what that text holds.
enum class TTipoValorParametro : quint8 {
    tvpAlfaNumerico,
    tvpNumericoInteiro,
    tvpNumericoFracionado,
    tvpMoeda,
    tvpPorcentagem,
    tvpData,
    tvpLogico,
};
enum class TFormatoValorParametro : quint8 { fvpLivre, fvpOpcaoPredefinida, fvpMultiOpcao, fvpMultiOpcaoPredefinida };
// The level noted beside each code below, company or unit, is one of these two values.
enum class TAplicacaoParametro : quint8 { apEmpresa, apUnidade };


// The codes by which the client asks for parameter values.
namespace CodigoParametro {
// inline constexpr gives each code a single definition shared by every translation unit that
// includes this header; each text must match the Codigo the server holds, character for character.
inline constexpr char InfPassageiroPosterior[] = "INFPASSAGEIROPOSTERIOR";       // company, logical
inline constexpr char AutorizacaoDescVenda[] = "AUTORIZACAODESCVENDAPASS";       // company, logical
inline constexpr char AutorizacaoDescRemarc[] = "AUTORIZACAODESCREMARCPASS";     // company, logical
inline constexpr char AutorizacaoDescDevol[] = "AUTORIZACAODESCDEVOLPASS";       // company, logical
inline constexpr char AutorizacaoCancel[] = "AUTORIZACAOCANCELPASS";             // company, logical
inline constexpr char AutorizacaoDevol[] = "AUTORIZACAODEVOLPASS";               // company, logical
inline constexpr char AutorizacaoAltReservOutUn[] = "AUTORIZACAOALTRESERVOUTUN"; // company, logical
inline constexpr char PercTaxaRemarc[] = "PERCTAXAREMARC";                       // company, percent
inline constexpr char PercTaxaDevol[] = "PERCTAXADEVOL";                         // company, percent
inline constexpr char ValorTxEmb[] = "VALORTXEMB";                               // unit, money
inline constexpr char TipoBilhetePassagem[] = "TIPOBILHETEPASSAGEM";             // unit, text ("BLOCO")
} // namespace CodigoParametro

// One allowed value of a multi-option parameter.
class TValorPermitidoParametro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Valor READ Valor WRITE SetValor)
public:
    // Q_INVOKABLE on the default constructor lets QMetaObject::newInstance build the object from
    // its meta-object alone; the same holds for each class below.
    Q_INVOKABLE TValorPermitidoParametro();
    ~TValorPermitidoParametro() override;
    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Valor() const { return FValor; }
    void SetValor(const QString &AValue) { FValor = AValue; }

private:
    // A default QUuid is null until SetId runs.
    QUuid FId;
    QString FValor;
};

// One default value of a multi-option parameter.
class TValorPadraoParametro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Valor READ Valor WRITE SetValor)
public:
    // Same Id/Valor shape as TValorPermitidoParametro but a distinct type, so the allowed,
    // default, company and unit lists each have their own element class.
    Q_INVOKABLE TValorPadraoParametro();
    ~TValorPadraoParametro() override;
    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Valor() const { return FValor; }
    void SetValor(const QString &AValue) { FValor = AValue; }

private:
    QUuid FId;
    QString FValor;
};

// One value a company chose for a multi-option parameter.
class TValorParametroEmpresa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Valor READ Valor WRITE SetValor)
public:
    Q_INVOKABLE TValorParametroEmpresa();
    ~TValorParametroEmpresa() override;
    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Valor() const { return FValor; }
    void SetValor(const QString &AValue) { FValor = AValue; }

private:
    QUuid FId;
    QString FValor;
};

// One value a unit chose for a multi-option parameter.
class TValorParametroUnidade : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(QString Valor READ Valor WRITE SetValor)
public:
    Q_INVOKABLE TValorParametroUnidade();
    ~TValorParametroUnidade() override;
    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    QString Valor() const { return FValor; }
    void SetValor(const QString &AValue) { FValor = AValue; }

private:
    QUuid FId;
    QString FValor;
};

// The definition of a business parameter.
class TParametro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Numero READ Numero WRITE SetNumero)
    Q_PROPERTY(QString Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Titulo READ Titulo WRITE SetTitulo)
    Q_PROPERTY(QString Descricao READ Descricao WRITE SetDescricao)
    Q_PROPERTY(TTipoValorParametro TipoValor READ TipoValor WRITE SetTipoValor)
    Q_PROPERTY(TFormatoValorParametro FormatoValor READ FormatoValor WRITE SetFormatoValor)
    Q_PROPERTY(TAplicacaoParametro Aplicacao READ Aplicacao WRITE SetAplicacao)
    Q_PROPERTY(tarsel::LazyHolder *ValoresPermitidos READ ValoresPermitidosHolder)
    Q_PROPERTY(QString ValorPadrao READ ValorPadrao WRITE SetValorPadrao)
    Q_PROPERTY(tarsel::LazyHolder *ValoresPadrao READ ValoresPadraoHolder)
public:
    Q_INVOKABLE TParametro();
    ~TParametro() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Numero() const { return FNumero; }
    void SetNumero(int AValue) { FNumero = AValue; }
    // The code by which the client asks for the parameter.
    QString Codigo() const { return FCodigo; }
    void SetCodigo(const QString &AValue) { FCodigo = AValue; }
    QString Titulo() const { return FTitulo; }
    void SetTitulo(const QString &AValue) { FTitulo = AValue; }
    QString Descricao() const { return FDescricao; }
    void SetDescricao(const QString &AValue) { FDescricao = AValue; }
    TTipoValorParametro TipoValor() const { return FTipoValor; }
    void SetTipoValor(TTipoValorParametro AValue) { FTipoValor = AValue; }
    TFormatoValorParametro FormatoValor() const { return FFormatoValor; }
    void SetFormatoValor(TFormatoValorParametro AValue) { FFormatoValor = AValue; }
    // Company or unit level.
    TAplicacaoParametro Aplicacao() const { return FAplicacao; }
    void SetAplicacao(TAplicacaoParametro AValue) { FAplicacao = AValue; }
    // The property of the same name publishes FValoresPermitidos through ValoresPermitidosHolder,
    // not through this accessor.
    TList<TValorPermitidoParametro> *ValoresPermitidos() const;
    // A single default as text, kept beside the list of default-value records in ValoresPadrao;
    // both are mapped properties.
    QString ValorPadrao() const { return FValorPadrao; }
    void SetValorPadrao(const QString &AValue) { FValorPadrao = AValue; }
    TList<TValorPadraoParametro> *ValoresPadrao() const;

private:
    // Private so callers use the typed accessors; moc's generated code is a member of the class
    // and can still call them for the Q_PROPERTY READ.
    tarsel::LazyHolder *ValoresPermitidosHolder() { return &FValoresPermitidos; }
    tarsel::LazyHolder *ValoresPadraoHolder() { return &FValoresPadrao; }
    QUuid FId;
    int FNumero = 0;
    QString FCodigo;
    QString FTitulo;
    QString FDescricao;
    // A freshly constructed definition reads as a free-format alphanumeric company parameter until
    // its setters run.
    TTipoValorParametro FTipoValor = TTipoValorParametro::tvpAlfaNumerico;
    TFormatoValorParametro FFormatoValor = TFormatoValorParametro::fvpLivre;
    TAplicacaoParametro FAplicacao = TAplicacaoParametro::apEmpresa;
    // The lazy members are held by value inside the object, so the addresses the holder getters
    // return stay valid for the object's whole lifetime.
    tarsel::LazyList<TValorPermitidoParametro> FValoresPermitidos;
    QString FValorPadrao;
    tarsel::LazyList<TValorPadraoParametro> FValoresPadrao;
};

// The value of a parameter for one company.
class TParametroEmpresa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Parametro READ ParametroHolder)
    Q_PROPERTY(QString Valor READ Valor WRITE SetValor)
    Q_PROPERTY(tarsel::LazyHolder *Valores READ ValoresHolder)
public:
    // Pairs one TParametro with one TEmpresa; neither is held directly, both go through Lazy
    // members.
    Q_INVOKABLE TParametroEmpresa();
    ~TParametroEmpresa() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // Both links read and write through their Lazy members; the Empresa and Parametro properties
    // expose the holders, not these pointers.
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    TParametro *Parametro() const;
    void SetParametro(TParametro *AValue);
    // The value as text.
    QString Valor() const { return FValor; }
    void SetValor(const QString &AValue) { FValor = AValue; }
    // The chosen values of a multi-option parameter.
    TList<TValorParametroEmpresa> *Valores() const;

private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *ParametroHolder() { return &FParametro; }
    tarsel::LazyHolder *ValoresHolder() { return &FValores; }
    QUuid FId;
    tarsel::Lazy<TEmpresa> FEmpresa;
    tarsel::Lazy<TParametro> FParametro;
    QString FValor;
    tarsel::LazyList<TValorParametroEmpresa> FValores;
};

// The value of a parameter for one unit.
class TParametroUnidade : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(tarsel::LazyHolder *Parametro READ ParametroHolder)
    Q_PROPERTY(QString Valor READ Valor WRITE SetValor)
    Q_PROPERTY(tarsel::LazyHolder *Valores READ ValoresHolder)
public:
    // Mirrors TParametroEmpresa, with a TUnidadeEmpresa in place of the company.
    Q_INVOKABLE TParametroUnidade();
    ~TParametroUnidade() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    TParametro *Parametro() const;
    void SetParametro(TParametro *AValue);
    // The value as text; Valores holds the chosen values of a multi-option parameter.
    QString Valor() const { return FValor; }
    void SetValor(const QString &AValue) { FValor = AValue; }
    TList<TValorParametroUnidade> *Valores() const;

private:
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    tarsel::LazyHolder *ParametroHolder() { return &FParametro; }
    tarsel::LazyHolder *ValoresHolder() { return &FValores; }
    QUuid FId;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    tarsel::Lazy<TParametro> FParametro;
    QString FValor;
    // Its elements are TValorParametroUnidade, not the company element type.
    tarsel::LazyList<TValorParametroUnidade> FValores;
};

// Registers the classes and enumerations (JSON names, database codes) of the module; idempotent.
void RegisterParametro();
