/*
 * Turns a folder code into a path using the installation settings, without touching any file.
 * resolveFolderCode applies defaults to a copy of the settings, picks the server separator, and
 * passes the upper-cased code to resolveServer when Servidor is set, or to resolveLocal otherwise.
 * Both are ordered chains of comparisons where the first match wins. Resolved holds the settings
 * and both separators, and it builds the per-exercise ARQ folder names that most codes share.
 */
#include "folder_codes.h"

#include "errors/app_error.h"

namespace {

int toInteger(const QString &text)
{
    bool ok = false;
    // Surrounding whitespace is accepted. Empty or non-numeric text throws, so any year shift
    // needs a numeric Ano.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return n;
}

QString withSeparator(const QString &root, QChar sep)
{
    // The separator is added only when it is missing, so a root with or without a trailing
    // separator gives the same folder.
    return root.endsWith(sep) ? root : root + sep;
}

bool hasFdbExtension(const QString &path)
{
    return path.trimmed().endsWith(QLatin1String(".FDB"), Qt::CaseInsensitive);
}

// Settings after the defaults, with the values every row needs.
struct Resolved {
    InstallationSettings s;
    QChar bs;   // this workstation's separator
    QChar S;    // the server's separator

    // Shift 0 returns Ano as stored without parsing it, so current-year codes work even with a
    // non-numeric Ano. Other shifts parse it: Ano "2024" with shift -2 gives "2022".
    QString year(int shift) const { return shift == 0 ? s.ano : QString::number(toInteger(s.ano) + shift); }
    // Nothing is inserted between the stored folder and "ARQ", so the stored folder's own trailing
    // separator is what divides them.
    QString dir(int shift = 0) const { return s.diretorioServidor + QLatin1String("ARQ") + year(shift) + bs; }
    QString localDir(int shift = 0) const { return s.caminhoBaseDados + QLatin1String("ARQ") + year(shift) + bs; }
    QString serverBase(int shift = 0) const
    {
        return s.servidor + QLatin1Char(':') + s.caminhoBaseDados + QLatin1String("ARQ") + year(shift) + S;
    }
    QString fotosFile(const QString &base) const
    {
        // A base ending in .FDB is already the file; otherwise ZOPAFOTOS.FDB is looked for in its
        // FOTOS subfolder, joined with the server separator.
        return hasFdbExtension(base) ? base : base + QLatin1String("FOTOS") + S + QLatin1String("ZOPAFOTOS.FDB");
    }
};

// Years back for "DA"/"BA" followed by an optional number.
int yearsBack(const QString &code)
{
    // "DA" alone means one year back and "DA3" means three. "DAX" throws ConversionError.
    const QString rest = code.mid(2);
    return rest.isEmpty() ? 1 : toInteger(rest);
}

using Create = FolderResolution::Create;

FolderResolution plain(const QString &path)
{
    return {path, Create::No, {}};
}

FolderResolution created(const QString &path, Create how)
{
    // The folder to create is the path itself; only BKAB and TPB name a different one.
    return {path, how, path};
}

FolderResolution resolveServer(const Resolved &r, const QString &c)
{
    const InstallationSettings &s = r.s;
    const QChar bs = r.bs;
    const QString head2 = c.left(2), head3 = c.left(3);
    // Exact codes are tested before prefixes that could swallow them. "B2A" needs its own
    // three-letter test because its first two letters are not "BA".
    if (c == QLatin1String("D"))
        return plain(r.dir());
    if (c == QLatin1String("DF"))
        return plain(s.diretorioServidorFotos + QLatin1String("FOTOS") + bs);
    if (c == QLatin1String("B"))
        return plain(r.serverBase());
    if (c == QLatin1String("BF"))
        return plain(s.servidorFotos + QLatin1Char(':') + r.fotosFile(s.caminhoBaseFotos));
    if (head2 == QLatin1String("DA"))
        return plain(r.dir(-yearsBack(c)));
    // Any text after DS is ignored: the following exercise is always one year ahead.
    if (head2 == QLatin1String("DS"))
        return plain(r.dir(1));
    if (head2 == QLatin1String("BA"))
        return plain(r.serverBase(-yearsBack(c)));
    if (head2 == QLatin1String("BS"))
        return plain(r.serverBase(1));
    if (head3 == QLatin1String("B2A"))
        return plain(r.serverBase(-2));
    if (head3 == QLatin1String("B3A"))
        return plain(r.serverBase(-3));
    if (head3 == QLatin1String("B4A"))
        return plain(r.serverBase(-4));
    if (c == QLatin1String("TD"))
        return created(withSeparator(zopaRoot(s.diretorioServidorQuetral), bs) + QLatin1String("QUETRAL") + bs,
                       Create::WithParents);
    if (c == QLatin1String("TB"))
        return plain(s.servidorQuetral + QLatin1Char(':') + withSeparator(s.caminhoBaseDadosQuetral, r.S)
                     + QLatin1String("QUETRAL") + r.S);
    // The BK codes use caminhoBaseDados with the server separator and no "server:" prefix.
    if (c == QLatin1String("BK"))
        return plain(s.caminhoBaseDados + QLatin1String("ARQ") + s.ano + r.S);
    if (c == QLatin1String("BKF"))
        return plain(r.fotosFile(s.caminhoBaseFotos));
    if (c == QLatin1String("BKA"))
        return plain(s.caminhoBaseDados + QLatin1String("ARQ") + r.year(-1) + r.S);
    if (c == QLatin1String("BKT"))
        return plain(s.caminhoBaseDados + QLatin1String("ARQ") + s.ano + r.S + QLatin1String("TEMP") + r.S);
    const QString bckDir = r.dir() + QLatin1String("BCK") + bs;
    if (c == QLatin1String("BKAD"))
        return created(bckDir, Create::WithParents);
    // The path handed out is under the local data folder, but the folder created is BCK under the
    // server directory, which is the folder BKAD returns.
    if (c == QLatin1String("BKAB"))
        return {r.localDir() + QLatin1String("BCK") + bs, Create::WithParents, bckDir};
    if (c == QLatin1String("AP"))
        return plain(s.diretorioServidor);
    const QString tempDir = r.dir() + QLatin1String("TEMP") + bs;
    if (c == QLatin1String("TPD"))
        return created(tempDir, Create::LastLevel);
    if (c == QLatin1String("TPB"))
        return {r.localDir() + QLatin1String("TEMP") + bs, Create::LastLevel, tempDir};
    if (c == QLatin1String("DE"))
        return created(r.dir() + QLatin1String("EXPORTA") + bs, Create::WithParents);
    if (c == QLatin1String("DI"))
        return created(r.dir() + QLatin1String("IMPORTA") + bs, Create::WithParents);
    if (c == QLatin1String("RTM"))
        return created(s.diretorioServidor + QLatin1String("RTM") + bs, Create::LastLevel);
    if (c == QLatin1String("EXE"))
        return plain(withSeparator(zopaRoot(s.diretorioServidor), bs));
    // An unmatched code gives an empty path with nothing to create.
    return plain({});
}

FolderResolution resolveLocal(const Resolved &r, const QString &c)
{
    const InstallationSettings &s = r.s;
    const QChar bs = r.bs;
    const QString head2 = c.left(2), head3 = c.left(3);
    // Without a server, B, D and BK all map to the same local ARQ folder of caminhoBaseDados.
    if (c == QLatin1String("B") || c == QLatin1String("D") || c == QLatin1String("BK"))
        return plain(r.localDir());
    if (head2 == QLatin1String("BA") || head2 == QLatin1String("DA"))
        return plain(r.localDir(-yearsBack(c)));
    // The following exercise's folder sits beside the current one.
    if (head2 == QLatin1String("BS") || head2 == QLatin1String("DS"))
        return plain(r.localDir(1));
    if (head3 == QLatin1String("B2A"))
        return plain(r.localDir(-2));
    if (head3 == QLatin1String("B3A"))
        return plain(r.localDir(-3));
    if (head3 == QLatin1String("B4A"))
        return plain(r.localDir(-4));
    if (c == QLatin1String("AP"))
        return plain(s.caminhoBaseDados);
    if (c == QLatin1String("BKAD") || c == QLatin1String("BKAB"))
        return created(r.localDir() + QLatin1String("BCK") + bs, Create::WithParents);
    if (c == QLatin1String("TPB") || c == QLatin1String("TPD"))
        return created(r.localDir() + QLatin1String("TEMP") + bs, Create::LastLevel);
    if (c == QLatin1String("DE"))
        return created(r.localDir() + QLatin1String("EXPORTA") + bs, Create::WithParents);
    if (c == QLatin1String("DI"))
        return created(r.localDir() + QLatin1String("IMPORTA") + bs, Create::WithParents);
    if (c == QLatin1String("RTM"))
        return created(s.caminhoBaseDados + QLatin1String("RTM") + bs, Create::LastLevel);
    const QString dataRoot = withSeparator(zopaRoot(s.caminhoBaseDados), bs);
    if (c == QLatin1String("EXE"))
        return plain(dataRoot);
    // Every code not matched above falls here, including TD, TB, DF, BF, BKF, BKA and BKT.
    return plain(dataRoot + QLatin1String("QUETRAL") + bs);
}

} // namespace

