/*
 * A system holds a lazy list of versions and works out the current one on each read. Each version
 * points back at its system and keeps its notes in a blob holder. Situacao is kept out of XData
 * through class info.
 */
#pragma once
// Deliverable modules of the product family and their versions.

#include "Domain.Common.Tipos.h"
#include "EntityBlob.h"
#include "EntityLazy.h"
#include "EntityList.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

class TVersaoSistema;

// VersaoAtual is a read-only property recomputed from Versoes on every read.
class TSistema : public QObject {
    Q_OBJECT
    // Situacao has no column: it never travels.
    Q_CLASSINFO("XDataExcludeProperty", "Situacao")
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(quint8 Codigo READ Codigo WRITE SetCodigo)
    Q_PROPERTY(QString Nome READ Nome WRITE SetNome)
    Q_PROPERTY(QString NomeExe READ NomeExe WRITE SetNomeExe)
    Q_PROPERTY(tarsel::LazyHolder *Versoes READ VersoesHolder)
    Q_PROPERTY(TSituacaoPadrao Situacao READ Situacao WRITE SetSituacao)
    Q_PROPERTY(TVersaoSistema *VersaoAtual READ VersaoAtual)
public:
    Q_INVOKABLE TSistema();
    ~TSistema() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    // A quint8, so codes range from 0 to 255.
    quint8 Codigo() const { return FCodigo; }
    void SetCodigo(quint8 AValue) { FCodigo = AValue; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &AValue) { FNome = AValue; }
    // The executable's file name.
    QString NomeExe() const { return FNomeExe; }
    void SetNomeExe(const QString &AValue) { FNomeExe = AValue; }
    // Ordered by Versao by the server.
    TList<TVersaoSistema> *Versoes() const;
    TSituacaoPadrao Situacao() const { return FSituacao; }
    void SetSituacao(TSituacaoPadrao AValue) { FSituacao = AValue; }

    // The newest version by version number; nullptr when there is none.
    TVersaoSistema *VersaoAtual() const;

private:
    // Returns the address of the list field, for the property system.
    tarsel::LazyHolder *VersoesHolder() { return &FVersoes; }

    QUuid FId;
    quint8 FCodigo = 0;
    QString FNome;
    QString FNomeExe;
    tarsel::LazyList<TVersaoSistema> FVersoes;
    // A new system is spAtivo. The class info keeps this field out of XData.
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

// One release of a system, with a version number and release notes.
class TVersaoSistema : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id READ Id WRITE SetId)
    Q_PROPERTY(tarsel::LazyHolder *Sistema READ SistemaHolder)
    Q_PROPERTY(QString Versao READ Versao WRITE SetVersao)
    Q_PROPERTY(tarsel::LazyBlob *Descricao READ DescricaoHolder)
public:
    Q_INVOKABLE TVersaoSistema();
    ~TVersaoSistema() override;

    QUuid Id() const { return FId; }
    void SetId(const QUuid &AValue) { FId = AValue; }
    TSistema *Sistema() const;
    void SetSistema(TSistema *AValue);
    // Dotted version number ("1.0.10").
    QString Versao() const { return FVersao; }
    void SetVersao(const QString &AValue) { FVersao = AValue; }
    // The release notes (a large object: loaded from the server on the first read).
    QByteArray Descricao() const { return FDescricao.Get(); }
    void SetDescricao(const QByteArray &AValue) { FDescricao.Set(AValue); }

private:
    tarsel::LazyHolder *SistemaHolder() { return &FSistema; }
    // The notes are exposed as a LazyBlob holder rather than a LazyHolder, unlike the relations.
    tarsel::LazyBlob *DescricaoHolder() { return &FDescricao; }

    QUuid FId;
    tarsel::Lazy<TSistema> FSistema;
    QString FVersao;
    // Read and written through Get and Set on the blob holder.
    tarsel::LazyBlob FDescricao;
};

void RegisterSistema();
