// Writes the ticket documents made from the sample data as PDF files into the folder
// given, so their look can be reviewed: documentos_amostras <folder>.

#include "documentos_amostras.h"

#include "Domain.Model.Linha.h"
#include "Domain.Model.Passagem.h"
#include "Domain.Model.Registry.h"
#include "Domain.Model.Servico.h"
#include "EntityReader.h"
#include "Exception.h"
#include "Kova.Reports.BilheteEmbarque.h"
#include "Kova.Reports.Dabpe.h"
#include "Kova.Reports.Mapa.h"
#include "ReportEngine.h"
#include "ReportPdf.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>

using namespace tarsel::report;

namespace {

PreparedReport Preparar(Report &r)
{
    PrepareOptions options;
    // A fixed time replaces the clock, so every run prints the same moment on each document.
    options.now = QDateTime(QDate(2025, 3, 14), QTime(16, 45, 10));
    return prepare(r, options);
}

void Dabpe(const QDir &dir, const QString &nome, int tpAmb, bool direitos)
{
    // QJsonObject::value returns copies, so each nested object changed here has to be inserted
    // back into its parent, from ide up to doc, or the tpAmb change is lost.
    QJsonObject doc = documentos::BpeBase();
    QJsonObject inf = doc.value(QStringLiteral("infBPe")).toObject();
    QJsonObject ide = inf.value(QStringLiteral("ide")).toObject();
    ide.insert(QStringLiteral("tpAmb"), tpAmb);
    inf.insert(QStringLiteral("ide"), ide);
    doc.insert(QStringLiteral("infBPe"), inf);
    // bpe is declared before rpt, so the document that rpt uses by raw pointer is destroyed after
    // rpt.
    const std::unique_ptr<TBpe> bpe = documentos::LerBpe(doc);
    TRptDabpe rpt;
    rpt.SetBpe(bpe.get());
    rpt.SetImprimeDireitos(direitos);
    rpt.PrepararDadosDabpe();
    writePdf(Preparar(rpt.Report()), dir.filePath(nome));
}

void Bilhete(const QDir &dir, TRepBilheteEmbarque::TTipo tipo, const QString &nome)
{
    QJsonObject doc = documentos::Documento();
    // For the OFP layout the Bilhete entry is removed, a Unidade with its address is added, and
    // the JSON is read against TOfp instead of TBilheteEmbarque.
    const bool ofp = tipo == TRepBilheteEmbarque::TTipo::Ofp;
    if (ofp) {
        doc.remove(QStringLiteral("Bilhete"));
        doc.insert(QStringLiteral("Unidade"),
                   QJsonObject{{"Nome", "RODOVIARIA DE CAMPINAS"},
                               {"Endereco", documentos::Endereco("RUA DR. PEREIRA LIMA", 85, "VILA INDUSTRIAL", "CAMPINAS", "SP")}});
    }
    // grafo owns the entities whose root rep receives, and it outlives rep.
    tarsel::entity::EntityGraph grafo = tarsel::entity::EntityReader().readObject(
        QJsonDocument(doc).toJson(), ofp ? TOfp::staticMetaObject : TBilheteEmbarque::staticMetaObject);
    TRepBilheteEmbarque rep(tipo);
    rep.SetDocumento(grafo.root());
    rep.SetImprimeDireitos(true);
    writePdf(Preparar(rep.Report()), dir.filePath(nome));
}

void Mapa(const QDir &dir)
{
    TLinha linha;
    linha.SetNome(QStringLiteral("SAO PAULO - BELO HORIZONTE"));
    TServico servico;
    servico.SetCodigo(1010);
    servico.SetData(QDate(2025, 3, 15));
    servico.SetLinha(&linha);
    const char *nomes[] = {"ANA PAULA FERREIRA", "JOAO CARLOS DA SILVA", "MARIA APARECIDA SOUZA", "JOSE ROBERTO LIMA"};
    QList<tarsel::xdata::TCriteriaResult> rows;
    QList<int> livres;
    for (int n = 1; n <= 44; ++n) {
        // The multiple of 3 is checked first: seat 3 is "V", seat 7 is "R", seat 21 is "V", and
        // seat 1 is free.
        if (n % 3 == 0)
            rows.append(documentos::LinhaMapa(n, "V", nomes[n % 4]));
        else if (n % 7 == 0)
            rows.append(documentos::LinhaMapa(n, "R", nomes[n % 4]));
        else
            livres.append(n);
    }
    // Descending by Situacao puts the "V" rows before the "R" ones; the stable sort keeps seat
    // order inside each group, for example 3, 6, 9 and then 7, 14.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return a.AsString(QStringLiteral("Situacao")) > b.AsString(QStringLiteral("Situacao"));
    });
    TRepMapa rep;
    rep.SetServico(&servico);
    rep.SetPassagens(rows);
    rep.SetAssentosLivres(livres);
    writePdf(Preparar(rep.Report()), dir.filePath(QStringLiteral("mapa-servico.pdf")));
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets it run without a display, unless the caller chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The default locale sets how values are formatted in the printed documents.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: documentos_amostras <pasta>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents, and succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "não foi possível criar a pasta %s\n", argv[1]);
        return 1;
    }
    // The domain types are registered before any entity is read from JSON.
    RegisterDomainModel();
    try {
        Dabpe(dir, QStringLiteral("dabpe.pdf"), 1, true);
        Dabpe(dir, QStringLiteral("dabpe-homologacao.pdf"), 2, false);
        Bilhete(dir, TRepBilheteEmbarque::TTipo::BilheteEmbarque, QStringLiteral("bilhete-embarque.pdf"));
        Bilhete(dir, TRepBilheteEmbarque::TTipo::Ofp, QStringLiteral("ofp.pdf"));
        Mapa(dir);
    } catch (const tarsel::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
