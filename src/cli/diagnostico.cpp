#include "diagnostico.h"

#include "db/data_module.h"
#include "db/data_packet.h"
#include "db/fb_connection.h"
#include "db/open_failure.h"
#include "generation/run/publish_journal.h"
#include "generation/run/run_lock.h"
#include "history/run_history.h"

#include <QFileInfo>

#include <exception>

namespace {

const char *const kCatalogues[] = {"SIOPS_RECEITA_2017.XML", "SIOPS_DESPESA_2017.XML", "SIOPS_DESPESA_SUB_2017.XML",
                                   "SIOPS_RECEITA_2016.XML", "SIOPS_DESPESA_2016.XML", "SIOPS_DESPESA_SUB_2016.XML"};
const int kCurrentCatalogues = 3;

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QString::fromLocal8Bit(e.what());
}

// A folder code resolved, or the error that resolving it raised.
QString folder(const InstallationConfig &config, const char *code, bool *ok = nullptr)
{
    try {
        const QString path = config.RetornaPasta(QString::fromLatin1(code));
        if (ok)
            *ok = true;
        return path;
    } catch (const std::exception &e) {
        if (ok)
            *ok = false;
        return QStringLiteral("erro: ") + errorText(e);
    }
}

// " - ok", " - não encontrado" for a local file that is not there, or the
// reason a database that is there did not open (in use, damaged, refused
// login, server not answering), as the generation gives it.
QString databaseState(const InstallationConfig &config, bool folderOk, const QString &database, bool *ok)
{
    *ok = false;
    if (!folderOk)
        return QStringLiteral(" - não encontrado");
    const QString failure = databaseOpenFailure(config, database);
    *ok = failure.isEmpty();
    if (*ok)
        return QStringLiteral(" - ok");
    if (failure == QStringLiteral("o arquivo não existe"))
        return QStringLiteral(" - não encontrado");
    return QStringLiteral(" - ") + failure;
}

// "<n> linhas", "ausente" or "inválido: <motivo>"; ok when it loads.
QString catalogueState(const QString &path, bool &ok)
{
    ok = false;
    if (!QFileInfo(path).isFile())
        return QStringLiteral("ausente");
    try {
        const QStringList columns{"TIPO", "CODIGO", "DESCRICAO", "CHAVE", "TAG"};
        const MemTable table = loadDataPacket(path, columns);
        for (const QString &column : columns)
            if (table.fieldIndex(column) < 0)
                return QStringLiteral("inválido: falta a coluna %1").arg(column);
        if (table.rowCount() == 0)
            return QStringLiteral("inválido: o catálogo não tem nenhuma linha");
        ok = true;
        return QStringLiteral("%1 linhas").arg(table.rowCount());
    } catch (const std::exception &e) {
        return QStringLiteral("inválido: ") + errorText(e);
    }
}

}  // namespace

int diagnostico(CliContext &context)
{
    if (!context.args.isEmpty()) {
        context.err << "uso: siops-gerar [--instalacao PASTA] diagnostico\n";
        return 2;
    }
    const InstallationConfig &config = context.config;
    QTextStream &out = context.out;

    // Without a usable ZOPA.INI every later line would be noise.
    const OpenFailure configuration = configurationFailure(config);
    if (configuration.kind == FailureKind::IniMissing) {
        out << "Configuração: " << configuration.text << "\n";
        return 1;
    }
    out << "Configuração: " << QDir::toNativeSeparators(config.iniPath()) << "\n";
    if (configuration.failed()) {
        out << configuration.text << "\n";
        return 1;
    }
    for (const char *code : {"D", "DS", "TD", "B", "BS"})
        out << "Pasta " << code << ": " << folder(config, code) << "\n";

    const QString ano = config.value(QStringLiteral("Ano"));
    bool currentFolder = false;
    const QString current = folder(config, "B", &currentFolder) + QStringLiteral("ZOPA") + ano + QStringLiteral(".FDB");
    bool currentOk = false;
    const QString currentState = databaseState(config, currentFolder, current, &currentOk);
    out << "Banco atual: " << current << currentState << "\n";

    bool nextFolder = false;
    const QString nextFolderPath = folder(config, "BS", &nextFolder);
    bool numeric = false;
    const int year = ano.trimmed().toInt(&numeric);
    const QString next = nextFolderPath + QStringLiteral("ZOPA") + (numeric ? QString::number(year + 1) : QString())
        + QStringLiteral(".FDB");
    bool nextOk = false;
    const QString nextState = databaseState(config, nextFolder && numeric, next, &nextOk);
    out << "Banco seguinte: " << next << nextState << "\n";

    bool tdOk = false;
    const QString td = folder(config, "TD", &tdOk);
    bool cataloguesOk = true;
    for (int i = 0; i < int(std::size(kCatalogues)); ++i) {
        bool ok = false;
        const QString name = QString::fromLatin1(kCatalogues[i]);
        const QString state = tdOk ? catalogueState(td + name, ok) : QStringLiteral("ausente");
        out << "Catálogo " << name << ": " << state << "\n";
        if (i < kCurrentCatalogues && !ok)
            cataloguesOk = false;
    }
    // A run killed while it replaced its files left a set to complete or
    // roll back; a live run's lock is told with how to clear it.
    bool dOk = false;
    const QString d = folder(config, "D", &dOk);
    if (dOk) {
        if (const auto holder = RunLock::holder(d))
            out << "Trava: " << RunLock::heldText(*holder, d) << "\n";
        const PublishRecovery recovery = recoverAtStart(d, RunLock::currentUser());
        if (recovery.happened())
            out << "Atenção: " << recovery.text(d) << "\n";
        // Never an entry, and removed by the next run: named so that none goes unseen.
        const RunHistory history(d);
        for (const QString &name : history.unfinished())
            out << "Histórico: entrada incompleta " << QDir::toNativeSeparators(history.entryFolder(name))
                << " (de uma geração interrompida, ou de uma que grava agora; a próxima geração a remove)\n";
    }
    return currentOk && cataloguesOk ? 0 : 1;
}
