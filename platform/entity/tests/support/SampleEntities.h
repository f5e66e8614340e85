/*
 * Declares the sample domain for the entity JSON tests: small enumerations and QObject entities
 * whose Q_PROPERTY lists are what the reader and writer walk. Plain members use MEMBER,
 * associations are READ-only LazyHolder pointers onto private Lazy or LazyList fields, and
 * read-only computed properties sit beside them; the write test shows computed ones stay out of
 * the JSON unless the class names them in JsonOutput. Q_CLASSINFO entries adjust the mapping per
 * class: excluded members, masked fields mapped onto their digits, key naming, omission of
 * defaults and output-only members. registerSamples must have registered these classes and
 * enumeration names before they are used.
 */
#pragma once
// Small entities shaped like the domain's (company and units, contacts, addresses,
// tickets with operations and payments, filter records), declared the way the domain
// declares its own: Q_PROPERTY per member, a LazyHolder property per association.

#include "EntityBlob.h"
#include "EntityEnums.h"
#include "EntityLazy.h"
#include "EntityList.h"
#include "Money.h"
#include "Nullable.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QUuid>

namespace sample {

// Each enumeration is written under the JSON name registered for it in registerSamples; the write
// test expects a value with no registered name, such as 9, to make the writer throw.
enum class TSituacaoPadrao : quint8 { spAtivo, spCancelado };
enum class TSituacaoPassagem : quint8 { spVendida, spReservada, spCancelada, spReservadaIntegracao };
enum class TTipoOperacaoPassagem : quint8 { topVenda, topReserva, topRemarcacao, topDevolucao, topCancelamento };
enum class TTipoServicoLinha : quint8 { tslConvSemSanitario, tslConvComSanitario, tslExecutivo, tslLeitoComAr };
enum class TCategoriaLancto : quint8 { clVendaPassagem, clCancelPassagem, clDevolPassagem, clPostagemEncomenda };
enum class TSentidoLocomocao : quint8 { slIda, slVolta };

// Registers the classes and the enumeration names (idempotent).
void registerSamples();

// Plain reference data with no associations; in the ticket-sharing tests it is the target of a
// city's Estado.
class TEstado : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(QString Uf MEMBER FUf)
public:
    // Q_INVOKABLE makes the default constructor callable through QMetaObject::newInstance; every
    // entity here declares one the same way.
    Q_INVOKABLE TEstado() = default;
    QUuid FId;
    QString FNome;
    QString FUf;
};

// Estado is an association held in FEstado and exposed to the property system only through the
// private EstadoHolder; NomeCompleto is read-only and computed, and the write test checks that it
// is not written.
class TCidade : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(int Codigo MEMBER FCodigo)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::LazyHolder *Estado READ EstadoHolder)
    Q_PROPERTY(QString NomeCompleto READ NomeCompleto)
public:
    Q_INVOKABLE TCidade() = default;
    TEstado *Estado() const;
    void SetEstado(TEstado *v);
    QString NomeCompleto() const;
    QUuid FId;
    int FCodigo = 0;
    QString FNome;
private:
    // Private, but the property system still reaches it through the Estado property's READ
    // accessor.
    tarsel::LazyHolder *EstadoHolder() { return &FEstado; }
    tarsel::Lazy<TEstado> FEstado;
};

class TEndereco : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonFields", "Cep=CepDigitos")
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Logradouro MEMBER FLogradouro)
    Q_PROPERTY(qint16 Numero MEMBER FNumero)
    Q_PROPERTY(QString Cep READ Cep WRITE SetCep)
    Q_PROPERTY(QString CepDigitos MEMBER FCep STORED false)
    Q_PROPERTY(tarsel::LazyHolder *Cidade READ CidadeHolder)
    Q_PROPERTY(QString EnderecoCompleto READ EnderecoCompleto)
public:
    Q_INVOKABLE TEndereco() = default;
    // Stored as digits, read with the mask "99999-999".
    QString Cep() const;
    void SetCep(const QString &v);
    TCidade *Cidade() const;
    void SetCidade(TCidade *v);
    QString EnderecoCompleto() const;
    QUuid FId;
    QString FLogradouro;
    qint16 FNumero = 0;
    // Holds digits only; the class's JsonFields entry maps the JSON key Cep onto CepDigitos, the
    // unmasked digits, the way the write test shows for TEmpresa's Cnpj.
    QString FCep;