QString zopaRoot(const QString &path)
{
    static const QString marker = QStringLiteral("ZOPA_8");
    const qsizetype at = path.indexOf(marker, 0, Qt::CaseInsensitive);
    // The search ignores case but the marker is appended in upper case: "c:\zopa_8\dados" gives
    // "c:\ZOPA_8".
    return at < 0 ? path : path.left(at) + marker;
}

FolderResolution resolveFolderCode(const InstallationSettings &settings, const QString &code, QChar separator)
{
    // The settings are copied into r, so the defaults below apply only to this resolution.
    Resolved r{settings, separator, QChar()};
    InstallationSettings &s = r.s;
    if (s.servidorQuetral.trimmed().isEmpty())
        s.servidorQuetral = s.servidor;
    if (s.soServidor.isEmpty())
        s.soServidor = QStringLiteral("WINDOWS");
    // Without its own path, the QUETRAL database path is caminhoBaseDados cut after its ZOPA_8
    // marker.
    if (s.caminhoBaseDadosQuetral.isEmpty())
        s.caminhoBaseDadosQuetral = zopaRoot(s.caminhoBaseDados);
    if (s.diretorioServidorQuetral.trimmed().isEmpty())
        s.diretorioServidorQuetral = s.diretorioServidor;
    if (s.diretorioServidorFotos.trimmed().isEmpty())
        s.diretorioServidorFotos = s.diretorioServidor;
    // The comparison is case-sensitive: only "LINUX" in upper case gives "/", and any other value
    // gives a backslash.
    r.S = s.soServidor == QLatin1String("LINUX") ? QLatin1Char('/') : QLatin1Char('\\');

    const QString c = code.toUpper();
    // An empty Servidor selects the local chain. It is not trimmed, so a Servidor of only spaces
    // selects the server chain.
    return s.servidor.isEmpty() ? resolveLocal(r, c) : resolveServer(r, c);
}
