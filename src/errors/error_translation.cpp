/*
 * Turns an error's kind, status code and text into the message the application shows, or into
 * none. translateError dispatches on the kind: server status codes go through the tables of
 * TrataErroServidor, dataset errors through the numbered text rules of datasetError, conversion
 * and access-violation errors get fixed messages, and the rest go to otherError, which checks
 * lost-connection codes before its own text rules. In each list the rules are tried in order and
 * the first that matches decides. refusalReason reuses otherError to phrase an engine's refusal,
 * after dropping the lines that only locate the error.
 */
#include "error_translation.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// The rules count text positions from 1; these helpers keep that counting so
// each rule reads like its definition.

// Position (from 1) of `what` in `text`, searching from position `from`; 0 when absent.
int pos(const QString &what, const QString &text, int from = 1)
{
    // indexOf gives -1 when absent, so the result is 0; a from below 1 searches from the start:
    // pos("b", "abc") is 2.
    return int(text.indexOf(what, qMax(from, 1) - 1)) + 1;
}

// Characters `from` to `to` (from 1, both included), clamped to the text.
QString chars(const QString &text, int from, int to)
{
    from = qMax(from, 1);
    to = qMin(to, int(text.size()));
    // chars("abc", 2, 9) is "bc" and chars("abc", 3, 2) is empty.
    return to < from ? QString() : text.mid(from - 1, to - from + 1);
}

// Upper case of the letters a to z only.
QString asciiUpper(const QString &text)
{
    // Accented letters are left as they are, so the text keeps its length and positions found in
    // the upper copy index the original.
    QString upper = text;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return upper;
}

// Characters from `from` up to, not including, the next `stop` (or the end).
QString upTo(const QString &text, int from, const QString &stop)
{
    // upTo("a'b'c", 3, "'") finds the apostrophe at 4 and returns "b"; with no stop it runs to the
    // end.
    const int end = pos(stop, text, from);
    return chars(text, from, end == 0 ? int(text.size()) : end - 1);
}

const QString Atencao = QStringLiteral("Atenção");
const QString ErroEstrutura = QStringLiteral("ERRO DE ESTRUTURA");

const QString R1 = QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");
const QString R2 = QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!");

// Four wordings of the closing line that points to the manufacturer's site.
enum class Fallback { W1, W2, W3, W4 };

QString fallbackLine(Fallback w, const QString &site)
{
    switch (w) {
    case Fallback::W1:
        return QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"QUETRAL\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"")
            + site + QStringLiteral("\" - \"Downloads\".");
    case Fallback::W2:
        return QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site \"")
            + site + QStringLiteral("\" - \"Downloads\".");
    case Fallback::W3:
        return QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"QUETRAL\" pelo atualizador automático ou pela internet no site \"")
            + site + QStringLiteral("\" - \"Downloads\". ");
    case Fallback::W4:
        return QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"QUETRAL\" através do módulo \"atualizador automático via internet\" ou pelo site \"")
            + site + QStringLiteral("\" - \"Downloads\".");
    }
    return {};
}

// The block that sends the user to the suite's database update tools.
QString hintBlock(const QString &route, Fallback w, const SupportSettings &support)
{
    return QStringLiteral("\rAtualize a estrutura dos arquivos!!!\r") + route + QStringLiteral("\r\r")
        + fallbackLine(w, support.webSite);
}

// The translation carries a message with reconnect left false.
ErrorTranslation show(const QString &text, const QString &caption = Atencao,
                      ErrorMessageIcon icon = ErrorMessageIcon::Information)
{
    return ErrorTranslation{ErrorMessage{caption, icon, text}, false};
}

// The default-constructed translation, returned where a rule shows no message.
ErrorTranslation nothing()
{
    return {};
}

// Rule 21's message and reconnection.
ErrorTranslation lostConnection(const QString &t)
{
    // The original text follows the fixed warning, and reconnect is set for the caller.
    ErrorTranslation lost = show(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + t);
    lost.reconnect = true;
    return lost;
}

bool isLostConnection(long statusCode)
{
    return statusCode == 335544721 || statusCode == 335544726 || statusCode == 335544727;
}


// The suite's server and monitor programs keep some messages for the debugger.
bool isSiblingProgram(const QString &programFileName)
{
    // Surrounding blanks and letter case are ignored, and the whole file name must match.
    const QString name = programFileName.trimmed().toUpper();
    return name == QLatin1String("RVT_SERVIDOR.EXE") || name == QLatin1String("RVT_MONITORGM.EXE");
}

// Name of a field in "...Field 'NAME'...", from the character after the
// opening apostrophe up to the closing one or the end.
QString quotedFieldName(const QString &t, int fieldPos)
{
    // fieldPos + 7 skips "Field '": in "CLI: Field 'NOME' not found." Field is at 6, the name
    // starts at 13 and ends before the next apostrophe, giving NOME.
    return upTo(t, fieldPos + 7, QStringLiteral("'"));
}