private:
    tarsel::LazyHolder *CidadeHolder() { return &FCidade; }
    tarsel::Lazy<TCidade> FCidade;
};

// Nullable members here can tell "no value" (written as null) from an empty string.
class TContato : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::Nullable<QString> FonePref MEMBER FFonePref)
    Q_PROPERTY(tarsel::Nullable<QString> Email MEMBER FEmail)
public:
    Q_INVOKABLE TContato() = default;
    QUuid FId;
    QString FNome;
    tarsel::Nullable<QString> FFonePref;
    tarsel::Nullable<QString> FEmail;
};

// Inherits every TContato property and adds Departamento; TEmpresa's Contatos list is declared
// over the base TContato.
class TContatoEmpresa : public TContato {
    Q_OBJECT
    Q_PROPERTY(tarsel::Nullable<QString> Departamento MEMBER FDepartamento)
public:
    Q_INVOKABLE TContatoEmpresa() = default;
    tarsel::Nullable<QString> FDepartamento;
};

class TUnidadeEmpresa;

// Cnpj follows the same masked-field scheme as TEndereco's Cep; Endereco, Unidades and Contatos
// are associations, one reference and two lists.
class TEmpresa : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonFields", "Cnpj=CnpjDigitos")
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(int Codigo MEMBER FCodigo)
    Q_PROPERTY(QString NomeFantasia MEMBER FNomeFantasia)
    Q_PROPERTY(QString Cnpj READ Cnpj WRITE SetCnpj)
    Q_PROPERTY(QString CnpjDigitos MEMBER FCnpj STORED false)
    Q_PROPERTY(tarsel::Nullable<QString> InscEstadual MEMBER FInscEstadual)
    Q_PROPERTY(tarsel::LazyHolder *Endereco READ EnderecoHolder)
    Q_PROPERTY(tarsel::LazyHolder *Unidades READ UnidadesHolder)
    Q_PROPERTY(tarsel::LazyHolder *Contatos READ ContatosHolder)
    Q_PROPERTY(sample::TSituacaoPadrao Situacao MEMBER FSituacao)
    Q_PROPERTY(QDate DtCadastro MEMBER FDtCadastro)
public:
    Q_INVOKABLE TEmpresa() = default;
    QString Cnpj() const;
    void SetCnpj(const QString &v);
    QString InscEstadual() const { return FInscEstadual.valueOr(); }
    TEndereco *Endereco() const;
    void SetEndereco(TEndereco *v);
    TList<TUnidadeEmpresa> *Unidades() const;
    TList<TContato> *Contatos() const;
    QUuid FId;
    int FCodigo = 0;
    QString FNomeFantasia;
    // Digits only, as SetCnpj strips the mask; through JsonFields the key Cnpj carries this string
    // ("12345678000199") and the CnpjDigitos key never appears in the output.
    QString FCnpj;
    // With no value it goes out as null; once given any value, even an empty QString, it goes out
    // as a string.
    tarsel::Nullable<QString> FInscEstadual;
    // The default, spAtivo, is written under its registered name "Ativo".
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
    QDate FDtCadastro;
private:
    tarsel::LazyHolder *EnderecoHolder() { return &FEndereco; }
    tarsel::LazyHolder *UnidadesHolder() { return &FUnidades; }
    tarsel::LazyHolder *ContatosHolder() { return &FContatos; }
    tarsel::Lazy<TEndereco> FEndereco;
    // Both lists stay out of the JSON until loaded, delivered or changed: the write test expects
    // an unfetched proxy list to be omitted, not written as [].
    tarsel::LazyList<TUnidadeEmpresa> FUnidades;
    tarsel::LazyList<TContato> FContatos;
};

// Back-reference to its company through FEmpresa, set with SetEmpresa.
class TUnidadeEmpresa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(QString Codigo MEMBER FCodigo)
    Q_PROPERTY(QString Nome MEMBER FNome)
