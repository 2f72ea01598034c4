/*
 * Dispatches the program's roles. RunRole returns 0 at once beside a running full-screen saver;
 * otherwise it turns the command line into a LaunchRequest and runs the settings dialog, the
 * saver, the preview or the password message. The saver and the preview each build a
 * TDesktopWindow from the settings path, show it, and block in app.run until it closes. The
 * preview goes through RunWithoutStopInputs, which first clears the window's stop flags.
 */
#include "startup/roles.h"

#include "dialog/run_settings_dialog.h"
#include "platform/error.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/saver_window.h"
#include "saver/Desktop.h"
#include "settings/settings.h"
#include "startup/cmdline/command_line.h"
#include "startup/cmdline/launch_request.h"
#include "startup/cmdline/start_texts.h"

#include <optional>

namespace {

int runSaver(platform::Application& app)
{
    TDesktopWindow window(SettingsPath());
    window.window().show();
    app.run();
    return 0;
}

int runPreview(platform::Application& app, const std::string& handleText)
{
    if (SaverAlreadyRunning())
        return 0;
    std::optional<uint32_t> handle = ParseWindowHandleText(handleText);
    // A handle that is not a number throws, and the error carries NotAnIntegerMessage of the text
    // as given.
    if (!handle)
        throw PlatformError(NotAnIntegerMessage(handleText));
    // A host of 0 names no window: the saver is made as in the saver role,
    // over the whole screen.
    const uint32_t PreviewParent = *handle;
    platform::ShowForeignWindow(PreviewParent);
    // A parent whose rectangle cannot be read gives an empty TRect, so the window becomes 0 by 0.
    TRect PreviewRect = platform::WindowRect(PreviewParent).value_or(TRect {});

    using Kind = platform::SaverWindowPlace::Kind;
    TDesktopWindow window(SettingsPath(), { PreviewParent ? Kind::Preview : Kind::FullScreen, PreviewParent });
    // The window takes the parent's width and height at origin 0,0.
    window.window().setBounds(0, 0, PreviewRect.width(), PreviewRect.height());
    return RunWithoutStopInputs(app, window);
}

} // namespace

bool SaverAlreadyRunning() { return platform::SaverWindowExists(); }

int RunWithoutStopInputs(platform::Application& app, TDesktopWindow& window)
{
    // All three flags are cleared before show, so the window never runs a moment with a stop input
    // active.
    window.StopKey = false;
    window.StopMove = false;
    window.StopClick = false;
    window.window().show();
    app.run();
    return 0;
}

int RunRole(platform::Application& app, const std::string& commandLine, LaunchForms forms)
{
    if (SaverAlreadyRunning())
        return 0;
    const LaunchRequest request = LaunchRequestOf(commandLine, forms);
    switch (request.mode) {
    case SaverMode::Configure:
        app.setTitle(ConfigureTitle);
        // A caller's window that names no window, or is no number, is none.
        RunSettingsDialog(SettingsPath(), ParseWindowHandleText(request.windowText).value_or(0));
        return 0;
    case SaverMode::Saver:
        return runSaver(app);
    case SaverMode::Preview:
        return runPreview(app, request.windowText);
    case SaverMode::Password:
        platform::ShowPlainMessage(app.title(), PasswordNotSupportedText);
        return 0;
    }
    // Reached only for a mode outside the four cases; it ends with 0 like them.
    return 0;
}
