#include "shared_ops.h"

#include "version.h"

QString VersaoPrograma()
{
    return QStringLiteral(SIOPS_VERSION_TEXT);
}
