#pragma once

// The modal file-open dialog. The toolkit's own dialog is used, never the
// desktop's, so that it looks and behaves the same everywhere and under test.

#include <functional>
#include <optional>
#include <string>

namespace platform {

struct OpenFileRequest {
    std::string fileName; // preset in the name field; may be empty or a full path
    // Pairs of description and pattern, each part ended by "|" but the last,
    // e.g. "*.BMP|*.BMP". Patterns match regardless of letter case.
    std::string filter;
    std::string title;
    std::string initialDir;
};

// The full path of the file the user confirmed, or nothing when cancelled.
// A typed name of a file that does not exist is accepted as it is.
std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request);

// Tests answer the dialog without showing it; an empty function restores it.
using OpenFileResponder = std::function<std::optional<std::string>(const OpenFileRequest&)>;
void SetOpenFileResponder(OpenFileResponder responder);

class ScopedOpenFileResponder {
public:
    explicit ScopedOpenFileResponder(OpenFileResponder responder) { SetOpenFileResponder(std::move(responder)); }
    ~ScopedOpenFileResponder() { SetOpenFileResponder({}); }
    ScopedOpenFileResponder(const ScopedOpenFileResponder&) = delete;
    ScopedOpenFileResponder& operator=(const ScopedOpenFileResponder&) = delete;
};

} // namespace platform
