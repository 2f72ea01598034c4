#include "platform/files/file_replacement.h"

namespace file_replacement {

namespace {

    // Not atomic: a failure half way puts `previous` back.
    bool overwriteOrRestore(Steps& steps, std::string_view text, std::string_view previous)
    {
        if (!steps.openTarget())
            return false;
        if (steps.overwriteTarget(text))
            return steps.closeTarget();
        const bool restored = steps.overwriteTarget(previous);
        (void)restored; // Nothing more can be done; the write is reported as failed.
        const bool closed = steps.closeTarget();
        (void)closed;
        return false;
    }

} // namespace

bool ReplaceByTemporary(Steps& steps, std::string_view text, const FileText& original)
{
    steps.removeStaleTemporaries();
    if (!steps.createTemporary()) {
        // A folder the user may not write can still hold a settings file the
        // user may write; that file is then rewritten where it stands.
        return original.exists && overwriteOrRestore(steps, text, original.text);
    }
    if (!steps.writeTemporary(text) || !steps.putTemporaryInPlace()) {
        steps.removeTemporary();
        return false;
    }
    return true;
}

} // namespace file_replacement
