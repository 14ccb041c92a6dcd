/*
 * Drives translateError through one table of cases and checks the message it returns or withholds,
 * and the reconnect flag it sets. Each Case carries an error kind, a server status, the raw text,
 * the expected message (or none), the expected reconnect flag, and the program name and debugger
 * flag that go into the ErrorContext. The server, dataset and other builders fill in the kind and
 * status. with() replaces the program and debugger on a copy for the rows that depend on them.
 * Separate tests check the order in which SupportSettings::read asks for its keys, and check that
 * refusalReason keeps a database refusal's own words without its position lines.
 */
#include "errors/error_translation.h"

#include <QStringList>

#include "app/qt_print.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every ErrorContext in this file gets these settings. The status 404 row expects exactly this
// contact name and email inside its message text.
const SupportSettings Support{QStringLiteral("Central de Suporte"), QStringLiteral("suporte@exemplo.com.br"),
                              QStringLiteral("www.exemplo.com.br")};
// Default program name of every Case. Under this name rules 13 and 25 still show their messages,
// so only the with() rows that name another program test the quiet path.
const QString Own = QStringLiteral("siops-zopa");
// Sibling program name in capitals. Other rows use " rvt_monitorgm.exe " with blanks and lower
// case, or "RVT_MONITORGM.EXE", so the expectations require the name to match regardless of case
// and surrounding blanks.
const QString Sibling = QStringLiteral("RVT_SERVIDOR.EXE");

// Carriage-return separated hint that follows the structure messages of rules 1, 23 and 24. The
// expected text is the rule's sentence, then this hint, then one of W1, W3 or W4.
const QString HintR1 = QStringLiteral(
    "\rAtualize a estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\r");
// Second hint, used only after the field-type-changed sentence of rule 2, where W2 follows it.
const QString HintR2 = QStringLiteral(
    "\rAtualize a estrutura dos arquivos!!!\rEntre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da Estrutura\"!!!\r\r");
// W1 to W4 are the closing sentences. W1 goes with rule 1, W2 with rule 2, W3 with rule 23 (table
// unknown) and W4 with rule 24 (column unknown). Note that W3 keeps a trailing blank.
const QString W1 = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"QUETRAL\" pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"www.exemplo.com.br\" - \"Downloads\".");
const QString W2 = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela internet no site \"www.exemplo.com.br\" - \"Downloads\".");
const QString W3 = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"QUETRAL\" pelo atualizador automático ou pela internet no site \"www.exemplo.com.br\" - \"Downloads\". ");
const QString W4 = QStringLiteral(
    "Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"QUETRAL\" através do módulo \"atualizador automático via internet\" ou pelo site \"www.exemplo.com.br\" - \"Downloads\".");

// Atencao is the default caption of msg(). Estrutura is passed explicitly only for the structure
// errors of rules 1, 2, 23 and 24.
const QString Atencao = QStringLiteral("Atenção");
const QString Estrutura = QStringLiteral("ERRO DE ESTRUTURA");
// Information is the default icon. Only rule 3, the exact "Key violation" text, expects Warn.
constexpr auto Info = ErrorMessageIcon::Information;
constexpr auto Warn = ErrorMessageIcon::Warning;

// One table row. The defaults (no reconnect, program Own, no debugger) let most rows be written
// with just name, kind, status, text and expected message.
struct Case {
    const char *name;
    ErrorKind kind;
    // Nonzero only in ServerStatus rows and in the Other rows at the end, where the driver's code
    // alone selects rule 21 or 26. The dataset and other builders always pass 0.
    long status;
    QString text;
    std::optional<ErrorMessage> expected;   // empty: nothing shown
    // True only in the rule 21 rows, the lost-connection texts and the driver connection codes.
    bool reconnect = false;
    QString program = Own;
    // Goes into the context. It turns on the access-violation message, and the messages of rules
    // 13 and 25 for sibling programs.
    bool debugger = false;
};

// The parameters take text first so that the common case needs only msg("..."). ErrorMessage
// itself is built in caption, icon, text order.
ErrorMessage msg(const QString &text, const QString &caption = Atencao, ErrorMessageIcon icon = Info)
{
    return ErrorMessage{caption, icon, text};
}

// A ServerStatus row with the default program and no debugger. Its text is what the translation
// may append, e.g. status 324 with "conexão perdida" ends "...Ativaconexão perdida" with no
// separator.
Case server(const char *name, long status, const QString &text, std::optional<ErrorMessage> expected)
{
    return Case{name, ErrorKind::ServerStatus, status, text, std::move(expected)};
}

