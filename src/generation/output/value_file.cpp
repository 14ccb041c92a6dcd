/*
 * Builds the folder and names of the bimester and annual value files from section, municipality
 * code, period code and version. It checks the municipality code before that code is used in
 * names, and writes the bytes through writeFileAtomically.
 */
#include "value_file.h"

#include "db/shared_ops.h"
#include "files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>

QString valueFileSuffix(const QString &periodCode, const QString &version)
{
    // An empty period code empties the whole suffix, version included, so the name runs straight
    // from the municipality to the section's ending.
    return periodCode.isEmpty() ? QString() : periodCode + SomenteNumeros(version) + QLatin1Char('_');
}

QString valueFileFolder(const QString &typed)
{
    // A folder already ending in either separator is kept as it is, so "C:\out\" gets no second
    // separator, while "out" gains the native one.
    if (typed.isEmpty() || typed.endsWith(QLatin1Char('/')) || typed.endsWith(QLatin1Char('\\')))
        return typed;
    return typed + QDir::separator();
}

QString valueFilePath(Section section, const QString &folder, const QString &municipality, const QString &suffix)
{
    switch (section) {
    case Section::Receita: return folder + QStringLiteral("EXP_17_M") + municipality + suffix + QStringLiteral("Receita.IMPT");
    case Section::Despesa: return folder + QStringLiteral("EXP_18_M") + municipality + suffix + QStringLiteral("Despesa.IMPT");
    case Section::DespesaSub:
        return folder + QStringLiteral("EXP_19_M") + municipality + suffix + QStringLiteral("SubFunc.IMPT");
    }
    return {};
}

QString annualValueFileSuffix(int year, const QString &version)
{
    // Every year after 2015 gets an empty code, which valueFileSuffix turns into an empty suffix;
    // 2013 and all earlier years share one code.
    const char *code = year <= 2013 ? "_1202" : year == 2014 ? "_1302" : year == 2015 ? "_1502" : "";
    return valueFileSuffix(QLatin1String(code), version);
}

QString annualValueFilePath(Section section, const QString &folder, const QString &municipality,
                            const QString &suffix)
{
    switch (section) {
    case Section::Receita:
        return folder + QStringLiteral("EXP_03_M") + municipality + suffix + QStringLiteral("Receita_Adm_Direta.IMPT");
    case Section::Despesa:
        return folder + QStringLiteral("EXP_01_M") + municipality + suffix + QStringLiteral("Despesa_Adm_Direta.IMPT");
    case Section::DespesaSub:
        return folder + QStringLiteral("EXP_05_M") + municipality + suffix
            + QStringLiteral("SubFuncao_Adm_Direta.IMPT");
    }
    return {};
}

void writeValueFile(const QString &path, const QByteArray &bytes)
{
    writeFileAtomically(path, bytes);
}

bool validMunicipalityCode(const QString &municipality)
{
    // The pattern is anchored at both ends: "123456" and "1234567" pass, while "12345", "12345678"
    // or a code with a trailing space fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{6,7}$"));
    return digits.match(municipality).hasMatch();
}

QString valueFileWarningText()
{
    return QStringLiteral("Não foi possivel inserir registro no arquivo de importação \"SIOPS\".\r\n"
                          "Se o aplicativo do \"SIOPS\" estiver em execução feche-o e tente novamente!");
}
