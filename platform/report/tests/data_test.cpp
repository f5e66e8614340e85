/*
 * Checks the two data sources a report reads rows from: MapListDataSource, whose rows are variant
 * maps reached by dotted property paths, and ItemModelDataSource, which names a Qt item model's
 * columns by header label or by role name. The last test prints a band from an item model, so the
 * source is read row by row when the report is prepared.
 */
#include "ReportData.h"
#include "ReportEngine.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace tarsel::report;

TEST(ReportData, MapRowsFollowPropertyPaths)
{
    const QVariantMap servico{{QStringLiteral("Codigo"), 1234}};
    // Row 0 nests maps two levels deep and also holds a key that itself contains a dot; row 1 has
    // a null where the nested map would be.
    MapListDataSource src({
        {{QStringLiteral("Passagem"), QVariantMap{{QStringLiteral("Localizador"), 777}, {QStringLiteral("Servico"), servico}}},
         {QStringLiteral("Usuario.Nome"), QStringLiteral("ANA")}},
        {{QStringLiteral("Passagem"), QVariantMap{{QStringLiteral("Localizador"), 778}, {QStringLiteral("Servico"), QVariant()}}}},
    });
    EXPECT_EQ(src.value(0, QStringLiteral("Passagem.Servico.Codigo")).toInt(), 1234);
    // A key that contains a dot is found as it stands, rather than being split into a path.
    EXPECT_EQ(src.value(0, QStringLiteral("Usuario.Nome")).toString(), QStringLiteral("ANA")); // a dotted key
    EXPECT_TRUE(src.hasField(QStringLiteral("Passagem.Servico.Codigo")));
    // A missing association is an empty value of a known field.
    EXPECT_FALSE(src.value(1, QStringLiteral("Passagem.Servico.Codigo")).isValid());
    EXPECT_FALSE(src.hasField(QStringLiteral("Passagem.Numero")));
    // A row past the end gives an invalid value instead of failing.
    EXPECT_FALSE(src.value(5, QStringLiteral("Passagem.Localizador")).isValid());
    src.setCurrentRow(1);
    // The one-argument value reads the row made current just above.
    EXPECT_EQ(src.value(QStringLiteral("Passagem.Localizador")).toInt(), 778);

    // A name the rows did not have is found once rows that have it come, appended or set.
    src.append({{QStringLiteral("Passagem"), QVariantMap{{QStringLiteral("Numero"), 55}}}});
    EXPECT_TRUE(src.hasField(QStringLiteral("Passagem.Numero")));
    EXPECT_FALSE(src.hasField(QStringLiteral("Obs")));
    // setRows replaces every row, so the field only the earlier rows had is no longer known.
    src.setRows({{{QStringLiteral("Obs"), QStringLiteral("janela")}}});
    EXPECT_TRUE(src.hasField(QStringLiteral("Obs")));
    EXPECT_FALSE(src.hasField(QStringLiteral("Passagem.Numero")));
}

TEST(ReportData, ItemModelsServeByHeaderOrByRole)
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Forma"), QStringLiteral("Valor")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("Dinheiro")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("10,00")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("Troco")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("2,50")));
    model.item(0, 0)->setData(QStringLiteral("01"), Qt::UserRole + 1);
    model.setItemRoleNames({{Qt::DisplayRole, "display"}, {Qt::UserRole + 1, "TPag"}});

    // By default the fields are named by the horizontal header labels, one field per column.
    ItemModelDataSource byHeader(&model);
    EXPECT_EQ(byHeader.rowCount(), 2);
    EXPECT_TRUE(byHeader.hasField(QStringLiteral("Valor")));
    EXPECT_EQ(byHeader.value(1, QStringLiteral("Valor")).toString(), QStringLiteral("2,50"));

    // With NameBy::Role the fields are the model's role names, and each row's value is the first
    // column's data in that role, as the two lookups below read.
    ItemModelDataSource byRole(&model, ItemModelDataSource::NameBy::Role);
    EXPECT_TRUE(byRole.hasField(QStringLiteral("TPag")));
    EXPECT_EQ(byRole.value(0, QStringLiteral("TPag")).toString(), QStringLiteral("01"));
    EXPECT_EQ(byRole.value(1, QStringLiteral("display")).toString(), QStringLiteral("Troco"));

    // A band prints the model's rows, and follows rows added later.
    Report r;
    DataBand &d = r.addData(&byHeader, 5);
    d.addText({0, 0, 40, 5}, QStringLiteral("[Forma]"));
    d.addText({40, 0, 40, 5}, QStringLiteral("[Valor]"));
    // The row is appended after the band has been set up; it is still printed, since rows are read
    // from the model only when the report is prepared.
    model.appendRow({new QStandardItem(QStringLiteral("Cheque")), new QStandardItem(QStringLiteral("1,00"))});
    EXPECT_EQ(prepare(r).lines(), (QStringList{"Dinheiro 10,00", "Troco 2,50", "Cheque 1,00"}));
}
