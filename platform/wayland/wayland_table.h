#pragma once

// Listener and request tables (a struct of one function pointer per event or
// request of an interface) filled by name. Include only from platform/wayland
// and its tests.

namespace platform::wayland {

// A table with the entries that `fill` sets and every other one empty. A newer
// libwayland or protocol file appends entries for a version above the one this
// program binds or announces, which the other side therefore never sends or
// calls; an initialiser list would leave them out with a warning on that
// release, and an entry per release would need a test of its version each.
// Events of the bound versions that the program ignores still get a handler:
// libwayland aborts on an empty one that is called.
template <typename Table, typename Fill> constexpr Table FilledTable(Fill fill)
{
    Table table {};
    fill(table);
    return table;
}

} // namespace platform::wayland
