#pragma once

#include <QString>

#include <stdexcept>

// The errors the program raises, classified the way the application-wide
// handler translates them (see error_translation.h).
enum class ErrorKind {
    ServerStatus = 1,   // server error that carries a status code
    Dataset = 2,        // in-memory tables, fields, data-packet files, catalogues
    Conversion = 3,     // text that is not a number or a date
    AccessViolation = 4,
    Other = 5,          // everything else, the database driver's errors included
};

class AppError : public std::runtime_error {
public:
    AppError(ErrorKind kind, const QString &text, long statusCode = 0)
        : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text), m_statusCode(statusCode) {}

    ErrorKind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    long statusCode() const { return m_statusCode; }

private:
    ErrorKind m_kind;
    QString m_text;
    long m_statusCode;
};

// In-memory table, field and data-packet errors (English texts, as the
// translation expects them).
class DatasetError : public AppError {
public:
    explicit DatasetError(const QString &text) : AppError(ErrorKind::Dataset, text) {}
};

// A text that does not convert to a number or a date.
class ConversionError : public AppError {
public:
    explicit ConversionError(const QString &text) : AppError(ErrorKind::Conversion, text) {}
};

// An error of the database driver: the server's message lines joined by line
// feeds, and the first status code of the status vector.
class DatabaseError : public AppError {
public:
    DatabaseError(const QString &text, long statusCode) : AppError(ErrorKind::Other, text, statusCode) {}
};

// Anything else the program itself raises with a Portuguese text (for example
// "Não é possível criar o diretório: ...").
class GeneralError : public AppError {
public:
    explicit GeneralError(const QString &text) : AppError(ErrorKind::Other, text) {}
};

// Stops an operation with no message at all (the following exercise's
// database does not exist). Never shown to the user.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};