// Dataset rows never carry a status, so the rule is chosen by the text alone.
Case dataset(const char *name, const QString &text, std::optional<ErrorMessage> expected)
{
    return Case{name, ErrorKind::Dataset, 0, text, std::move(expected)};
}

// Other rows built here carry status 0. Rows with a driver code are written out as Case literals
// instead.
Case other(const char *name, const QString &text, std::optional<ErrorMessage> expected)
{
    return Case{name, ErrorKind::Other, 0, text, std::move(expected)};
}

// Takes the Case by value and returns the altered copy, so one builder call and one with() call
// make a single row.
Case with(Case c, const QString &program, bool debugger)
{
    c.program = program;
    c.debugger = debugger;
    return c;
}

// Builds the rows fresh on each call, grouped by kind. The number at the start of each name is the
// rule the row expects to fire.
std::vector<Case> cases()
{
    // Shared by the rule 21 dataset row and the driver rows. Each expects "FALHA DE CONEXÃO. TENTE
    // NOVAMENTE!!" followed by this text unchanged.
    const QString lost = QStringLiteral("Unable to complete network request to host \"srv\".");
    std::vector<Case> all = {
        // Kind 1: the server status table.
        server("status 321", 335544321, "x", msg("Expressão numérica inválida ou string truncada. Contate Suporte")),
        server("status 324 appends the server text", 335544324, "conexão perdida",
               msg("Endereço inválido para o Banco de dados. Conexão não está Ativaconexão perdida")),
        server("status 346", 335544346, "x", msg("Tabelas de Sistema Corrompidas")),
        server("status 363 ends with a blank", 335544363, "x",
               msg("Operação inválida. Transação inválida ou Nula. Reinicie o Computador ")),
        server("status 375", 335544375, "x",
               msg("O Serviço do Interbase está desligado.\rCausas prováveis:\r(*) O Interbase Server não foi instalado\r(*) O Interbase Server foi desinstalado do Servidor\r(*) O Serviço do Interbase Server não está sendo ativado na inicalização do Windows\rdigite CTRL+ALT+DEL Verifique se o serviço INTERBASE SERVER está ativo")),
        server("status 402", 335544402, "bug check", msg("Internal ERROR. bug check")),
        server("status 415", 335544415, "bad page", msg("Internal ERROR. bad page")),
        server("status 404 names the support contact", 335544404, "x",
               msg("Foi detecado corrupção no Banco de Dados.\r Anote o módulo que está operando e contate Central de Suporte\rou email suporte@exemplo.com.br")),
        server("status 451", 335544451, "x",
               msg("A atualização atual conflita com outro processo na rede\rO Registro pode estar sendo atualizado por outro Usuário")),
        server("status 466", 335544466, "x",
               msg("Este registro não pode ser excluído porque\rExistem outros que dependem dele e que não foram excluídos")),
        server("status 472", 335544472, " (login)",
               msg("Você não tem Acesso ao Banco de Dados. Erro de Acesso, contate o Administrador (login)")),
        server("status 517", 335544517, "E_SALDO", msg("Exceção encontrata no banco de dados. E_SALDO")),
        server("status 531", 335544531, "x", msg("Voce não pode entrar com um Registro NULO.")),
        server("status 665", 335544665, "x", msg("Chave Primária já existente. Regitro não pode ser duplicado")),
        server("status 676", 335544676, "x", msg("Falta de Memória no Servidor Interbase")),
        server("status 706", 335544706, "srv", msg("O Nome do Servidor não foi Encontrado srv")),
        server("status 721", 335544721, "srv", msg("O servidor de rede selecionado no SetupServer não foi encontrado srv")),
        server("status 722", 335544722, "srv", msg("Erro na Conexão de Rede Local srv")),
        server("status 726", 335544726, "x", msg("Erro Lendo dados da Conexão. Contate o Adminstrador da Rede")),
        server("status 741", 335544741, "x",
               msg("Base de Dados está fora do ar. Favor entrar\rem contato com o responsável pela rede na \rlocalidade selecionada ou tente mais tarde.")),
        server("status 751", 335544751, "x", msg("O Protocolo de Rede informado na Conexão com o servidor Interbase é Inválido")),
        server("status 753", 335544753, "x", msg("Usuário Já Existente no Interbase")),
        server("status 754", 335544754, "x", msg("Erro Adicionando Usuário")),
        server("status 755", 335544755, "x", msg("Erro Modificando dados do Usuário")),
        server("status 756", 335544756, "x", msg("Erro deletando Usuário do Servidor Interbase")),
        server("status between two listed ones shows nothing", 335544400, "x", std::nullopt),
        server("status zero shows nothing", 0, "x", std::nullopt),

        // Kind 2: dataset errors.
        dataset("1 field not found with a component prefix", "cdsCliente: Field 'CLNT1' not found",
                msg("O Campo \"CLNT1\" não foi encontrado na tabela cdsCliente!! " + HintR1 + W1, Estrutura)),
        dataset("1 field not found without a prefix leaves the table empty", "Field 'CLNT1' not found",
                msg("O Campo \"CLNT1\" não foi encontrado na tabela !! " + HintR1 + W1, Estrutura)),
        dataset("1 not found in any case, name without closing apostrophe", "qrX: Field 'MEXER Not Found",
                msg("O Campo \"MEXER Not Found\" não foi encontrado na tabela qrX!! " + HintR1 + W1, Estrutura)),
        dataset("1 needs Field in exactly that case", "field 'CLNT1' not found",
                msg("field 'CLNT1' not found")),
        dataset("2 field type changed", "cdsDespesa: Field 'VALOR' is not of the expected type",
                msg("O Tipo do Campo \"VALOR\" foi modificado !!  " + HintR2 + W2, Estrutura)),
        dataset("3 exact key violation has the warning icon", "Key violation",
                msg("Não foi possível inserir este Registro. Violação de Chave!!", Atencao, Warn)),
        dataset("4 master with details", "Master has detail records. Cannot delete or modify.",
                msg("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente novamente...")),
        dataset("5 invalid date", "'31/02/2017' is not a valid date", msg("Data inválida, favor redigitá-la.")),
        dataset("6 must have a value keeps the apostrophes", "Field 'CODIGO' must have a value",
                msg("O Campo 'CODIGO' deve ser preenchido!!")),
        dataset("7 record locked", "Record locked by another user. Table: CADCLI",
                msg("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde.")),
        dataset("8 record deleted", "Record/Key deleted", msg("Este registro foi excluído por outro usuário!!")),
        dataset("9 value required after Field:", "Field value required. Field: CONTA_SIOPS",
                msg("O Campo CONTA_SIOPS deve ser preenchido!!")),
        dataset("9 value required without Field: takes characters 7 to 33", "Field value required for this column entry",
                msg("O Campo value required for this col deve ser preenchido!!")),
        dataset("10 closed dataset", "Cannot perform this operation on a closed dataset",
                msg("Um Arquivo utilizado por esta janela não está Aberto!!")),
        dataset("11 no printer", "There is no default printer currently selected",
                msg("ATENÇÃO! Não existe impressora instala ou definida como padrão.")),
        dataset("12 missing table file", "Table does not exist. File: C:\\DADOS\\SIOPS.DB",
                msg("O Arquivo não existe. -> C:\\DADOS\\SIOPS.DB")),
        dataset("12 missing table without File: from the sixth character", "Table does not exist",
                msg("O Arquivo não existe. ->  does not exist")),
        dataset("13 not in edit mode under the own name", "cdsX: Dataset not in edit or insert mode",
                msg("O Arquivo não está em modo edição ou inserção!!")),
        with(dataset("13 sibling program without debugger is quiet", "Dataset not in edit or insert mode", std::nullopt),
             QStringLiteral(" rvt_monitorgm.exe "), false),
        with(dataset("13 sibling program with debugger shows", "Dataset not in edit or insert mode",
                     msg("O Arquivo não está em modo edição ou inserção!!")),
             Sibling, true),
        dataset("14 focus", "Cannot focus a disabled or invisible window",
                msg("Não é possível focar uma janela invisível ou inexistente!!")),
        dataset("15 empty dataset", "Cannot perform this operation on an empty dataset",
                msg("Operação inválida em uma tabela vazia!!")),
        dataset("16 circular datalinks", "Circular datalinks are not allowed", msg("Ocorreu um Circular Datalink!!")),
        dataset("17 floating point", "'1,2,3' is not a valid floating point value", msg("Número inválido favor redigitá-lo!")),
        dataset("18 key violation among other words", "cdsRec: Key violation",
                msg("Violação de chave primária! Código já existe! Verifique! \rcdsRec: Key violation")),
        dataset("19 invalid input", "Invalid input value.  Use escape key to abandon changes",
                msg("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior")),
        dataset("20 range of PercConsumo",
                "150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100",
                msg("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  <100%>")),
        dataset("20 padded bounds of PercPerda come out trimmed",
                " 150  is not a valid value for field 'PercPerda'. The allowed range is   0,5   to   99,5  ",
                msg("O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar entre  <0,5>  e  <99,5%>")),
        dataset("20 other field names stay", "7 is not a valid value for field 'QTD'. The allowed range is 1 to 5",
                msg("O Valor Informado de: <7%> é Inválido!!  O Valor do Campo  <QTD>  deve estar entre  <1>  e  <5%>")),
        Case{"21 lost connection reconnects", ErrorKind::Dataset, 0, lost,
             msg("FALHA DE CONEXÃO. TENTE NOVAMENTE!!" + lost), true},
        Case{"21 lost connection in capitals", ErrorKind::Dataset, 0, "UNABLE TO COMPLETE REQUEST",
             msg("FALHA DE CONEXÃO. TENTE NOVAMENTE!!UNABLE TO COMPLETE REQUEST"), true},
        dataset("22 any other text shown unchanged", "Catálogo inválido: SIOPS_RECEITA_2017.XML",
                msg("Catálogo inválido: SIOPS_RECEITA_2017.XML")),
        dataset("22 empty text shows nothing", "", std::nullopt),

        // Kind 3 and 4.
        Case{"3 conversion", ErrorKind::Conversion, 0, "'abc' is not a valid integer value",
             msg("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro Ocorreu:'abc' is not a valid integer value")},
        Case{"4 access violation without debugger is dropped", ErrorKind::AccessViolation, 0, "at 0x0", std::nullopt},
        with(Case{"4 access violation with debugger", ErrorKind::AccessViolation, 0, "at 0x0",
                  msg("Erro de violação de compartilhamento de Memória.\rErro interno da aplicação.Anote o módulo que você está operando\r e contate seu representante...\r\rat 0x0")},
             Own, true),

        // Kind 5.
        other("23 table unknown up to the line feed",
              "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nCADCLI2\nAt line 1, column 15",
              msg("A Tabela \"CADCLI2\" não foi encontrada no banco de dados !! " + HintR1 + W3, Estrutura)),
        other("23 table unknown without a line feed takes the rest", "table unknown RECDIS",
              msg("A Tabela \"RECDIS\" não foi encontrada no banco de dados !! " + HintR1 + W3, Estrutura)),
        other("24 column unknown",
              "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nCONTA_SIOPS_2016\nAt line 1, column 8",
              msg("O Campo \"CONTA_SIOPS_2016\" não foi encontrado na tabela !! " + HintR1 + W4, Estrutura)),
        with(other("25 sibling program without debugger drops bounds errors", "List index out of bounds (5)",
                   std::nullopt),
             Sibling, false),
        with(other("25 sibling program with debugger shows rule 26", "List index out of bounds (5)",
                   msg("O seguinte erro ocorreu.\rErro:List index out of bounds (5)")),
             QStringLiteral("RVT_MONITORGM.EXE"), true),
        other("25 does not apply under the own name", "List INDEX out of bounds (5)",
              msg("O seguinte erro ocorreu.\rErro:List INDEX out of bounds (5)")),
        other("26 anything else", "Não é possível criar o diretório: /x/",
              msg("O seguinte erro ocorreu.\rErro:Não é possível criar o diretório: /x/")),
        other("26 empty text still shows", "", msg("O seguinte erro ocorreu.\rErro:")),
        // Mended fault 10: the driver's lost connection takes rule 21 by its code.
        Case{"21 driver: network error", ErrorKind::Other, 335544721, lost,
             msg("FALHA DE CONEXÃO. TENTE NOVAMENTE!!" + lost), true},
        Case{"21 driver: error reading from the connection", ErrorKind::Other, 335544726,
             "Error reading data from the connection.", msg("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Error reading data from the connection."), true},
        Case{"21 driver: error writing to the connection", ErrorKind::Other, 335544727,
             "Error writing data to the connection.", msg("FALHA DE CONEXÃO. TENTE NOVAMENTE!!Error writing data to the connection."), true},
        Case{"26 other driver codes do not reconnect", ErrorKind::Other, 335544569, "Dynamic SQL Error",
             msg("O seguinte erro ocorreu.\rErro:Dynamic SQL Error")},
    };
    return all;
}

