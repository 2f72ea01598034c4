#include "platform/ui/native_message_box.h"

#include "platform/ui/cursor.h"
#include "platform/win32/message_keys.h"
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

    // Keys that the box answers otherwise than the system's box, seen in the
    // box's own message loop before its dialog handling (ButtonForKey).
    HHOOK keyHook = nullptr;
    MessageKind keyKind = MessageKind::Plain;

    LRESULT CALLBACK answerKeys(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (code == MSGF_DIALOGBOX && message->message == WM_KEYDOWN) {
            if (std::optional<int> button = win32::ButtonForKey(keyKind, unsigned(message->wParam))) {
                HWND box = ::GetAncestor(message->hwnd, GA_ROOT);
                ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(*button, BN_CLICKED),
                    reinterpret_cast<LPARAM>(::GetDlgItem(box, *button)));
                return TRUE; // handled: the box never sees the key
            }
        }
        return ::CallNextHookEx(keyHook, code, wParam, lParam);
    }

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
    keyKind = request.kind;
    keyHook = ::SetWindowsHookExW(WH_MSGFILTER, answerKeys, nullptr, ::GetCurrentThreadId());
    // The saver hides the cursor; the box must be answerable with the pointer.
    const ScopedCursorShown cursorShown;
    // No owner window: the box is centred on the screen and holds up the
    // whole task until it is closed.
    int answer = ::MessageBoxW(nullptr, wide(request.text).c_str(), wide(captionOf(request)).c_str(),
        styleOf(request.kind) | MB_TASKMODAL | MB_SETFOREGROUND);
    if (keyHook) {
        ::UnhookWindowsHookEx(keyHook);
        keyHook = nullptr;
    }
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
