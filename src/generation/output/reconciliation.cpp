/*
 * Checks how a statement's rows came through the merge into an import table, and turns what went
 * missing into Portuguese log texts. checkFile gathers, for each code the catalogue does not name,
 * the summed values of each copied column, and keeps only codes with some value of a cent or more.
 * It also compares each column's statement total with the import table's total. findingsOf turns
 * that FileCheck into PROBLEMA/SOLUCAO text pairs, each wrapped to 80 characters, and
 * errorLogLines frames one text as a block of the error log. columnLabel supplies the Portuguese
 * column names that both use.
 */
#include "reconciliation.h"

#include "brazilian_number.h"
#include "db/mem_table.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

double sumOf(const MemTable &table, int field)
{
    double sum = 0;
    for (int r = 0; r < table.rowCount(); ++r)
        sum += table.value(r, field).toDouble();
    return sum;
}

// A cent is the threshold, whatever the sign: 0.005 or -0.005 counts, 0.004 does not, so rounding
// noise in summed doubles is ignored.
bool isCents(double value)
{
    return std::fabs(value) >= 0.005;
}

QString menuOf(FindingContext::Kind kind)
{
    return kind == FindingContext::Kind::Revenue ? QStringLiteral("Relacionamento dos Códigos SIOPS [RECEITA]")
                                                 : QStringLiteral("Relacionamento dos Códigos SIOPS [DESPESA]");
}

// The first sentence explains which column the annual files group by; withoutCode chooses between
// asking for the missing annual code and asking for the wrong one to be corrected.
QString annualAdvice(bool withoutCode)
{
    const QString column = QStringLiteral(
        "Os arquivos anuais somam as contas pelo código SIOPS anual (coluna CONTA_SIOPS), que o Relacionamento das "
        "Tabelas deste programa não preenche: ele grava o código bimestral (CONTA_SIOPS_2016). ");
    return column
        + (withoutCode ? QStringLiteral("Informe o código anual dessas contas no cadastro da contabilidade que o "
                                        "mantém, ou peça ajuda ao suporte, e gere os arquivos novamente.")
                       : QStringLiteral("Corrija o código anual dessas contas no cadastro da contabilidade que o "
                                        "mantém, ou atualize o módulo \"Definição das Tabelas\" (Quetral), e gere os "
                                        "arquivos novamente."));
}

// The heading printed above the account lines of a dropped code; the final return covers a value
// outside the three enumerators.
QString accountsHeading(FindingContext::Kind kind)
{
    switch (kind) {
    case FindingContext::Kind::Revenue: return QStringLiteral("Contas de receita com movimento no período:");
    case FindingContext::Kind::Expense: return QStringLiteral("Elementos de despesa das fichas da saúde:");
    case FindingContext::Kind::SubFunction: return QStringLiteral("Fichas de despesa da saúde:");
    }
    return {};
}

// "  Ficha 15 - 1610.01.00 - Serviços...: Previsão inicial 15.000,00; Realizado 4.765,00",
// or the name alone for a table without amounts.
QStringList accountLines(const MemTable &accounts, const QString &code)
{
    // Every column after CONTA_LOCAL is printed as an amount, so the table's column order decides
    // what is shown. A table ending at CONTA_LOCAL gives the name alone. Every row whose CONTA
    // text equals the code is listed, which includes empty CONTA for the empty code.
    const int codeField = accounts.requireField(QStringLiteral("CONTA"));
    const int label = accounts.requireField(QStringLiteral("CONTA_LOCAL"));
    QStringList lines;
    for (int r = 0; r < accounts.rowCount(); ++r) {
        if (accounts.value(r, codeField).toString() != code)
            continue;
        QStringList amounts;
        for (int f = label + 1; f < accounts.fieldCount(); ++f)
            amounts << columnLabel(accounts.fields()[f].name) + QLatin1Char(' ') + formatValorBR(accounts.value(r, f));
        lines << QStringLiteral("  ") + accounts.value(r, label).toString()
                + (amounts.isEmpty() ? QString() : QStringLiteral(": ") + amounts.join(QStringLiteral("; ")));
    }
    return lines;
}

