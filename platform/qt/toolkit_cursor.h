#pragma once

namespace platform {

// Blank over every window of the toolkit's while `shown` is false: the
// cursor's display count's handler while the toolkit's application lives.
void ShowToolkitCursor(bool shown);

} // namespace platform
