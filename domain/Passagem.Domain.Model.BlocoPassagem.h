#pragma once
// Paper ticket stock: blocks of pre-printed tickets, their tickets, voided tickets and
// the lines a block may be used on.

#include "EntityLazy.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

class TEmpresa;
class TLinha;
class TUnidadeEmpresa;
class TUsuario;

enum class TTipoBlocoPassagem : quint8 { tblNormal, tblGratuidade };
enum class TSituacaoBloco : quint8 { sblAberto, sblUtilizado, sblFechado };
enum class TSituacaoBilhete : quint8 { sbDisponivel, sbUtilizado, sbInutilizado, sbEmUso };
enum class TTipoInutilizacaoBilhete : quint8 { tibInutilizacao, tibRemarcacao };

// "NORMAL", "GRATUIDADE"; empty outside the list.
QString TipoBlocoPassagemToStr(TTipoBlocoPassagem AValue);
// "ABERTO", "UTILIZADO", "FECHADO"; empty outside the list.
QString SituacaoBlocoToStr(TSituacaoBloco AValue);

class TBilheteBloco;

// A block of pre-printed tickets.
class TBlocoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(int Numero READ Numero WRITE SetNumero)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(tarsel::LazyHolder *Bilhetes READ BilhetesHolder)
    Q_PROPERTY(QDateTime DtCadastro READ DtCadastro WRITE SetDtCadastro)
    Q_PROPERTY(TSituacaoBloco Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(QString SituacaoStr READ SituacaoStr)
    Q_PROPERTY(int NumInicial READ NumInicial WRITE SetNumInicial)
    Q_PROPERTY(int NumFinal READ NumFinal WRITE SetNumFinal)
    Q_PROPERTY(TTipoBlocoPassagem Tipo READ Tipo WRITE SetTipo)
    Q_PROPERTY(QString DescricaoTipo READ DescricaoTipo)
    Q_PROPERTY(QString UnidadeStr READ UnidadeStr)
public:
    Q_INVOKABLE TBlocoPassagem();
    ~TBlocoPassagem() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    int Numero() const { return FNumero; }
    void SetNumero(int AValue) { FNumero = AValue; }
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *AValue);
    // Ordered by Numero.
    TList<TBilheteBloco> *Bilhetes() const;
    QDateTime DtCadastro() const { return FDtCadastro; }
    void SetDtCadastro(const QDateTime &AValue) { FDtCadastro = AValue; }
    TSituacaoBloco Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoBloco AValue) { FSituacao = AValue; }
    QString SituacaoStr() const;
    // First and last ticket numbers.
    int NumInicial() const { return FNumInicial; }
    void SetNumInicial(int AValue) { FNumInicial = AValue; }
    int NumFinal() const { return FNumFinal; }
    void SetNumFinal(int AValue) { FNumFinal = AValue; }
    TTipoBlocoPassagem Tipo() const { return FTipo; }
    void SetTipo(TTipoBlocoPassagem AValue) { FTipo = AValue; }
    QString DescricaoTipo() const;
    // "<unit code> - <unit name>" of the last ticket's unit; empty without tickets.
    QString UnidadeStr() const;

private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::LazyHolder *BilhetesHolder() { return &FBilhetes; }
    QUuid FId;
    int FNumero = 0;
    tarsel::Lazy<TEmpresa> FEmpresa;
    tarsel::LazyList<TBilheteBloco> FBilhetes;
    QDateTime FDtCadastro;
    TSituacaoBloco FSituacao = TSituacaoBloco::sblAberto;
    int FNumInicial = 0;
    int FNumFinal = 0;
    TTipoBlocoPassagem FTipo = TTipoBlocoPassagem::tblNormal;
};

// One paper ticket of a block.
class TBilheteBloco : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Bloco READ BlocoHolder)
    Q_PROPERTY(int Numero READ Numero WRITE SetNumero)
    Q_PROPERTY(tarsel::LazyHolder *Unidade READ UnidadeHolder)
    Q_PROPERTY(TSituacaoBilhete Situacao READ Situacao WRITE SetSituacao)