public:
    Q_INVOKABLE TUnidadeEmpresa() = default;
    TEmpresa *Empresa() const;
    void SetEmpresa(TEmpresa *v);
    QUuid FId;
    QString FCodigo;
    QString FNome;
private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    tarsel::Lazy<TEmpresa> FEmpresa;
};

// Senha and NovaSenha are named in XDataExcludeProperty, so the write test expects neither key nor
// value in the output; SituacaoStr is computed and also stays out.
class TUsuario : public QObject {
    Q_OBJECT
    Q_CLASSINFO("XDataExcludeProperty", "Senha,NovaSenha")
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(int Codigo MEMBER FCodigo)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(QString Senha MEMBER FSenha)
    Q_PROPERTY(QString NovaSenha MEMBER FNovaSenha)
    Q_PROPERTY(bool AlterarSenha MEMBER FAlterarSenha)
    Q_PROPERTY(tarsel::LazyHolder *Empresa READ EmpresaHolder)
    Q_PROPERTY(sample::TSituacaoPadrao Situacao MEMBER FSituacao)
    Q_PROPERTY(QString SituacaoStr READ SituacaoStr)
public:
    Q_INVOKABLE TUsuario() = default;
    TEmpresa *Empresa() const;
    QString SituacaoStr() const;
    QUuid FId;
    int FCodigo = 0;
    QString FNome;
    QString FSenha;
    QString FNovaSenha;
    bool FAlterarSenha = false;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
private:
    tarsel::LazyHolder *EmpresaHolder() { return &FEmpresa; }
    // On a freshly constructed user this association counts as loaded and empty, so it goes out as
    // "Empresa":null.
    tarsel::Lazy<TEmpresa> FEmpresa;
};

// TipoServico's registered names contain spaces, slashes and accents, so they are written as JSON
// strings, not identifiers.
class TLinha : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Prefixo MEMBER FPrefixo)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(sample::TTipoServicoLinha TipoServico MEMBER FTipoServico)
    Q_PROPERTY(double ValorKm MEMBER FValorKm)
public:
    Q_INVOKABLE TLinha() = default;
    QUuid FId;
    QString FPrefixo;
    QString FNome;
    TTipoServicoLinha FTipoServico = TTipoServicoLinha::tslConvSemSanitario;
    double FValorKm = 0;
};

// Descricao is a read-only computed property built from the code and the line's prefix.
class TServico : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(int Codigo MEMBER FCodigo)
    Q_PROPERTY(tarsel::LazyHolder *Linha READ LinhaHolder)
    Q_PROPERTY(QDate Data MEMBER FData)
    Q_PROPERTY(QTime Hora MEMBER FHora)
    Q_PROPERTY(QString Descricao READ Descricao)
public:
    Q_INVOKABLE TServico() = default;
    TLinha *Linha() const;
    void SetLinha(TLinha *v);
    // "Serviço: 1234 | Linha: X": reads the line, loading it when needed.
    QString Descricao() const;
    QUuid FId;
    int FCodigo = 0;
    QDate FData;
    QTime FHora;
private:
    tarsel::LazyHolder *LinhaHolder() { return &FLinha; }
    // In the ticket document this arrives only as a proxy, so the line is never fetched and Linha
    // stays out of the written JSON.
    tarsel::Lazy<TLinha> FLinha;
};

class TFormaPagto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
public:
    Q_INVOKABLE TFormaPagto() = default;
    QUuid FId;
    QString FNome;
};

class TLanctoFinanceiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(int NumLancto MEMBER FNumLancto)
    Q_PROPERTY(QString Historico MEMBER FHistorico)
public:
    Q_INVOKABLE TLanctoFinanceiro() = default;
    QUuid FId;
    int FNumLancto = 0;
    QString FHistorico;
};

class TOperacaoPassagem;

// FormaPagto may be shared between payments; in the ticket document the second payment refers to
// the first's kind with $ref.
class TPagtoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *FormaPagto READ FormaPagtoHolder)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(tarsel::LazyHolder *Operacao READ OperacaoHolder)
    Q_PROPERTY(tarsel::LazyHolder *LanctoFinanceiro READ LanctoHolder)
