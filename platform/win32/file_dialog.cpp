#include "platform/ui/file_dialog.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <commdlg.h>

#include <cwchar>
#include <vector>

namespace {

using namespace platform;

OpenFileResponder& responder()
{
    // The seam for tests; empty in the program.
    static OpenFileResponder current;
    return current;
}

std::wstring wide(const std::string& text) { return win32::WideFromUtf8(text).value_or(L""); }

// "desc|pattern|desc|pattern" becomes the pairs of zero-ended parts that the
// call takes, with one more zero at the end.
std::wstring filterParts(const std::string& filter)
{
    std::wstring parts = wide(filter);
    for (wchar_t& c : parts)
        if (c == L'|')
            c = L'\0';
    parts.push_back(L'\0');
    parts.push_back(L'\0');
    return parts;
}

// Centres the picker on the screen, frame included, when it first becomes
// active: a hook on this thread while the picker is open, so that the
// picker stays the system's current one (a hook procedure of the picker's
// own would make it the old style).
HHOOK centreHook = nullptr;

LRESULT CALLBACK centreOnScreen(int code, WPARAM wParam, LPARAM lParam)
{
    HWND dialog = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    if (code == HCBT_ACTIVATE && ::GetClassNameW(dialog, className, 16) && std::wcscmp(className, L"#32770") == 0) {
        RECT frame;
        ::GetWindowRect(dialog, &frame);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        ::SetWindowPos(dialog, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
            (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Once is enough; later activations are the user's own doing.
        ::UnhookWindowsHookEx(centreHook);
        centreHook = nullptr;
        return 0;
    }
    return ::CallNextHookEx(centreHook, code, wParam, lParam);
}

} // namespace

namespace platform {

std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request)
{
    if (responder())
        return responder()(request);

    // Room for a long path; the preset name is the current path.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring preset = wide(request.fileName);
    preset.copy(file.data(), std::min(preset.size(), file.size() - 1));
    const std::wstring filter = filterParts(request.filter);
    const std::wstring title = wide(request.title);
    const std::wstring folder = wide(request.initialDir);

    OPENFILENAMEW dialog {};
    dialog.lStructSize = sizeof(dialog);
    // Modal to the window the user works in.
    dialog.hwndOwner = ::GetActiveWindow();
    dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // No option checks that the file exists or keeps the current folder: a
    // typed name is taken as it is.
    dialog.Flags = OFN_EXPLORER;
    centreHook = ::SetWindowsHookExW(WH_CBT, centreOnScreen, nullptr, ::GetCurrentThreadId());
    const BOOL chosen = ::GetOpenFileNameW(&dialog);
    if (centreHook) {
        ::UnhookWindowsHookEx(centreHook);
        centreHook = nullptr;
    }
    if (!chosen)
        return std::nullopt;
    return win32::Utf8FromWide(file.data());
}

void SetOpenFileResponder(OpenFileResponder newResponder) { responder() = std::move(newResponder); }

} // namespace platform
