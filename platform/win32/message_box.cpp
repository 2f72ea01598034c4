#include "platform/ui/native_message_box.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

    std::wstring wide(const std::string& text) { return win32::WideFromUtf8(text).value_or(L"?"); }

    // The system's box offers fixed sets of buttons: a form's two buttons are
    // shown as its Yes and No, a lone button as its OK. These are their ids,
    // left to right.
    std::vector<int> buttonIds(const MessageForm& form)
    {
        if (form.buttons.size() == 2)
            return { IDYES, IDNO };
        return { IDOK };
    }

    // The buttons carry the form's texts whatever the system's language: they
    // are renamed when the box is about to show. The hook lives on this thread
    // only and only while the box is open.
    HHOOK renameHook = nullptr;
    const MessageForm* shownForm = nullptr;

    LRESULT CALLBACK renameButtons(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_ACTIVATE && shownForm != nullptr) {
            HWND box = reinterpret_cast<HWND>(wParam);
            const std::vector<int> ids = buttonIds(*shownForm);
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

    // The escape button is the system's own choice: Esc gives OK in a box of
    // one button and is not offered in a Yes and No box.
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
    // No owner window: the box is centred on the screen and holds up the
    // whole task until it is closed.
    int answer = ::MessageBoxW(nullptr, wide(form.text).c_str(), wide(form.caption).c_str(),
        iconStyle(form.icon) | buttonStyle(form) | MB_TASKMODAL | MB_SETFOREGROUND);
    if (renameHook) {
        ::UnhookWindowsHookEx(renameHook);
        renameHook = nullptr;
    }
    shownForm = nullptr;
    const std::vector<int> ids = buttonIds(form);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (answer == ids[i])
            return form.buttons[i].answer;
    }
    return MessageAnswer::None;
}

} // namespace platform