public:
    Q_INVOKABLE TPagtoPassagem() = default;
    TFormaPagto *FormaPagto() const;
    void SetFormaPagto(TFormaPagto *v);
    TOperacaoPassagem *Operacao() const;
    TLanctoFinanceiro *LanctoFinanceiro() const;
    QUuid FId;
    tarsel::Money FValor;
private:
    tarsel::LazyHolder *FormaPagtoHolder() { return &FFormaPagto; }
    tarsel::LazyHolder *OperacaoHolder() { return &FOperacao; }
    tarsel::LazyHolder *LanctoHolder() { return &FLancto; }
    tarsel::Lazy<TFormaPagto> FFormaPagto;
    tarsel::Lazy<TOperacaoPassagem> FOperacao;
    tarsel::Lazy<TLanctoFinanceiro> FLancto;
};

class TPassagem;

// Passagem points back at the owning ticket and is written as {"$ref": n} using the ticket's
// number; Pagamentos holds the payments.
class TOperacaoPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Passagem READ PassagemHolder)
    Q_PROPERTY(sample::TTipoOperacaoPassagem Tipo MEMBER FTipo)
    Q_PROPERTY(QDateTime Data MEMBER FData)
    Q_PROPERTY(QString Obs MEMBER FObs)
    Q_PROPERTY(tarsel::Money ValorTaxa MEMBER FValorTaxa)
    Q_PROPERTY(tarsel::LazyHolder *Pagamentos READ PagamentosHolder)
public:
    Q_INVOKABLE TOperacaoPassagem() = default;
    TPassagem *Passagem() const;
    TList<TPagtoPassagem> *Pagamentos() const;
    QUuid FId;
    TTipoOperacaoPassagem FTipo = TTipoOperacaoPassagem::topVenda;
    // QDateTime goes out with seconds and milliseconds, e.g. "2024-03-15T14:05:07.250".
    QDateTime FData;
    QString FObs;
    tarsel::Money FValorTaxa;
private:
    tarsel::LazyHolder *PassagemHolder() { return &FPassagem; }
    tarsel::LazyHolder *PagamentosHolder() { return &FPagamentos; }
    tarsel::Lazy<TPassagem> FPassagem;
    tarsel::LazyList<TPagtoPassagem> FPagamentos;
};

// A person record reached only through TPassageiro::Pessoa.
class TPessoa : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::Nullable<QString> CpfCnpj MEMBER FCpfCnpj)
public:
    Q_INVOKABLE TPessoa() = default;
    QUuid FId;
    QString FNome;
    tarsel::Nullable<QString> FCpfCnpj;
};

class TPassageiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Pessoa READ PessoaHolder)
public:
    Q_INVOKABLE TPassageiro() = default;
    TPessoa *Pessoa() const;
    QUuid FId;
private:
    tarsel::LazyHolder *PessoaHolder() { return &FPessoa; }
    tarsel::Lazy<TPessoa> FPessoa;
};

// ValorSubTotal, ValorTotal and DescricaoServico are read-only computed properties and stay out of
// the JSON; Servico, Operacoes and Passageiro are associations.
class TPassagem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(tarsel::LazyHolder *Servico READ ServicoHolder)
    Q_PROPERTY(qint64 Numero MEMBER FNumero)
    Q_PROPERTY(tarsel::Money Valor MEMBER FValor)
    Q_PROPERTY(tarsel::Money ValorDesconto MEMBER FValorDesconto)
    Q_PROPERTY(quint8 NumAssento MEMBER FNumAssento)
    Q_PROPERTY(sample::TSituacaoPassagem Situacao MEMBER FSituacao)
    Q_PROPERTY(tarsel::Money TaxaEmb MEMBER FTaxaEmb)
    Q_PROPERTY(tarsel::LazyHolder *Operacoes READ OperacoesHolder)
    Q_PROPERTY(bool Emitida MEMBER FEmitida)
    Q_PROPERTY(QDateTime DtEmbarque MEMBER FDtEmbarque)
    Q_PROPERTY(QString Localizador MEMBER FLocalizador)
    Q_PROPERTY(tarsel::LazyHolder *Passageiro READ PassageiroHolder)
    Q_PROPERTY(QDate DataValidade MEMBER FDataValidade)
    Q_PROPERTY(tarsel::Money ValorSubTotal READ ValorSubTotal)
    Q_PROPERTY(tarsel::Money ValorTotal READ ValorTotal)
    Q_PROPERTY(QString DescricaoServico READ DescricaoServico)
