/*
 * Describes each message kind as a fixed form and shows it through the platform's native box,
 * unless a test responder answers first.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/cursor.h"
#include "platform/ui/native_message_box.h"

#include <optional>

namespace platform {

namespace {

    MessageResponder& responder()
    {
        // The seam for tests; empty in the program.
        static MessageResponder current;
        return current;
    }

    // Warning and Information boxes always use these captions; for those kinds the request's
    // caption is ignored.
    constexpr const char* WarningCaption = "警告";
    constexpr const char* InformationCaption = "情報";
    constexpr MessageButton YesButton { "はい(&Y)", MessageAnswer::Yes };
    constexpr MessageButton NoButton { "いいえ(&N)", MessageAnswer::No };
    constexpr MessageButton OkButton { "OK", MessageAnswer::Ok };

} // namespace

MessageForm DescribeMessage(const MessageRequest& request)
{
    MessageForm form;
    form.text = request.text;
    switch (request.kind) {
    case MessageKind::Warning:
        form.caption = WarningCaption;
        form.icon = MessageIcon::Exclamation;
        form.buttons = { YesButton, NoButton };
        // Index 1 makes Esc answer No, while Enter stays on the default 0, Yes.
        form.escapeButton = 1;
        break;
    case MessageKind::Information:
        form.caption = InformationCaption;
        form.icon = MessageIcon::Information;
        // With one button, both indices of 0 point at Yes, so Enter and Esc both answer Yes.
        form.buttons = { YesButton };
        break;
    case MessageKind::Plain:
        form.caption = request.caption;
        form.buttons = { OkButton };
        break;
    case MessageKind::Error:
        form.caption = request.caption;
        form.icon = MessageIcon::Stop;
        form.buttons = { OkButton };
        break;
    }
    return form;
}

MessageAnswer ShowMessage(const MessageRequest& request)
{
    // A set responder takes the request before any form is built, so tests see the kind and
    // caption as requested and the pointer is never forced shown.
    if (responder())
        return responder()(request);
    const MessageForm form = DescribeMessage(request);
    // The optional keeps the pointer forced shown until return, after the native box has closed;
    // its destruction lets the display count decide again.
    std::optional<ScopedCursorShown> pointerShown;
    if (form.showsPointer)
        pointerShown.emplace();
    return ShowNativeMessage(form);
}

MessageAnswer ShowWarning(const std::string& text)
{
    return ShowMessage({ MessageKind::Warning, WarningCaption, text });
}

MessageAnswer ShowInformation(const std::string& text)
{
    return ShowMessage({ MessageKind::Information, InformationCaption, text });
}

void ShowPlainMessage(const std::string& caption, const std::string& text)
{
    ShowMessage({ MessageKind::Plain, caption, text });
}

void ShowErrorBox(const std::string& caption, const std::string& text)
{
    ShowMessage({ MessageKind::Error, caption, text });
}

void SetMessageResponder(MessageResponder newResponder) { responder() = std::move(newResponder); }

} // namespace platform
