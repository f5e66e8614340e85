#pragma once
// A coach as the REST search lists it; "URIPathSegment" is the path the search asks for it at.

#include "Core.Application.Search.Model.Veiculo.h"

#include <QObject>
#include <QString>

class TCarroSearch : public QObject {
    Q_OBJECT
    Q_CLASSINFO("JsonNaming", "CamelCase")
    Q_CLASSINFO("JsonInclude", "NonDefault")
    Q_CLASSINFO("URIPathSegment", "/carros")
    Q_PROPERTY(QString Id READ Id WRITE SetId)
    Q_PROPERTY(TVeiculoSearch *Veiculo READ Veiculo WRITE SetVeiculo)
public:
    Q_INVOKABLE TCarroSearch();
    ~TCarroSearch() override;

    QString Id() const { return FId; }
    void SetId(const QString &AValue) { FId = AValue; }
    // Null when the answer had none.
    TVeiculoSearch *Veiculo() const { return FVeiculo; }
    // Takes ownership; the previous vehicle is freed.
    void SetVeiculo(TVeiculoSearch *AValue);

private:
    QString FId;
    TVeiculoSearch *FVeiculo = nullptr;
};

// Makes the class known to the entity layer (idempotent).
void RegisterCarroSearch();