public:
    Q_INVOKABLE TPassagem() = default;
    TServico *Servico() const;
    void SetServico(TServico *v);
    TList<TOperacaoPassagem> *Operacoes() const;
    TPassageiro *Passageiro() const;
    // Computed on demand from FValor and FValorDesconto; never read from or written to JSON.
    tarsel::Money ValorSubTotal() const;
    tarsel::Money ValorTotal() const;
    // The service's description: reads the service and its line.
    QString DescricaoServico() const;
    QUuid FId;
    // qint64 keeps integers above 2^53, such as 9007199254740993, exact through read and write,
    // which a double could not.
    qint64 FNumero = 0;
    // Money stores a raw integer at four decimal places: raw 125000 is 12.5, and the largest
    // qint64 raw value is 922337203685477.5807.
    tarsel::Money FValor;
    tarsel::Money FValorDesconto;
    quint8 FNumAssento = 0;
    TSituacaoPassagem FSituacao = TSituacaoPassagem::spVendida;
    tarsel::Money FTaxaEmb;
    bool FEmitida = false;
    QDateTime FDtEmbarque;
    QString FLocalizador;
    // The zero date 1899-12-30 reads as an invalid QDate, and an invalid QDate writes as
    // "1899-12-30".
    QDate FDataValidade;
private:
    tarsel::LazyHolder *ServicoHolder() { return &FServico; }
    tarsel::LazyHolder *OperacoesHolder() { return &FOperacoes; }
    tarsel::LazyHolder *PassageiroHolder() { return &FPassageiro; }
    tarsel::Lazy<TServico> FServico;
    tarsel::LazyList<TOperacaoPassagem> FOperacoes;
    tarsel::Lazy<TPassageiro> FPassageiro;
};

// A filter record whose JSON leaves default values out.
class TFiltroEncomenda : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(int NumNota MEMBER FNumNota)
    Q_PROPERTY(qint64 Despacho MEMBER FDespacho)
    Q_PROPERTY(qint64 Localizador MEMBER FLocalizador)
    Q_PROPERTY(QUuid IdFrete MEMBER FIdFrete)
    Q_PROPERTY(tarsel::EnumSet<sample::TCategoriaLancto> Categorias MEMBER FCategorias)
    Q_PROPERTY(bool EncomendaAtiva MEMBER FEncomendaAtiva)
    Q_PROPERTY(QDate DtInicial MEMBER FDtInicial)
    Q_PROPERTY(sample::TSentidoLocomocao SentidoRota MEMBER FSentidoRota)
public:
    // JsonInclude NonDefault drops every member still at its default and writes no $id, so a
    // freshly built filter is {}.
    Q_INVOKABLE TFiltroEncomenda() = default;
    QString FNome;
    int FNumNota = 0;
    qint64 FDespacho = 0;
    qint64 FLocalizador = 0;
    QUuid FIdFrete;
    // Written as an array of registered names in enumerator order, whatever the insertion order.
    tarsel::EnumSet<TCategoriaLancto> FCategorias;
    bool FEncomendaAtiva = false;
    QDate FDtInicial;
    // Its default, slIda, is omitted; slVolta goes out as "Volta".
    TSentidoLocomocao FSentidoRota = TSentidoLocomocao::slIda;
};

// A filter record whose every member is written.
class TFiltroFinanceiro : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime DtInicial MEMBER FDtInicial)
    Q_PROPERTY(QDateTime DtFinal MEMBER FDtFinal)
    Q_PROPERTY(QUuid IdUnidade MEMBER FIdUnidade)
    Q_PROPERTY(tarsel::EnumSet<sample::TCategoriaLancto> Categorias MEMBER FCategorias)
public:
    Q_INVOKABLE TFiltroFinanceiro() = default;
    // An invalid QDateTime still goes out, as "1899-12-30T00:00:00.000", and reads back as
    // invalid.
    QDateTime FDtInicial;
    QDateTime FDtFinal;
    // A null QUuid is written as all zeros; an empty set is written as [].
    QUuid FIdUnidade;
    tarsel::EnumSet<TCategoriaLancto> FCategorias;
};