ErrorTranslation datasetError(const QString &t, const ErrorContext &ctx)
{
    // u serves the case-insensitive tests, while hasField and the exact comparisons look at t as
    // it is.
    const QString u = asciiUpper(t);
    const bool hasField = t.contains(QLatin1String("Field"));

    // Rule 1: the table is everything before the blank and the character ahead of "Field", so the
    // text above gives table CLI and field NOME.
    if (hasField && u.contains(QLatin1String("NOT FOUND"))) {   // 1
        const int p = pos(QStringLiteral("Field"), t);
        const QString table = chars(t, 1, p - 3);
        return show(QStringLiteral("O Campo \"") + quotedFieldName(t, p) + QStringLiteral("\" não foi encontrado na tabela ")
                        + table + QStringLiteral("!! ") + hintBlock(R1, Fallback::W1, ctx.support),
                    ErroEstrutura);
    }
    if (hasField && u.contains(QLatin1String("IS NOT OF THE EXPECTED TYPE"))) {   // 2
        const int p = pos(QStringLiteral("Field"), t);
        return show(QStringLiteral("O Tipo do Campo \"") + quotedFieldName(t, p) + QStringLiteral("\" foi modificado !!  ")
                        + hintBlock(R2, Fallback::W2, ctx.support),
                    ErroEstrutura);
    }
    // Only the exact text is rule 3; longer texts containing it reach rule 18, which shows them in
    // full.
    if (t == QLatin1String("Key violation"))   // 3
        return show(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"), Atencao,
                    ErrorMessageIcon::Warning);
    if (t == QLatin1String("Master has detail records. Cannot delete or modify."))   // 4
        return show(QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente..."));
    if (t.contains(QLatin1String("a valid date")))   // 5
        return show(QStringLiteral("Data inválida, favor redigitá-la."));
    // Rule 6 takes characters 7 to two before the phrase, so "Field 'X' must have a value" names
    // 'X' with its apostrophes.
    if (const int p = pos(QStringLiteral("must have a value"), t); p > 0)   // 6
        return show(QStringLiteral("O Campo ") + chars(t, 7, p - 2) + QStringLiteral(" deve ser preenchido!!"));
    if (t.contains(QLatin1String("Record locked by another user")))   // 7
        return show(QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde."));
    if (t == QLatin1String("Record/Key deleted"))   // 8
        return show(QStringLiteral("Este registro foi excluído por outro usuário!!"));
    if (t.contains(QLatin1String("Field value required"))) {   // 9
        const int p = pos(QStringLiteral("Field:"), t);
        const int from = p + 7;
        return show(QStringLiteral("O Campo ") + chars(t, from, from + (p + 27) - 1) + QStringLiteral(" deve ser preenchido!!"));
    }
    if (t == QLatin1String("Cannot perform this operation on a closed dataset"))   // 10
        return show(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
    if (t.contains(QLatin1String("There is no default printer currently selected")))   // 11
        return show(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
    if (t.contains(QLatin1String("Table does not exist"))) {   // 12
        // p + 6 skips "File:" and the character after it; the rest of the text is the file name.
        const int p = pos(QStringLiteral("File:"), t);
        return show(QStringLiteral("O Arquivo não existe. -> ") + chars(t, p + 6, int(t.size())));
    }
    if (t.contains(QLatin1String("Dataset not in edit or insert mode"))) {   // 13
        // The suite's server and monitor programs show nothing for this text unless a debugger is
        // attached.
        if (isSiblingProgram(ctx.programFileName) && !ctx.debuggerAttached)
            return nothing();
        return show(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
    }
    if (t.contains(QLatin1String("Cannot focus a disable")))   // 14
        return show(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
    if (t.contains(QLatin1String("empty dataset")))   // 15
        return show(QStringLiteral("Operação inválida em uma tabela vazia!!"));
    if (t.contains(QLatin1String("Circular datalinks are not")))   // 16
        return show(QStringLiteral("Ocorreu um Circular Datalink!!"));
    if (t.contains(QLatin1String("is not a valid floating point")))   // 17
        return show(QStringLiteral("Número inválido favor redigitá-lo!"));
    if (t.contains(QLatin1String("Key violation")))   // 18
        return show(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + t);
    if (t.contains(QLatin1String("Invalid input value.")))   // 19
        return show(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior"));
    // For "'150' is not a valid value for field 'PercPerda'. The allowed range is 0 to 100" the
    // slices give value '150', field PercPerda, low 0 and high 100; p1 + 32 skips the phrase, a
    // blank and the apostrophe.
    if (const int p1 = pos(QStringLiteral("is not a valid value for field"), t); p1 > 0) {   // 20
        const int p2 = pos(QStringLiteral("The allowed range is"), t);
        const int p3 = pos(QStringLiteral("to"), t, p2 + 20);
        const QString value = chars(t, 1, p1 - 1).trimmed();
        // p2 - 4 stops before the apostrophe, the full stop and the blank that precede "The
        // allowed range is".
        QString field = chars(t, p1 + 32, p2 - 4).trimmed();
        const QString low = chars(t, p2 + 20, p3 - 1).trimmed();
        const QString high = chars(t, p3 + 2, int(t.size())).trimmed();
        if (field == QLatin1String("PercConsumo"))
            field = QStringLiteral("Percentual de Consumo");
        else if (field == QLatin1String("PercPerda"))
            field = QStringLiteral("Percentual da Perda");
        return show(QStringLiteral("O Valor Informado de: <") + value + QStringLiteral("%> é Inválido!!  O Valor do Campo  <")
                    + field + QStringLiteral(">  deve estar entre  <") + low + QStringLiteral(">  e  <") + high
                    + QStringLiteral("%>"));
    }
    // Rule 21 is tested on the upper copy, so any letter case of the phrase triggers the
    // reconnection.
    if (u.contains(QLatin1String("UNABLE TO COMPLETE")))   // 21
        return lostConnection(t);
    // Any other non-empty text is shown as it is; an empty one gives no message.
    if (!t.isEmpty())   // 22
        return show(t);
    return nothing();
}

ErrorTranslation otherError(long statusCode, const QString &t, const ErrorContext &ctx)
{
    // The driver raises a lost connection with its status code and the
    // server's English lines, which never say "unable to complete" for a
    // read or write failure: the code decides (mended fault 10).
    if (isLostConnection(statusCode))
        return lostConnection(t);
    const QString u = asciiUpper(t);
    // Found in the upper copy but cut from t; p + 14 skips "TABLE UNKNOWN" and one separator, and
    // the name runs to the next line feed.
    if (const int p = pos(QStringLiteral("TABLE UNKNOWN"), u); p > 0) {   // 23
        const QString table = upTo(t, p + 14, QStringLiteral("\n"));
        return show(QStringLiteral("A Tabela \"") + table + QStringLiteral("\" não foi encontrada no banco de dados !! ")
                        + hintBlock(R1, Fallback::W3, ctx.support),
                    ErroEstrutura);
    }
    if (u.contains(QLatin1String("COLUMN UNKNOWN"))) {   // 24
        // p + 8 skips "UNKNOWN" and one separator; the name runs to the next line feed, capped at
        // 19999 characters.
        const int p = pos(QStringLiteral("UNKNOWN"), u);
        const QString column = upTo(t, p + 8, QStringLiteral("\n")).left(19999);
        return show(QStringLiteral("O Campo \"") + column + QStringLiteral("\" não foi encontrado na tabela !! ")
                        + hintBlock(R1, Fallback::W4, ctx.support),
                    ErroEstrutura);
    }
    // Rule 25: messages about bounds or indexes are kept silent in the sibling programs unless a
    // debugger is attached.
    if (isSiblingProgram(ctx.programFileName) && !ctx.debuggerAttached
        && (u.contains(QLatin1String("BOUNDS")) || u.contains(QLatin1String("INDEX"))))   // 25
        return nothing();
    // Rule 26: refusalReason compares with this same prefix to tell this catch-all from a specific
    // rule.
    return show(QStringLiteral("O seguinte erro ocorreu.\rErro:") + t);   // 26
}

} // namespace

// Reads the three support keys through the given lookup, in whatever store it consults.
SupportSettings SupportSettings::read(const std::function<QString(const QString &)> &value)
{
    return SupportSettings{value(QStringLiteral("Suporte_Nome")), value(QStringLiteral("Suporte_Email")),
                           value(QStringLiteral("Site_Fabricante"))};
}

std::optional<QString> TrataErroServidor(long statusCode, const QString &serverText, const SupportSettings &support)
{
    // Codes whose message is complete without the server's text.
    static const QHash<long, QString> fixed = {
        {335544321, QStringLiteral("Expressão numérica inválida ou string truncada. Contate Suporte")},
        {335544346, QStringLiteral("Tabelas de Sistema Corrompidas")},
        {335544363, QStringLiteral("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ")},
        {335544375, QStringLiteral("O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r"
                                   "(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está "
                                   "sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE "
                                   "SERVER está ativo")},
        {335544451, QStringLiteral("A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário")},
        {335544466, QStringLiteral("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos")},
        {335544531, QStringLiteral("Voce não pode entrar com um Registro NULO.")},
        {335544665, QStringLiteral("Chave Primária já existente. Regitro não pode ser duplicado")},
        {335544676, QStringLiteral("Falta de Memória no Servidor Interbase")},
        {335544726, QStringLiteral("Erro Lendo dados da Conexão. Contate o Adminstrador da Rede")},
        {335544741, QStringLiteral("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde.")},
        {335544751, QStringLiteral("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido")},
        {335544753, QStringLiteral("Usuário Já Existente no Interbase")},
        {335544754, QStringLiteral("Erro Adicionando Usuário")},
        {335544755, QStringLiteral("Erro Modificando dados do Usuário")},
        {335544756, QStringLiteral("Erro deletando Usuário do Servidor Interbase")},
    };
    // Messages followed directly by the server's own text.
    static const QHash<long, QString> withServerText = {
        {335544324, QStringLiteral("Endereço inválido para o Banco de dados. Conexão não está Ativa")},
        {335544402, QStringLiteral("Internal ERROR. ")},
        {335544415, QStringLiteral("Internal ERROR. ")},
        {335544472, QStringLiteral("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador")},
        {335544517, QStringLiteral("Exceção encontrata no banco de dados. ")},
        {335544706, QStringLiteral("O Nome do Servidor não foi Encontrado ")},
        {335544721, QStringLiteral("O servidor de rede selecionado no SetupServer não foi encontrado ")},
        {335544722, QStringLiteral("Erro na Conexão de Rede Local ")},
    };

    // Database corruption is checked first and names the support contact and e-mail read into the
    // settings.
    if (statusCode == 335544404)
        return QStringLiteral("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate ")
            + support.contactName + QStringLiteral("\rou email ") + support.email;
    if (const auto it = fixed.constFind(statusCode); it != fixed.constEnd())
        return *it;
    // Codes not in either table give no value, which translateError turns into no message.
    if (const auto it = withServerText.constFind(statusCode); it != withServerText.constEnd())
        return *it + serverText;
    return std::nullopt;
}

ErrorTranslation translateError(ErrorKind kind, long statusCode, const QString &text, const ErrorContext &context)
{
    switch (kind) {
    case ErrorKind::ServerStatus:
        if (const auto message = TrataErroServidor(statusCode, text, context.support))
            return show(*message);
        return nothing();
    case ErrorKind::Dataset:
        return datasetError(text, context);
    case ErrorKind::Conversion:
        return show(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro Ocorreu:")
                    + text);
    case ErrorKind::AccessViolation:
        // Access violations show their message only while a debugger is attached.
        if (!context.debuggerAttached)
            return nothing();
        return show(QStringLiteral("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o módulo que você está operando\r e contate seu representante...\r\r")
                    + text);
    case ErrorKind::Other:
        return otherError(statusCode, text, context);
    }
    return nothing();
}

namespace {

constexpr long UserException = 335544517;   // isc_except

// The engine's lines that say where in a trigger, procedure or block an
// error was raised; they mean nothing to the user.
bool isPositionLine(const QString &line)
{
    // Matches lines that start with "At trigger", "At procedure" and the like, or that contain
    // "line: N, col: N" anywhere.
    static const QRegularExpression position(
        QStringLiteral("^At (trigger|procedure|function|block|package)\\b|line: \\d+, col: \\d+"));
    return position.match(line.trimmed()).hasMatch();
}

QStringList withoutPositionLines(const QString &text)
{
    QStringList kept;
    // Blank lines are dropped and the kept lines are trimmed.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !isPositionLine(line))
            kept << line.trimmed();
    return kept;
}

} // namespace

// Gives the user-facing reason for an engine refusal: the position lines go first, then user
// exceptions keep only their message and other errors take otherError's specific wording when
// there is one.
QString refusalReason(long statusCode, const QString &text, const ErrorContext &context)
{
    QStringList lines = withoutPositionLines(text);
    if (statusCode == UserException) {
        // "exception 1", then the exception's name, then its message.
        static const QRegularExpression header(QStringLiteral("^exception \\d+$"));
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
        if (!lines.isEmpty() && header.match(lines.first()).hasMatch())
            lines.removeFirst();
        // The name line goes only if a line follows it, so ["exception 1", "E_SALDO", "Saldo
        // insuficiente"] gives "Saldo insuficiente" while a lone one-word message is kept.
        if (lines.size() > 1 && name.match(lines.first()).hasMatch())
            lines.removeFirst();
        return lines.join(QLatin1Char(' '));
    }
    // The driver's errors are of the handler's kind 5.
    const QString stripped = lines.join(QLatin1Char('\n'));
    // A lost-connection code gives the connection message; rule 26's generic text is discarded,
    // and a rule that gives no message also leaves the stripped text.
    const ErrorTranslation translated = otherError(statusCode, stripped, context);
    const QString unknown = QStringLiteral("O seguinte erro ocorreu.\rErro:") + stripped;
    if (translated.message && translated.message->text != unknown)
        return translated.message->text;
    return stripped;
}
