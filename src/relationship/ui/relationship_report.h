#pragma once

#include <QImage>
#include <QString>

#include <memory>

class MemTable;
class PagedReport;
class RelationshipTable;

// What the title band of the relationship report shows of the client.
struct RelationshipReportHeader {
    QImage logo;          // LOGO, when the client has one to show
    QString clientName;   // CLNT1
    QString address;      // ENDERE
    QString taxNumber;    // CGC
    QString exercise;     // MEXER

    // From "SELECT * FROM CADCLI" and "select * from LOGO" (the first logo
    // whose MOSTRA is not 'N'); empty fields where a table has no row.
    static RelationshipReportHeader read(const MemTable &cadcli, const MemTable &logo);
};

// The printed relationship list (Relatorio): A4 portrait, 6.35 mm margins;
// on every page the title band (logo, client, "Exercício:", the title
// "Relacionamento das Tabelas [Receita]" or "[Despesa]", "Página x de y") and
// the column headings between two rules; then one line per row of the
// table, in its order, pending changes included. A code that is still a
// proposal is followed by " *", which the title band explains. Revenue and
// expense tables only.
std::unique_ptr<PagedReport> buildRelationshipReport(const RelationshipReportHeader &header,
                                                     const RelationshipTable &table);
