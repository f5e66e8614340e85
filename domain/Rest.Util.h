#pragma once
// IUtilRest (models Tarsel and TarselAdmin): the server's clock, against which fees
// and deadlines are judged.

#include "XDataService.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

class IUtilRest : public tarsel::xdata::ServiceProxy {
public:
    explicit IUtilRest(tarsel::xdata::XDataClient *AClient = nullptr);

    QDate BuscarData();
    QTime BuscarHora();
    QDateTime BuscarDataHora();
};
