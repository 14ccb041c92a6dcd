#include "fuzz_input.h"

#include "errors/app_error.h"
#include "relationship/catalogue.h"

// The catalogue loader on any file, then the operations the editor and the
// lookup list run on a loaded catalogue.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        SiopsCatalogue catalogue = SiopsCatalogue::load(fuzzFile(data, size, "catalogo.xml"));
        catalogue.orderByCodigo();
        catalogue.setPrefixFilter(QStringLiteral("1"));
        catalogue.setDescriptionFilter(QStringLiteral("a"));
        const MemTable &t = catalogue.table();
        for (int r = 0; r < t.rowCount(); ++r) {
            SiopsCatalogue::isTitleLine(t, r);
            SiopsCatalogue::isGroupingLine(t, r);
        }
    } catch (const DatasetError &) {
    }
    return 0;
}
