/*
 * Finds the ZOPA.INI in use and reads its section "ZOPA", and turns folder codes into folders,
 * creating them when asked. iniPath goes through LocalizaIni, which first runs the process-wide
 * hook, then picks the program folder or, in terminal-server mode, a personal folder under
 * APPDATA, copying the file there once through writeFileAtomically. value and RetornaPasta then
 * read that file through IniFile. The only state shared between instances is the hook, kept in a
 * function-local static.
 */
#include "installation_config.h"

#include "folder_codes.h"
#include "ini_file.h"
#include "errors/app_error.h"
#include "files/atomic_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A function-local static, so the hook is shared by every InstallationConfig and exists before its
// first use. setBeforeLocateHook sets it and LocalizaIni calls it.
std::function<void()> &beforeLocateHook()
{
    static std::function<void()> hook;
    return hook;
}

const QString kSection = QStringLiteral("ZOPA");
const QString kIniName = QStringLiteral("ZOPA.INI");

// The entry of folder whose name equals fileName without regard to case; the
// exact spelling when there is none (so the caller may create it).
QString findFile(const QString &folder, const QString &fileName)
{
    // The exact spelling is tried first, so the usual case needs no folder listing. For example,
    // with folder "/opt/x/" holding "zopa.ini" and fileName "ZOPA.INI", the first check fails on a
    // case-sensitive file system, and the listing then finds "zopa.ini".
    if (QFileInfo(folder + fileName).isFile())
        return folder + fileName;
    const QStringList hits = QDir(folder).entryList({fileName}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &hit : hits)
        if (hit.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder + hit;
    return folder + fileName;
}

// True only when a regular file of that name exists in any case; a folder with the name does not
// count.
bool holdsFile(const QString &folder, const QString &fileName)
{
    return QFileInfo(findFile(folder, fileName)).isFile();
}

} // namespace

InstallationConfig::InstallationConfig(QString programFolder, QChar separator)
    : m_programFolder(std::move(programFolder)), m_sep(separator),
      m_env([](const QString &name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); })
{
    // Paths are built here and in findFile by plain concatenation, so the folder must end with a
    // separator. A folder already ending in "\\" is kept as it is.
    if (!m_programFolder.endsWith(QLatin1Char('/')) && !m_programFolder.endsWith(QLatin1Char('\\')))
        m_programFolder += QLatin1Char('/');
}

InstallationConfig::InstallationConfig(const InstallationFolder &folder) : InstallationConfig(folder.path)
{
    // The delegated constructor has already set the folder and the default separator; only the
    // source is added.
    m_source = folder.source;
}

void InstallationConfig::setBeforeLocateHook(std::function<void()> hook)
{
    beforeLocateHook() = std::move(hook);
}

QString InstallationConfig::LocalizaIni(const QString &fileName) const
{
    if (beforeLocateHook())
        beforeLocateHook()();

    // A blank APPDATA turns terminal-server mode off, whatever ZOPA.INI says.
    const QString appData = m_env(QStringLiteral("APPDATA"));
    if (appData.trimmed().isEmpty())
        return m_programFolder;
    // The separator follows the one APPDATA itself uses, so "/home/u/.cfg" gives a personal folder
    // ending in "/" and a Windows path gives one ending in "\\".
    const QChar s = appData.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    const QString personal = appData + s + QLatin1String("Tessaldo") + s + QLatin1String("ZOPA_8") + s;

    // The mode always comes from the program folder's INI, never from a personal copy. A missing
    // file or key reads as "N", and only "S" (after trimming, case kept) turns the mode on.
    const QString mode = IniFile(findFile(m_programFolder, kIniName)).readString(kSection, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N"));
    if (mode.trimmed() != QLatin1String("S"))
        return m_programFolder;

    // The file is copied only when no personal copy exists, so a user's own edits are never
    // overwritten. The copy keeps the source file's spelling.
    if (!holdsFile(personal, fileName)) {
        // Through the atomic writer: a copy cut short (a full disk) would
        // otherwise stay as this user's configuration from then on.
        const QString source = findFile(m_programFolder, fileName);
        QFile in(source);
        // A personal folder that cannot be made, or a source that cannot be opened (including one
        // that does not exist), falls back to the program folder without an error.
        if (!QDir().mkpath(personal) || !in.open(QIODevice::ReadOnly))
            return m_programFolder;
        try {
            writeFileAtomically(personal + QFileInfo(source).fileName(), in.readAll());
        } catch (const FileWriteError &) {
            return m_programFolder;
        }
    }
    // Checked again, so the personal folder is returned only when the file is really there now.
    return holdsFile(personal, fileName) ? personal : m_programFolder;
}

QString InstallationConfig::iniPath() const
{
    return findFile(LocalizaIni(kIniName), kIniName);
}

QString InstallationConfig::value(const QString &key) const
{
    return IniFile(iniPath()).readString(kSection, key);
}

QString InstallationConfig::RetornaPasta(const QString &code) const
{
    // Each read opens the file again, because IniFile caches nothing. The eleven keys are then
    // handed to resolveFolderCode as one set.
    const IniFile ini(iniPath());
    const auto read = [&ini](const char *key) { return ini.readString(kSection, QString::fromLatin1(key)); };
    InstallationSettings s;
    s.ano = read("Ano");
    s.servidor = read("Servidor");
    s.servidorFotos = read("ServidorFOTOS");
    s.servidorQuetral = read("ServidorQUETRAL");
    s.soServidor = read("SO_Servidor");
    s.caminhoBaseDados = read("Caminho_Base_Dados");
    s.caminhoBaseFotos = read("Caminho_Base_Fotos");
    s.diretorioServidor = read("Diretorio_Servidor");
    s.caminhoBaseDadosQuetral = read("Caminho_Base_Dados_QUETRAL");
    s.diretorioServidorQuetral = read("Diretorio_Servidor_QUETRAL");
    s.diretorioServidorFotos = read("Diretorio_Servidor_FOTOS");

    const FolderResolution r = resolveFolderCode(s, code, m_sep);
    // A folder is created only when the code asks for it and no directory exists at that path yet.
    // Without parents, mkdir fails when the parent is missing, and that raises the error below.
    if (r.create != FolderResolution::Create::No && !QFileInfo(r.folderToCreate).isDir()) {
        const bool made = r.create == FolderResolution::Create::WithParents ? QDir().mkpath(r.folderToCreate)
                                                                             : QDir().mkdir(r.folderToCreate);
        if (!made)
            throw GeneralError(QStringLiteral("Não é possível criar o diretório: ") + r.folderToCreate);
    }
    return r.path;
}
