/*
 * Runs a role inside a catch-all. A std::exception contributes its what() text and any other
 * thrown value contributes the platform's unknown-error text. Both go to report, which runs the
 * hook, prints to stderr, shows the box and returns 1.
 */
#include "startup/unhandled_error.h"

#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "startup/cmdline/start_texts.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int report(const std::string& message, const std::function<void()>& beforeReport)
{
    if (beforeReport)
        beforeReport();
    std::fprintf(stderr, "lumero32: %s\n", message.c_str());
    platform::ShowErrorBox(UnhandledErrorTitle, message);
    return 1;
}

} // namespace

int RunReportingUnhandledErrors(const std::function<int()>& role, const std::function<void()>& beforeReport)
{
    try {
        return role();
    } catch (const std::exception& error) {
        return report(error.what(), beforeReport);
    } catch (...) {
        return report(platform::UnknownErrorText, beforeReport);
    }
}
