#pragma once

// The modal message form: a caption, an optional icon, the text and one or two
// buttons, centred on the screen. The calls block until the box is closed.

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Yes and No for the two buttons of the warning and information boxes, Ok for
// the one button of the plain and error boxes, None when the box was closed by
// its close command (close box, Alt+F4) rather than by a button or a key.
enum class MessageAnswer { Yes, No, Ok, None };

// What each kind looks like is described once, in DescribeMessage.
enum class MessageKind { Warning, Information, Plain, Error };

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    std::string caption;
    std::string text; // line breaks may be written "\r\n" or "\n"
};

enum class MessageIcon { None, Exclamation, Information, Stop };

struct MessageButton {
    const char* text; // "&" marks the access key
    MessageAnswer answer;
};

// A box as every platform shows it: the backends only present this.
struct MessageForm {
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    std::vector<MessageButton> buttons; // left to right, one or two
    size_t defaultButton = 0; // pressed by Enter
    size_t escapeButton = 0; // pressed by Esc
    // The pointer shows over the box even while the saver hides it, so that
    // the box can be answered with the pointer; afterwards the saver's
    // choice holds again.
    bool showsPointer = true;
    std::string text; // as requested
};

// The kinds:
// - Warning: caption "警告", exclamation icon, "はい(&Y)" (default) and
//   "いいえ(&N)" (Esc);
// - Information: caption "情報", information icon, "はい(&Y)" alone (default
//   and Esc);
// - Plain: the request's caption, no icon, "OK" (default and Esc);
// - Error: the request's caption, stop icon, "OK" (default and Esc).
// Every kind shows the pointer.
MessageForm DescribeMessage(const MessageRequest& request);

// Shows the box and returns the user's answer.
MessageAnswer ShowMessage(const MessageRequest& request);

MessageAnswer ShowWarning(const std::string& text);
MessageAnswer ShowInformation(const std::string& text);
void ShowPlainMessage(const std::string& caption, const std::string& text);
// The box for an error raised inside an event handler; text is shown as given.
void ShowErrorBox(const std::string& caption, const std::string& text);

// Tests answer the boxes without showing them: while a responder is set,
// ShowMessage hands it the request and returns its answer. An empty function
// restores the real boxes.
using MessageResponder = std::function<MessageAnswer(const MessageRequest&)>;
void SetMessageResponder(MessageResponder responder);

// Sets a responder for the lifetime of the object and restores the real boxes
// afterwards.
class ScopedMessageResponder {
public:
    explicit ScopedMessageResponder(MessageResponder responder) { SetMessageResponder(std::move(responder)); }
    ~ScopedMessageResponder() { SetMessageResponder({}); }
    ScopedMessageResponder(const ScopedMessageResponder&) = delete;
    ScopedMessageResponder& operator=(const ScopedMessageResponder&) = delete;
};

} // namespace platform
