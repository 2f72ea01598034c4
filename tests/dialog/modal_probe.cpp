// Shows one modal window of the platform layer and waits for its answer, for
// the placement tests on a display of their own:
//   modal_probe warning | error | picker

#include "platform/ui/application.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"

#include <string>

int main(int argc, char** argv)
{
    platform::Application application(argc, argv);
    application.setTitle("Lumero32 probe");
    const std::string kind = argc > 1 ? argv[1] : "";
    if (kind == "warning")
        platform::ShowWarning("BMPファイルが指定されていません。!!\r\n\r\nもう一度指定し直しますか？");
    else if (kind == "error")
        platform::ShowErrorBox(application.title(), "/tmp/x.INI に書き込めません.");
    else if (kind == "picker")
        (void)platform::RunOpenFileDialog({ "", "*.BMP|*.BMP", "好きな BMP File を選択", "/tmp" });
    else
        return 2;
    return 0;
}
