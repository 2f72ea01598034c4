#include "platform/ui/native_message_box.h"

#include "platform/win32/message_keys.h"
#include "platform/win32/native_window.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace platform {

namespace {

    std::wstring wide(const std::string& text) { return win32::WideFromUtf8(text).value_or(L"?"); }

    using win32::ButtonIds;

    // The buttons carry the form's texts whatever the system's language: they
    // are renamed when the box is about to show. The hook lives on this thread
    // only and only while the box is open.
    HHOOK renameHook = nullptr;
    const MessageForm* shownForm = nullptr;

    // Keys that the box answers otherwise than the system's box (Esc in a
    // Yes/No box), seen in the box's own message loop before its dialog
    // handling. The hook lives on this thread only and only while the box is
    // open.
    HHOOK keyHook = nullptr;

    LRESULT CALLBACK answerKeys(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (code == MSGF_DIALOGBOX && shownForm != nullptr && message->message == WM_KEYDOWN) {
            if (std::optional<int> button = win32::ButtonForKey(*shownForm, unsigned(message->wParam))) {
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
        if (code == HCBT_ACTIVATE && shownForm != nullptr) {
            HWND box = reinterpret_cast<HWND>(wParam);
            const std::vector<int> ids = ButtonIds(*shownForm);
            for (size_t i = 0; i < ids.size(); ++i)
                ::SetDlgItemTextW(box, ids[i], wide(shownForm->buttons[i].text).c_str());
        }
        return ::CallNextHookEx(renameHook, code, wParam, lParam);
    }

    UINT iconStyle(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Exclamation:
            return MB_ICONEXCLAMATION;
        case MessageIcon::Information:
            return MB_ICONINFORMATION;
        case MessageIcon::Stop:
            return MB_ICONSTOP;
        case MessageIcon::None:
            break;
        }
        return 0;
    }

    // Esc gives OK in a box of one button; in a Yes and No box the system
    // offers none, and the key hook presses the form's escape button.
    UINT buttonStyle(const MessageForm& form)
    {
        UINT buttons = form.buttons.size() == 2 ? MB_YESNO : MB_OK;
        return buttons | (form.defaultButton == 1 ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    }

} // namespace

MessageAnswer ShowNativeMessage(const MessageForm& form)
{
    shownForm = &form;
    renameHook = ::SetWindowsHookExW(WH_CBT, renameButtons, nullptr, ::GetCurrentThreadId());
    keyHook = ::SetWindowsHookExW(WH_MSGFILTER, answerKeys, nullptr, ::GetCurrentThreadId());
    // Over a full-screen saver the box comes after the saver's black window
    // and above it.
    const UINT overSaver = win32::ShowFullScreenSaverFirst() ? MB_TOPMOST : 0;
    // No owner window: the box is centred on the screen and holds up the
    // whole task until it is closed.
    int answer = ::MessageBoxW(nullptr, wide(form.text).c_str(), wide(form.caption).c_str(),
        iconStyle(form.icon) | buttonStyle(form) | MB_TASKMODAL | MB_SETFOREGROUND | overSaver);
    if (keyHook) {
        ::UnhookWindowsHookEx(keyHook);
        keyHook = nullptr;
    }
    if (renameHook) {
        ::UnhookWindowsHookEx(renameHook);
        renameHook = nullptr;
    }
    shownForm = nullptr;
    if (overSaver)
        win32::FullScreenSaverAfterBox();
    const std::vector<int> ids = ButtonIds(form);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (answer == ids[i])
            return form.buttons[i].answer;
    }
    return MessageAnswer::None;
}

} // namespace platform