// Lines of at most 80 characters, broken between words, so the log and its
// printout (which breaks at any character) read well; continuation lines
// keep the first line's indentation.
QString wrapped(const QStringList &lines)
{
    constexpr int Width = 80;
    QStringList out;
    for (const QString &line : lines) {
        // The leading spaces become the prefix of every output line made from this input line, so
        // an indented amount line stays indented after it is wrapped.
        int spaces = 0;
        while (spaces < line.size() && line[spaces] == QLatin1Char(' '))
            ++spaces;
        const QString lead = line.left(spaces);
        QString current = lead;
        for (const QString &word : line.mid(lead.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A line breaks only when it already holds a word, so a single word longer than 80
            // characters stays whole on its own line. Example: with current at 75 characters, a
            // 4-letter word gives 75+1+4=80 and still fits; a 5-letter word gives 81 and starts a
            // new line.
            if (current.size() > lead.size() && current.size() + 1 + word.size() > Width) {
                out << current;
                current = lead;
            }
            if (current.size() > lead.size())
                current += QLatin1Char(' ');
            current += word;
        }
        // Each input line gives at least one output line, so an empty input line survives as a
        // blank line.
        out << current;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

QString columnLabel(const QString &column)
{
    // The lookup uses the upper-cased name, and an unknown column comes back exactly as it was
    // given. Several columns share one label: REALIZADO, ATUAL and REALIZADO_ANTERIOR all read
    // Realizado.
    static const QHash<QString, QString> labels{
        {QStringLiteral("ORCADA_INICIAL"), QStringLiteral("Previsão inicial")},
        {QStringLiteral("ORCADA_ATUAL"), QStringLiteral("Previsão atualizada")},
        {QStringLiteral("REALIZADO"), QStringLiteral("Realizado")},
        {QStringLiteral("ATUAL"), QStringLiteral("Realizado")},
        {QStringLiteral("DEDUCOES"), QStringLiteral("Outras deduções realizadas")},
        {QStringLiteral("RENUNCIA"), QStringLiteral("Renúncia realizada")},
        {QStringLiteral("FUNDEB"), QStringLiteral("Dedução FUNDEB realizada")},
        {QStringLiteral("OUTRASORCINICIAL"), QStringLiteral("Outras deduções previstas")},
        {QStringLiteral("RENUNCIAINICIAL"), QStringLiteral("Renúncia prevista")},
        {QStringLiteral("FUNDEBINICIAL"), QStringLiteral("Dedução FUNDEB prevista")},
        {QStringLiteral("ORCADA_INICIAL_ATUAL"), QStringLiteral("Previsão do exercício seguinte")},
        {QStringLiteral("ORCADA_INICIAL_ANTERIOR"), QStringLiteral("Previsão inicial")},
        {QStringLiteral("REALIZADO_ANTERIOR"), QStringLiteral("Realizado")},
        {QStringLiteral("PREV_INICIAL"), QStringLiteral("Dotação inicial")},
        {QStringLiteral("PREV_ATUAL"), QStringLiteral("Dotação atualizada")},
        {QStringLiteral("DOTAC"), QStringLiteral("Dotação inicial")},
        {QStringLiteral("EMPENHADO"), QStringLiteral("Empenhado")},
        {QStringLiteral("EMPATUAL"), QStringLiteral("Empenhado")},
        {QStringLiteral("LIQUIDADO"), QStringLiteral("Liquidado")},
        {QStringLiteral("PAGO"), QStringLiteral("Pago")},
        {QStringLiteral("DOTACAO"), QStringLiteral("Dotação do exercício seguinte")},
    };
    return labels.value(column.toUpper(), column);
}

FileCheck checkFile(const MemTable &catalogue, const MemTable &result, const MemTable &table,
                    const MergeColumns &columns)
{
    FileCheck check;
    QSet<QString> named;
    // The catalogue's codes are taken from its current rows; a repeated code is counted once.
    const int codigo = catalogue.requireField(QStringLiteral("CODIGO"));
    for (int r = 0; r < catalogue.rowCount(); ++r)
        named.insert(catalogue.value(r, codigo).toString());

    // Columns are paired by index: sources[c] and check.columns[c] name the statement's column,
    // and columns.copies[c].first names the import table's column.
    const int key = result.requireField(QLatin1String(columns.key));
    QVector<int> sources;
    for (const auto &[target, source] : columns.copies) {
        sources << result.requireField(QLatin1String(source));
        check.columns << QLatin1String(source);
    }

    // The statement's rows in their order; one entry per code left out.
    QHash<QString, int> droppedAt;
    // A row is dropped when its code is empty or the catalogue lacks it, so an empty code is
    // dropped even when the catalogue lists one. Dropped rows of the same code are summed into one
    // entry, placed in the order the code first appears.
    for (int r = 0; r < result.rowCount(); ++r) {
        const QString code = result.value(r, key).toString();
        if (named.contains(code) && !code.isEmpty())
            continue;
        auto at = droppedAt.find(code);
        if (at == droppedAt.end()) {
            at = droppedAt.insert(code, int(check.dropped.size()));
            check.dropped.push_back({code, QVector<double>(sources.size(), 0.0)});
        }
        for (int c = 0; c < sources.size(); ++c)
            check.dropped[*at].values[c] += result.value(r, sources[c]).toDouble();
    }
    // Codes whose every summed value is under a cent are removed: values 0.001 and 0 go, while 0
    // and 0.01 stay. Rows that cancel out, such as 5 and -5, also leave the list.
    check.dropped.erase(std::remove_if(check.dropped.begin(), check.dropped.end(),
                                       [](const FileCheck::Dropped &d) {
                                           return std::none_of(d.values.cbegin(), d.values.cend(), isCents);
                                       }),
                        check.dropped.end());

    // Whole columns are compared whatever was dropped. A dropped 10,00 with nothing else differing
    // therefore also shows here as the database exceeding the file by 10,00.
    for (int c = 0; c < sources.size(); ++c) {
        const double database = sumOf(result, sources[c]);
        const double file = sumOf(table, table.requireField(QLatin1String(columns.copies[c].first)));
        if (isCents(database - file))
            check.differences.push_back({check.columns[c], database, file});
    }
    return check;
}

QVector<Finding> findingsOf(const FileCheck &check, const FindingContext &context, const MemTable *accounts)
{
    QVector<Finding> findings;
    // Each dropped code becomes one finding: the caption, a sentence chosen by kind and by whether
    // the code is empty, the sums that reach a cent, and the matching accounts when a table is
    // given.
    for (const FileCheck::Dropped &d : check.dropped) {
        QStringList problem{context.caption};
        if (context.kind == FindingContext::Kind::SubFunction)
            problem << QStringLiteral("A subfunção %1 não consta do catálogo %2; estes valores não foram para o "
                                      "arquivo %3:")
                           .arg(d.code, context.catalogueFile, context.valueFile);
        else if (d.code.isEmpty())
            problem << QStringLiteral("Contas sem código SIOPS; estes valores não foram para o arquivo %1:")
                           .arg(context.valueFile);
        else
            problem << QStringLiteral("O código SIOPS %1 não consta do catálogo %2; estes valores não foram para "
                                      "o arquivo %3:")
                           .arg(d.code, context.catalogueFile, context.valueFile);
        // Columns whose sum stays under a cent are left out, so only the amounts that caused the
        // finding are listed.
        for (int c = 0; c < d.values.size(); ++c)
            if (isCents(d.values[c]))
                problem << QStringLiteral("  ") + columnLabel(check.columns[c]) + QStringLiteral(": ")
                               + formatValorBR(d.values[c]);
        if (accounts) {
            const QStringList lines = accountLines(*accounts, d.code);
            if (!lines.isEmpty())
                problem << accountsHeading(context.kind) << lines;
        }

        // Checked in this order: annual revenue and expense files get annualAdvice; subfunctions
        // get one text, annual or not; an empty code points to the relationship menu; any other
        // code is asked to be replaced by a catalogue code.
        QString solution;
        if (context.annual && context.kind != FindingContext::Kind::SubFunction)
            solution = annualAdvice(d.code.isEmpty());
        else if (context.kind == FindingContext::Kind::SubFunction)
            solution = QStringLiteral("Verifique a subfunção dessas fichas na contabilidade ou atualize o módulo "
                                      "\"Definição das Tabelas\" (Quetral) e gere os arquivos novamente.");
        else if (d.code.isEmpty())
            solution = QStringLiteral("Relacione essas contas a um código SIOPS no menu Relacionamento das Tabelas, "
                                      "\"%1\", e gere os arquivos novamente.")
                           .arg(menuOf(context.kind));
        else
            solution = QStringLiteral("Troque o código pelo de uma linha do catálogo no menu Relacionamento das "
                                      "Tabelas, \"%1\" (F2 lista os códigos), ou atualize o módulo \"Definição das "
                                      "Tabelas\" (Quetral); depois gere os arquivos novamente.")
                           .arg(menuOf(context.kind));
        findings.push_back({wrapped(problem), wrapped({solution})});
    }

    // A single finding covers every differing column. When no code was dropped, its solution puts
    // the gap down to a code repeated in the catalogue or in the result, since only one such row
    // reaches the file.
    if (!check.differences.isEmpty()) {
        QStringList problem{context.caption,
                            QStringLiteral("Os totais do arquivo %1 diferem dos da base de dados:").arg(context.valueFile)};
        for (const FileCheck::Total &t : check.differences)
            problem << QStringLiteral("  %1: base %2; arquivo %3; diferença %4")
                           .arg(columnLabel(t.column), formatValorBR(t.database), formatValorBR(t.file),
                                formatValorBR(t.database - t.file));
        const QString solution =
            check.dropped.isEmpty()
                ? QStringLiteral("A diferença não vem de contas sem código: o catálogo %1 repete algum código ou a "
                                 "base devolve o mesmo código em mais de uma linha, e só uma delas vai para o "
                                 "arquivo. Atualize o módulo \"Definição das Tabelas\" (Quetral) e, se a diferença "
                                 "continuar, avise o suporte.")
                      .arg(context.catalogueFile)
                : QStringLiteral("A diferença vem dos valores listados acima, que ficaram fora do arquivo.");
        findings.push_back({wrapped(problem), wrapped({solution})});
    }
    return findings;
}

// P: 22 + 10 (" PROBLEMA ") + 35 = 67 characters; S: 9 ("SOLUCAO: ") + 58 = 67. The test is
// case-sensitive, so "p" or "s" yields nothing.
QStringList errorLogLines(const QString &MSG, const QString &TIPO)
{
    if (TIPO == QLatin1String("P"))
        return {QString(22, QLatin1Char('=')) + QStringLiteral(" PROBLEMA ") + QString(35, QLatin1Char('=')), MSG};
    if (TIPO == QLatin1String("S"))
        return {QStringLiteral("SOLUCAO: ") + QString(58, QLatin1Char('-')), MSG, QString(67, QLatin1Char('-')),
                QString()};
    return {};
}
