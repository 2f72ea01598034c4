#include "platform/ui/native_message_box.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform {

namespace {

    std::wstring wide(const std::string& text) { return win32::WideFromUtf8(text).value_or(L"?"); }

    // The warning and information boxes name their buttons "はい(&Y)" and
    // "いいえ(&N)" whatever the system's language: the buttons are renamed
    // when the box is about to show. The hook lives on this thread only and
    // only while the box is open.
    HHOOK renameHook = nullptr;
    bool renameOkButton = false;

    LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE) {
            HWND box = reinterpret_cast<HWND>(wParam);
            ::SetDlgItemTextW(box, IDYES, L"はい(&Y)");
            ::SetDlgItemTextW(box, IDNO, L"いいえ(&N)");
            if (renameOkButton)
                ::SetDlgItemTextW(box, IDOK, L"はい(&Y)");
        }
        return ::CallNextHookEx(renameHook, code, wParam, lParam);
    }

    UINT styleOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::Warning:
            return MB_ICONEXCLAMATION | MB_YESNO | MB_DEFBUTTON1;
        case MessageKind::Information:
            return MB_ICONINFORMATION | MB_OK;
        case MessageKind::Plain:
            return MB_OK;
        case MessageKind::Error:
            return MB_ICONSTOP | MB_OK;
        }
        return MB_OK;
    }

    std::string captionOf(const MessageRequest& request)
    {
        switch (request.kind) {
        case MessageKind::Warning:
            return "警告";
        case MessageKind::Information:
            return "情報";
        default:
            return request.caption;
        }
    }

} // namespace

MessageAnswer ShowNativeMessage(const MessageRequest& request)
{
    bool renamed = request.kind == MessageKind::Warning || request.kind == MessageKind::Information;
    if (renamed) {
        renameOkButton = request.kind == MessageKind::Information;
        renameHook = ::SetWindowsHookExW(WH_CBT, renameButtons, nullptr, ::GetCurrentThreadId());
    }
    // No owner window: the box is centred on the screen and holds up the
    // whole task until it is closed.
    int answer = ::MessageBoxW(nullptr, wide(request.text).c_str(), wide(captionOf(request)).c_str(),
        styleOf(request.kind) | MB_TASKMODAL | MB_SETFOREGROUND);
    if (renameHook) {
        ::UnhookWindowsHookEx(renameHook);
        renameHook = nullptr;
    }
    switch (answer) {
    case IDYES:
        return MessageAnswer::Yes;
    case IDNO:
        return MessageAnswer::No;
    case IDOK:
        return request.kind == MessageKind::Information ? MessageAnswer::Yes : MessageAnswer::Ok;
    default:
        return MessageAnswer::None;
    }
}

} // namespace platform
