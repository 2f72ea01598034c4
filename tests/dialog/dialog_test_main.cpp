// The dialog tests need the application object for the whole run, as the
// program has it: closing the dialog asks it to end its loop, and errors in
// handlers go to its error box. Unless a display is asked for explicitly, the
// tests run on the offscreen platform.

#include "dialog/form/dialog_texts.h"
#include "platform/ui/application.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application application(argc, argv);
    application.setTitle(dialog_texts::ApplicationTitle);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
