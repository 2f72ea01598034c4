// What the widget library exports for the program that loads it: the message
// boxes, shown on a toolkit that is started for the first of them.

#include "platform/linux/widget_library.h"
#include "platform/qt/modal_windows.h"
#include "platform/ui/application.h"
#include "platform/ui/native_message_box.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QSocketNotifier>

#include <memory>
#include <vector>

namespace {

// The toolkit's application object for one box, when the process has none:
// it goes with the box, before the process's exit, when the toolkit's own
// clean-up could no longer run in order.
std::unique_ptr<platform::Application> toolkitForOneBox()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "lumero32";
    static char* argv[] = { name, nullptr };
    return std::make_unique<platform::Application>(argc, argv);
}

// On Wayland the toolkit's display connection, once made, stays until the
// process ends: taking it down waits for the plugin's event thread, which
// may wait in its turn for a read that the main thread prepared and will not
// finish, and the program would hang after the box (seen now and then on a
// loaded machine). The application object then serves every later box too.
void keepOnWayland(std::unique_ptr<platform::Application>& toolkit)
{
    if (toolkit && QGuiApplication::platformName() == QLatin1String("wayland"))
        (void)toolkit.release();
}

} // namespace

extern "C" {

// While the box shows, the program's own descriptors (its display
// connection, its signal pipe) are watched by the toolkit's loop and handed
// back to the program's handlers.
__attribute__((visibility("default"))) platform::MessageAnswer lumero32_show_message(
    const platform::MessageForm& form, const platform::ForeignWatches& watches)
{
    std::unique_ptr<platform::Application> toolkit = toolkitForOneBox();
    std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
    for (int fd : watches.descriptors) {
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd, dispatch = watches.dispatch] {
            if (dispatch)
                dispatch(fd);
        });
        notifiers.push_back(std::move(notifier));
    }
    const platform::MessageAnswer answer = platform::ShowNativeMessage(form);
    notifiers.clear();
    keepOnWayland(toolkit);
    return answer;
}

__attribute__((visibility("default"))) void lumero32_end_modal_windows() { platform::EndModalWindows(); }

// The program names the Wayland platform only in a Wayland session without
// XWayland (no DISPLAY); the toolkit's Wayland plugin is a package of its own.
__attribute__((visibility("default"))) const char* lumero32_cannot_show()
{
    if (QCoreApplication::instance() || qgetenv("QT_QPA_PLATFORM") != "wayland")
        return nullptr;
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
    if (!platforms.entryList({ "*wayland*" }, QDir::Files).isEmpty())
        return nullptr;
    return "no window can show here: this Wayland session has no XWayland (DISPLAY is not set) and the "
           "toolkit's Wayland plugin (qt6-wayland) is not installed";
}

} // extern "C"
