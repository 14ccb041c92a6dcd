/*
 * Formats and parses date-times through one shared day-first pattern, so both directions agree.
 */
#include "date_time_text.h"

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

} // namespace

QString dateTimeText(const QDateTime &when) { return when.toString(kFormat); }

QDateTime dateTimeFromText(const QString &text) { return QDateTime::fromString(text, kFormat); }
