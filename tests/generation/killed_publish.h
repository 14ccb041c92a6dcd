#pragma once

#include "generation/run/publish_journal.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// What a run killed in the middle of its renames leaves: the first target
// already this run's file (the earlier one kept aside under the writer's
// name), the second still the earlier file with this run's beside it, and
// the journal naming both. Both targets must hold the earlier run's bytes.
inline void leaveKilledPublish(const QString &folderD, const QString &first, const QString &second)
{
    const QString firstFolder = QFileInfo(first).absolutePath() + QLatin1Char('/');
    const QString secondFolder = QFileInfo(second).absolutePath() + QLatin1Char('/');
    const QString kept = firstFolder + QStringLiteral(".siops-run-antigo-morto");
    ASSERT_TRUE(QFile::rename(first, kept));
    writeBytes(first, "geração interrompida");
    const QString fresh = secondFolder + QStringLiteral(".siops-run-morto");
    writeBytes(fresh, "geração interrompida");

    PublishJournal journal;
    journal.started = QDateTime(QDate(2026, 12, 12), QTime(17, 45, 3));
    journal.who = QStringLiteral("ana no computador PREFEITURA-01");
    journal.entries = {{first, first, firstFolder + QStringLiteral(".siops-run-colocado"), kept},
                       {second, second, fresh, secondFolder + QStringLiteral(".siops-run-antigo-nunca")}};
    journal.write(folderD);
}

inline const QString kRolledBackText =
    QStringLiteral("A geração de 12/12/2026 17:45:03 (ana no computador PREFEITURA-01) foi interrompida enquanto "
                   "substituía os arquivos. A substituição foi desfeita agora: os arquivos voltaram a ser todos da "
                   "geração anterior a ela.");
