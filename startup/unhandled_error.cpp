#include "startup/unhandled_error.h"

#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_signals.h"
#include "startup/cmdline/start_texts.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int report(const std::string& message)
{
    // Nothing is left to end in order: a signal while the report shows ends
    // the process, as a daemon that ends a failed saver expects.
    platform::RestoreTerminationSignals();
    std::fprintf(stderr, "lumero32: %s\n", message.c_str());
    platform::ShowErrorBox(UnhandledErrorTitle, message);
    return 1;
}

} // namespace

int RunReportingUnhandledErrors(const std::function<int()>& role)
{
    try {
        return role();
    } catch (const std::exception& error) {
        return report(error.what());
    } catch (...) {
        return report(platform::UnknownErrorText);
    }
}
