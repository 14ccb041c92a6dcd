/*
 * Reads the fixed file version from a Windows executable's version resource and formats its four
 * 16-bit parts as dotted numbers. On other platforms both functions always return an empty string.
 */
#include "program_version.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>

namespace {

QString versionOf(const wchar_t *path)
{
    DWORD ignored = 0;
    // A size of 0 means the file has no version resource or cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return {};
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    // The root block "\\" yields the fixed info. A short length is rejected so the fields are
    // never read past the data.
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &length) || !info
        || length < sizeof(VS_FIXEDFILEINFO))
        return {};
    // Each 32-bit half holds two parts: the high word first, then the low word.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS))
        .arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS))
        .arg(LOWORD(info->dwFileVersionLS));
}

}  // namespace

QString fileVersionOf(const QString &executable)
{
    const std::wstring path = executable.toStdWString();
    return versionOf(path.c_str());
}

QString runningProgramVersion()
{
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    // A result that fills the whole buffer means the path was truncated, so no version is read.
    if (n == 0 || n >= std::size(path))
        return {};
    return versionOf(path);
}

#else

QString fileVersionOf(const QString &)
{
    return {};
}

QString runningProgramVersion()
{
    return {};
}

#endif
