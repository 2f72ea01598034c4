#include "dialog/form/handler_guard.h"

#include "dialog/form/dialog_texts.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"

#include <exception>
#include <string>

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        if (const platform::Application* application = platform::Application::instance()) {
            application->ShowException(error);
            return;
        }
        // Without an application object (unit tests) the box is shown directly.
        platform::ShowErrorBox(dialog_texts::ApplicationTitle, std::string(error.what()) + ".");
    } catch (...) {
        // Nothing may unwind into the toolkit's or the system's dispatch.
        platform::ShowErrorBox(dialog_texts::ApplicationTitle, "Unknown error.");
    }
}
