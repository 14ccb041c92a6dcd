#include "db/data_packet.h"
#include "errors/app_error.h"

#include <cstddef>
#include <cstdint>

// The data-packet reader on any bytes: a DatasetError is the only way out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        parseDataPacket(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
                        QStringLiteral("fuzz.xml"));
    } catch (const DatasetError &) {
    }
    return 0;
}
