/*
 * Declares the parameter proxies. The company and unit classes mirror each other: each has typed
 * getters for some kinds of value and a whole-entity write. The admin class covers saving and
 * lookup.
 */
#pragma once
// IParametroEmpresaRest and IParametroUnidadeRest (model Tarsel): typed values of the
// company's and of the unit's parameters by code (the unit comes from the token);
// IParametroAdmRest (model TarselAdmin), served under "tarseladmin".

#include "Domain.Model.Parametro.h"
#include "Money.h"
#include "XDataService.h"

#include <QString>
#include <QUuid>

class IParametroEmpresaRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IParametroEmpresaRest(tarsel::xdata::XDataClient *AClient = nullptr);

    tarsel::xdata::EntityResult<TParametroEmpresa> BuscarPorNumeroParametro(int NumeroParametro);
    // Company parameters expose logical and percentage values, and unit parameters expose monetary
    // and text values; no class offers every kind.
    bool BuscarValorLogico(const QString &CodigoParametro);
    double BuscarValorPercentual(const QString &CodigoParametro);
    void AlterarValor(const TParametroEmpresa *ParametroEmpresa);
};

class IParametroUnidadeRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IParametroUnidadeRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Unlike the company lookup, this one needs the unit's id as well as the number.
    tarsel::xdata::EntityResult<TParametroUnidade> BuscarPorNumeroParametro(const QUuid &IdUnidade,
                                                                            int ANumeroParametro);
    tarsel::Money BuscarValorMonetario(const QString &CodigoParametro);
    QString BuscarValorTexto(const QString &CodigoParametro);
    void AlterarValor(const TParametroUnidade *ParametroUnidade);
};

class IParametroAdmRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IParametroAdmRest(tarsel::xdata::XDataClient *AClient = nullptr);

    // Returns only the id, not the saved entity.
    QUuid Salvar(const TParametro *Parametro);
    tarsel::xdata::EntityResult<TParametro> BuscarPorCodigo(const QString &Codigo);
    tarsel::xdata::EntityResult<TParametro> BuscarPorId(const QUuid &Id);
    tarsel::xdata::EntityResult<TParametro> BuscarPorNumero(int Numero);
};
