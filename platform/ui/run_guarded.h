#pragma once

// The one guard around event handlers: an error raised inside the handler
// ends that handler only; it goes to `report` (an error of no known type to
// `reportUnknown`) and the loop goes on. Nothing escapes into the toolkit's
// or the system's dispatch of the event. The program reports through its
// application object (RunGuarded, application.h); a library it loads
// through the services it was lent (program_services.h).

#include <exception>
#include <utility>

namespace platform {

template <typename Handler, typename Report, typename ReportUnknown>
void RunGuardedWith(Handler&& handler, Report&& report, ReportUnknown&& reportUnknown) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        report(error);
    } catch (...) {
        reportUnknown();
    }
}

} // namespace platform