public:
    Q_INVOKABLE TBilheteBloco();
    ~TBilheteBloco() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TBlocoPassagem *Bloco() const;
    void SetBloco(TBlocoPassagem *AValue);
    int Numero() const { return FNumero; }
    void SetNumero(int AValue) { FNumero = AValue; }
    // The unit that holds the ticket.
    TUnidadeEmpresa *Unidade() const;
    void SetUnidade(TUnidadeEmpresa *AValue);
    TSituacaoBilhete Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoBilhete AValue) { FSituacao = AValue; }

    // Same Id; raises EMissingArgument without an object to compare with.
    bool Equals(const TBilheteBloco *ABilhete) const;

private:
    tarsel::LazyHolder *BlocoHolder() { return &FBloco; }
    tarsel::LazyHolder *UnidadeHolder() { return &FUnidade; }
    QUuid FId;
    tarsel::Lazy<TBlocoPassagem> FBloco;
    int FNumero = 0;
    tarsel::Lazy<TUnidadeEmpresa> FUnidade;
    TSituacaoBilhete FSituacao = TSituacaoBilhete::sbDisponivel;
};

// A voided paper ticket.
class TBilheteInutilizado : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Bilhete READ BilheteHolder)
    Q_PROPERTY(QString Motivo READ Motivo WRITE SetMotivo)
    Q_PROPERTY(QDateTime Data READ Data WRITE SetData)
    Q_PROPERTY(tarsel::LazyHolder *Usuario READ UsuarioHolder)
    Q_PROPERTY(TTipoInutilizacaoBilhete TipoInutilizacao READ TipoInutilizacao WRITE SetTipoInutilizacao)
public:
    Q_INVOKABLE TBilheteInutilizado();
    ~TBilheteInutilizado() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TBilheteBloco *Bilhete() const;
    void SetBilhete(TBilheteBloco *AValue);
    QString Motivo() const { return FMotivo; }
    void SetMotivo(const QString &AValue) { FMotivo = AValue; }
    QDateTime Data() const { return FData; }
    void SetData(const QDateTime &AValue) { FData = AValue; }
    TUsuario *Usuario() const;
    void SetUsuario(TUsuario *AValue);
    TTipoInutilizacaoBilhete TipoInutilizacao() const { return FTipoInutilizacao; }
    void SetTipoInutilizacao(TTipoInutilizacaoBilhete AValue) { FTipoInutilizacao = AValue; }

private:
    tarsel::LazyHolder *BilheteHolder() { return &FBilhete; }
    tarsel::LazyHolder *UsuarioHolder() { return &FUsuario; }
    QUuid FId;
    tarsel::Lazy<TBilheteBloco> FBilhete;
    QString FMotivo;
    QDateTime FData;
    tarsel::Lazy<TUsuario> FUsuario;
    TTipoInutilizacaoBilhete FTipoInutilizacao = TTipoInutilizacaoBilhete::tibInutilizacao;
};

// A line on which a block may be used; keyed by (Bloco, Linha), both read-only.
class TVinculoLinhaBloco : public QObject {
    Q_OBJECT
    Q_PROPERTY(tarsel::LazyHolder *Bloco READ BlocoHolder)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
public:
    // Raises EMissingArgument naming "ABloco", then "ALinha", before linking anything.
    Q_INVOKABLE TVinculoLinhaBloco(TBlocoPassagem *ABloco, TLinha *ALinha);
    ~TVinculoLinhaBloco() override;

    TBlocoPassagem *Bloco() const;
    TLinha *Linha() const;

private:
    // Only the entity reader builds a link without its pair (the server's delivery).
    TVinculoLinhaBloco();
    friend void RegisterBlocoPassagem();
    tarsel::LazyHolder *BlocoHolder() { return &FBloco; }
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
    tarsel::Lazy<TBlocoPassagem> FBloco;
    tarsel::Lazy<TLinha> FLinha;
};

// Registers the classes and enumerations (JSON names, database codes) of the module; idempotent.
void RegisterBlocoPassagem();
