// The message boxes of a program that runs without the toolkit: shown by the
// widget library, which is loaded for the first box.

#include "platform/ui/native_message_box.h"

#include "platform/linux/event_loop.h"
#include "platform/linux/modal_box_scope.h"
#include "platform/linux/widget_library.h"

#include <cstdio>
#include <exception>

namespace platform {

namespace {

    void dispatchToOurLoop(int fd) { EventLoop::instance().dispatchDescriptor(fd); }

    // Without the library the box cannot show: its text goes to the standard
    // error, which a terminal or a daemon's log shows, and the box is taken
    // as escaped. Where the box was to report that very failure (the library
    // missing ends the program), the reason is not said a second time.
    MessageAnswer reportWithoutABox(const MessageForm& form, const char* why)
    {
        if (form.text == why)
            std::fprintf(stderr, "lumero32: %s: %s\n", form.caption.c_str(), form.text.c_str());
        else
            std::fprintf(stderr, "lumero32: %s: %s (%s)\n", form.caption.c_str(), form.text.c_str(), why);
        return form.buttons.empty() ? MessageAnswer::None : form.buttons.at(form.escapeButton).answer;
    }

} // namespace

MessageAnswer ShowNativeMessage(const MessageForm& form)
{
    ShowMessageEntry* show = nullptr;
    try {
        CheckWidgetsCanShow();
        show = WidgetLibraryFunction<ShowMessageEntry>(ShowMessageEntryName);
    } catch (const std::exception& error) {
        return reportWithoutABox(form, error.what());
    }
    // The saver's window lets go of the keyboard and the pointer, and stays
    // below the box, until it is answered; its exposures and the signals are
    // still handled meanwhile.
    ModalBoxScope boxShows;
    ForeignWatches watches { EventLoop::instance().watchedDescriptors(), dispatchToOurLoop };
    return show(form, watches);
}

} // namespace platform