// All rows run inside one test, so a failure shows the row's name rather than a separate test
// name.
TEST(ErrorTranslation, EveryRule)
{
    for (const Case &c : cases()) {
        // Puts the row's name on every failure reported inside this iteration.
        SCOPED_TRACE(c.name);
        // Each row gets its own context from its program and debugger flag, with the shared
        // Support settings.
        const ErrorContext context{c.program, c.debugger, Support};
        const ErrorTranslation result = translateError(c.kind, c.status, c.text, context);
        // Presence must agree first. The fields are compared only when both are present, so a
        // mismatch is reported once and an empty optional is never dereferenced.
        EXPECT_EQ(c.expected.has_value(), result.message.has_value());
        if (c.expected && result.message) {
            EXPECT_EQ(c.expected->caption, result.message->caption);
            EXPECT_EQ(c.expected->icon, result.message->icon);
            EXPECT_EQ(c.expected->text, result.message->text);
        }
        // Checked even when no message is expected, so a quiet row that still asks for a reconnect
        // also fails.
        EXPECT_EQ(c.reconnect, result.reconnect);
    }
}

TEST(ErrorTranslation, SupportSettingsReadTheirKeys)
{
    QStringList asked;
    // The reader records each key it is asked for and answers only "Site_Fabricante". Every other
    // key gets a null QString.
    const SupportSettings read = SupportSettings::read([&asked](const QString &key) {
        asked << key;
        return key == QLatin1String("Site_Fabricante") ? QStringLiteral("www.exemplo.com.br") : QString();
    });
    // The three keys must be asked for exactly once each, in this order: name, email, site.
    EXPECT_EQ(QStringList({"Suporte_Nome", "Suporte_Email", "Site_Fabricante"}), asked);
    // The reader gave QString() for "Suporte_Nome", so the read name is empty rather than a
    // default.
    EXPECT_EQ(QString(), read.contactName);
    EXPECT_EQ(QStringLiteral("www.exemplo.com.br"), read.webSite);
}

} // namespace

