#pragma once

#include "fixture_builder.h"

#include "config/installation_config.h"
#include "db/data_module.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A fixture installation in a temporary folder with its data module open,
// and an empty folder for the value files.
struct Installation {
    explicit Installation(const FixtureOptions &options = {}, bool withFollowingYear = true)
    {
        root = buildInstallation(dir.filePath(QStringLiteral("inst")), options, withFollowingYear);
        output = dir.filePath(QStringLiteral("saida")) + QLatin1Char('/');
        QDir().mkpath(output);
        dm = std::make_unique<Tdm>(InstallationConfig(root));
    }

    QString folderD() const { return dm->config().RetornaPasta(QStringLiteral("D")); }
    QString catalogueFolder() const { return installationCatalogueFolder(root) + QLatin1Char('/'); }
    QString parameterFile() const { return folderD() + QStringLiteral("SIOPSZOPA.INI"); }
    // Files in the value-file folder and the XML files in folder "D".
    QStringList valueFiles() const { return QDir(output).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QStringList importFiles() const
    {
        return QDir(folderD()).entryList({QStringLiteral("IMPORTAR_*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QString root;
    QString output;
    std::unique_ptr<Tdm> dm;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
