#include "platform/ui/message_box.h"

#include "platform/ui/native_message_box.h"

namespace platform {

namespace {

    MessageResponder& responder()
    {
        // The seam for tests; empty in the program.
        static MessageResponder current;
        return current;
    }

} // namespace

MessageAnswer ShowMessage(const MessageRequest& request)
{
    if (responder())
        return responder()(request);
    return ShowNativeMessage(request);
}

MessageAnswer ShowWarning(const std::string& text) { return ShowMessage({ MessageKind::Warning, "警告", text }); }

MessageAnswer ShowInformation(const std::string& text)
{
    return ShowMessage({ MessageKind::Information, "情報", text });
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