// A database's refusal inside a message of the program's own: a trigger's
// exception in its own words, known texts in the handler's Portuguese, the
// rest as the engine wrote it; never the engine's position lines.
TEST(ErrorTranslation, RefusalReasons)
{
    // A program name other than Own, with no debugger. None of these rows depends on the
    // program-specific rules.
    const ErrorContext context{QStringLiteral("SIOPS_ZOPA8_2017.EXE"), false, Support};
    // Local row type that shadows the table Case above. A null expected value means the reason is
    // checked by its prefix instead of by equality.
    struct Case {
        long status;
        const char *text;
        const char *expected;
    };
    // For status 335544517 the reason is the exception's message lines joined by blanks, e.g.
    // "base fora do ar" and "tente mais tarde" become one line. Without message lines the reason
    // is the exception name. Column unknown becomes the structure message, and the
    // check-constraint text keeps only its first line.
    const Case cases[] = {
        {335544517, "exception 1\nCONTA_BLOQUEADA\nConta bloqueada pela contabilidade\nAt trigger 'RECDIS_BLOQUEIA' line: 3, col: 3",
         "Conta bloqueada pela contabilidade"},
        // A message of several lines stays whole; a procedure's position goes too.
        {335544517, "exception 7\nFORA_DO_AR\nbase fora do ar\ntente mais tarde\nAt procedure 'P' line: 1, col: 9\nAt trigger 'T' line: 2, col: 5",
         "base fora do ar tente mais tarde"},
        // An exception with no text of its own is named.
        {335544517, "exception 2\nFORA_DO_AR", "FORA_DO_AR"},
        {335544569, "Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nCONTA_SIOPS_2016\nAt line 1, column 27",
         nullptr},   // the handler's structure message, checked below
        {335544558, "Operation violates CHECK constraint CK_CODIGO on view or table RECDIS\nAt trigger 'CHECK_1'",
         "Operation violates CHECK constraint CK_CODIGO on view or table RECDIS"},
    };
    // Every reason, whatever its kind, must lose both the "At trigger" line and any "line: "
    // position before it is compared.
    for (const Case &c : cases) {
        // The rows hold UTF-8 char pointers, so the text is converted here and again for the
        // expected value.
        const QString reason = refusalReason(c.status, QString::fromUtf8(c.text), context);
        EXPECT_FALSE(reason.contains(QStringLiteral("At trigger"))) << c.text;
        EXPECT_FALSE(reason.contains(QStringLiteral("line: "))) << c.text;
        // A null expected value selects the prefix check, which leaves out the hint and closing
        // sentence that follow the column name.
        if (c.expected)
            EXPECT_EQ(QString::fromUtf8(c.expected), reason) << c.text;
        else
            EXPECT_TRUE(reason.startsWith(QStringLiteral("O Campo \"CONTA_SIOPS_2016\" não foi encontrado na tabela !! ")))
                << reason.toStdString();
    }
}
