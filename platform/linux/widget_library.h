#pragma once

// The parts of the program that need the widget toolkit (the message boxes,
// the settings dialog) live in a library of ours that is loaded at its first
// use: the saver, the preview and the hosted saver never load the toolkit.

#include "platform/ui/message_box.h"

#include <vector>

namespace platform {

// The descriptors that the program's own loop watches, for the toolkit's
// loop to watch while a box is up, and how to hand a readable one back.
struct ForeignWatches {
    std::vector<int> descriptors;
    void (*dispatch)(int fd) = nullptr;
};

// The library's functions, by the names it exports them under.
using ShowMessageEntry = MessageAnswer(const MessageForm& form, const ForeignWatches& watches);
inline constexpr const char* ShowMessageEntryName = "lumero32_show_message";
using EndModalWindowsEntry = void();
inline constexpr const char* EndModalWindowsEntryName = "lumero32_end_modal_windows";
// Why the toolkit cannot show a window in this session, or nullptr when it
// can: started without a platform to show on, it would end the process.
using CannotShowEntry = const char*();
inline constexpr const char* CannotShowEntryName = "lumero32_cannot_show";

// Throws PlatformError, saying why, when the library cannot be loaded or
// cannot show a window in this session.
void CheckWidgetsCanShow();

// The library's file name: it is looked for beside the program file first
// (a build tree, a program copied with it), then in the folder it is
// installed in.
inline constexpr const char* WidgetLibraryFileName = "lumero32-widgets.so";

// The function that the library exports under `name`; the library is loaded
// at the first call. Throws PlatformError, saying why, when it cannot be.
void* WidgetLibrarySymbol(const char* name);
template <typename Entry> Entry* WidgetLibraryFunction(const char* name)
{
    return reinterpret_cast<Entry*>(WidgetLibrarySymbol(name));
}

// Ends every modal window of the library that shows, as if it had been
// closed. Nothing when the library was never loaded.
void EndWidgetModalWindows();

} // namespace platform
