#pragma once

#include <QChar>
#include <QString>

// The keys of section "ZOPA" that folder resolution reads, as stored (the
// defaults are applied by resolveFolderCode).
struct InstallationSettings {
    QString ano;
    QString servidor;
    QString servidorFotos;
    QString servidorQuetral;
    QString soServidor;
    QString caminhoBaseDados;
    QString caminhoBaseFotos;
    QString diretorioServidor;
    QString caminhoBaseDadosQuetral;
    QString diretorioServidorQuetral;
    QString diretorioServidorFotos;
};

// A folder code turned into a path, and the folder that must exist before the
// path is handed out.
struct FolderResolution {
    enum class Create { No, WithParents, LastLevel };
    QString path;
    Create create = Create::No;
    QString folderToCreate;   // may differ from path ("BKAB", "TPB")
};

// Pure resolution of a folder code (compared in upper case); touches no file.
// separator is this workstation's separator; the server separator is "/" for
// SO_Servidor "LINUX" and a backslash otherwise. Throws ConversionError when
// Ano (or the number after "DA"/"BA") is not a whole number and the code
// shifts the year. Unknown codes give empty text in a server installation and
// the QUETRAL folder in a local one.
FolderResolution resolveFolderCode(const InstallationSettings &settings, const QString &code, QChar separator);

// A path cut just after the first "ZOPA_8" (found in any case, written in upper
// case); a path without it is returned whole.
QString zopaRoot(const QString &path);
