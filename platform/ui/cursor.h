#pragma once

namespace platform {

// The cursor's display count: ShowCursor(false) lowers it by one and
// ShowCursor(true) raises it; the cursor shows over our windows while the
// count is 0 or more. Returns the new count.
int ShowCursor(bool show);

} // namespace platform