// Without JsonInclude, each instance gets its own $id, even as a list element.
class TFiltroSituacao : public QObject {
    Q_OBJECT
    Q_PROPERTY(sample::TSituacaoPadrao Situacao MEMBER FSituacao)
public:
    Q_INVOKABLE TFiltroSituacao() = default;
    TSituacaoPadrao FSituacao = TSituacaoPadrao::spAtivo;
};

// A record that owns the elements of its list.
class TFiltroUsuario : public QObject {
    Q_OBJECT
    Q_PROPERTY(TObjectList<sample::TFiltroSituacao> *Situacoes READ Situacoes)
public:
    Q_INVOKABLE TFiltroUsuario() = default;
    // The only accessor, and non-const: the property reads the list through it and tests add
    // elements through it.
    TObjectList<TFiltroSituacao> *Situacoes() { return &FSituacoes; }
private:
    // A plain owned list, not a LazyHolder, so it has no loaded state and is written with its
    // elements, each numbered after the owner.
    TObjectList<TFiltroSituacao> FSituacoes;
};

// A newer-API document: camel-case keys, defaults left out, one output member.
class TEmitente : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonNames", "IdLocalidade=idLocalidade,Uf=UF")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_CLASSINFO("JsonOutput", "Resumo")
    Q_PROPERTY(QString Cnpj MEMBER FCnpj)
    Q_PROPERTY(QString RazaoSocial MEMBER FRazaoSocial)
    Q_PROPERTY(QString IdLocalidade MEMBER FIdLocalidade)
    Q_PROPERTY(QString Uf MEMBER FUf)
    Q_PROPERTY(QString Resumo READ Resumo)
    Q_PROPERTY(tarsel::LazyHolder *Servico READ ServicoHolder)
public:
    Q_INVOKABLE TEmitente() = default;
    // Listed in JsonOutput: written ("X" and "SP" give "X/SP") but ignored on read, so an empty
    // RazaoSocial with Uf "RJ" gives "/RJ".
    QString Resumo() const { return FRazaoSocial + QLatin1Char('/') + FUf; }
    // CamelCase naming writes this as "cnpj"; JsonNames overrides individual keys, turning Uf into
    // "UF".
    QString FCnpj;
    QString FRazaoSocial;
    QString FIdLocalidade;
    QString FUf;
    // Public, unlike the other lazy fields; left unset, it stays out of the output.
    tarsel::Lazy<TServico> FServico;
private:
    tarsel::LazyHolder *ServicoHolder() { return &FServico; }
};

// A node of the newer API's style that may point at another node.
class TNo : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_PROPERTY(QString Nome MEMBER FNome)
    Q_PROPERTY(tarsel::LazyHolder *Proximo READ ProximoHolder)
public:
    // NonDefault, so nodes carry no $id and a loop can't be expressed with $ref: the write test
    // expects a two-node cycle to throw EEntityJsonError.
    Q_INVOKABLE TNo() = default;
    QString FNome;
    // Public so tests can link nodes with Set directly; a null pointer is a default and is left
    // out.
    tarsel::Lazy<TNo> FProximo;
private:
    tarsel::LazyHolder *ProximoHolder() { return &FProximo; }
};

// A module version whose release notes are a large object.
class TVersao : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUuid Id MEMBER FId)
    Q_PROPERTY(QString Versao MEMBER FVersao)
    Q_PROPERTY(tarsel::LazyBlob *Descricao READ DescricaoHolder)
public:
    // Descricao is exposed through a LazyBlob holder rather than a LazyHolder, so its bytes sit
    // behind their own lazy wrapper.
    Q_INVOKABLE TVersao() = default;
    // Both accessors go through FDescricao's Get and Set.
    QByteArray Descricao() const { return FDescricao.Get(); }
    void SetDescricao(const QByteArray &AValue) { FDescricao.Set(AValue); }
    QUuid FId;
    QString FVersao;
    tarsel::LazyBlob FDescricao;
private:
    tarsel::LazyBlob *DescricaoHolder() { return &FDescricao; }
};

} // namespace sample
