// siops-demo: lays out a demonstration installation (ZOPA.INI, the 2017 and
// 2018 databases of a small municipality, the six SIOPS catalogues) in a new
// or empty folder, and says how to try the programs on it.
//
//   siops-demo PASTA

#include "fixture_builder.h"

#include "errors/app_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTextStream>

#include <exception>

namespace {

const char kUsage[] =
    "uso: siops-demo PASTA\n"
    "Cria em PASTA (nova ou vazia) uma instalação de demonstração: ZOPA.INI, os bancos\n"
    "de 2017 e 2018 de um município fictício e os seis catálogos do SIOPS.\n";

// A path as the user can paste it into a shell.
QString shellWord(const QString &path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+,:=-]+$"));
    if (plain.match(path).hasMatch())
        return path;
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-'))) {
        err << kUsage;
        return 2;
    }

    // Never lay the demo over a folder in use: it would replace a real ZOPA.INI and databases.
    const QDir folder(QDir(args[0]).absolutePath());
    if (folder.exists() && !folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        err << "A pasta " << QDir::toNativeSeparators(folder.path())
            << " não está vazia. A instalação de demonstração só é criada numa pasta nova ou vazia.\n";
        return 1;
    }

    try {
        QElapsedTimer timer;
        timer.start();
        const QString root = QDir(buildInstallation(folder.path())).absolutePath();
        const QString output = root + QStringLiteral("/SIOPS/");
        if (!QDir().mkpath(output))
            throw GeneralError(QStringLiteral("Não é possível criar o diretório: ") + output);
        const FixtureOptions options;
        const QString r = shellWord(root);
        out << "Instalação de demonstração criada em " << root << " ("
            << QString::number(timer.elapsed() / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) << " s)\n"
            << "  Configuração: " << root << "/ZOPA.INI\n"
            << "  Banco do exercício: " << installationDatabase(root, options.year) << "\n"
            << "  Banco do exercício seguinte: " << installationDatabase(root, options.year + 1) << "\n"
            << "  Catálogos do SIOPS: " << installationCatalogueFolder(root) << "\n"
            << "\n"
            << "Para experimentar:\n"
            << "  siops-gerar --instalacao " << r << " diagnostico\n"
            << "  siops-gerar --instalacao " << r << " bimestral --bimestre 6 --entidade \"\" --municipio 431234 \\\n"
            << "      --versao 1.3.0 --saida " << shellWord(output) << "\n"
            << "  ZOPA_INSTALACAO=" << r << " siops-zopa Zs \"$USER\"\n";
    } catch (const AppError &e) {
        err << e.text() << "\n";
        return 1;
    } catch (const std::exception &e) {
        err << e.what() << "\n";
        return 1;
    }
    return 0;
}
