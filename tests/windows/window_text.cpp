// window_text.exe: reads a Windows program's window the way a user sees it,
// for scripts/windows-test under Wine (the installer's pages, the start-up
// failure message). Built there with MinGW; never installed.
//
//   window_text TITLE           prints the title and the text of every control
//                               of the visible top-level window whose title
//                               contains TITLE, one per line (UTF-8); 1 if none
//   window_text TITLE BUTTON    clicks the button whose text, without "&", is
//                               BUTTON; 1 if there is no such window or button

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring textOf(HWND window)
{
    wchar_t buffer[4096];
    const LRESULT n = SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, n > 0 ? size_t(n) : 0);
}

void printUtf8(const std::wstring &text)
{
    std::wstring line;
    for (wchar_t c : text)
        if (c != L'\r')
            line += c;
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), int(line.size()), bytes.data(), size, nullptr, nullptr);
    std::printf("%s\n", bytes.c_str());
}

struct Search {
    std::wstring wanted;
    HWND found = nullptr;
};

BOOL CALLBACK topLevel(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (IsWindowVisible(window) && textOf(window).find(search->wanted) != std::wstring::npos) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK printControl(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        const std::wstring text = textOf(window);
        if (!text.empty())
            printUtf8(text);
    }
    return TRUE;
}

BOOL CALLBACK clickButton(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    wchar_t className[64];
    GetClassNameW(window, className, 64);
    std::wstring text;
    for (wchar_t c : textOf(window))
        if (c != L'&')
            text += c;
    if (IsWindowVisible(window) && IsWindowEnabled(window) && lstrcmpiW(className, L"Button") == 0
        && text == search->wanted) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "uso: window_text TITULO [BOTAO]\n");
        return 2;
    }
    Search window{argv[1]};
    EnumWindows(topLevel, reinterpret_cast<LPARAM>(&window));
    if (!window.found)
        return 1;
    if (argc == 2) {
        printUtf8(textOf(window.found));
        EnumChildWindows(window.found, printControl, 0);
        return 0;
    }
    Search button{argv[2]};
    EnumChildWindows(window.found, clickButton, reinterpret_cast<LPARAM>(&button));
    if (!button.found)
        return 1;
    PostMessageW(button.found, BM_CLICK, 0, 0);
    return 0;
}
