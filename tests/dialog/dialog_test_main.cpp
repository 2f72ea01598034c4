// The dialog tests need the application object for the whole run, as the
// program has it: closing the dialog asks it to end its loop, and errors in
// handlers go to its error box. Unless a display is asked for explicitly, the
// tests run on the offscreen platform.

#include "dialog/form/dialog_texts.h"
#include "platform/ui/application.h"
#include "private_display.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

int main(int argc, char** argv)
{
    // The desktop's platform theme decides some keys' meaning, and only the
    // X11 platform asks for it: the key tests run there, on a server of their
    // own so that no other test's window takes the focus.
    std::optional<PrivateDisplay> display;
    if (qEnvironmentVariableIsSet("LUMERO_TEST_OWN_DISPLAY")) {
        display.emplace();
        if (display->name().empty()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", display->name().c_str());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    application.setTitle(dialog_texts::ApplicationTitle);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
