/*
 * Builds the fixture installation once, on first call, and returns its folder for the rest of the
 * program.
 */
#include "fb_test_support.h"

#include <memory>

namespace fbtest {

const QString &sharedInstallation()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString root;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        root = buildInstallation(dir->path());
    }
    return root;
}

}  // namespace fbtest
