/*
 * Counts the modal boxes showing at once; the listener hears true when the count leaves 0 and
 * false when it returns to 0, so nested boxes report only once.
 */
#include "platform/linux/modal_box_scope.h"

namespace platform {

namespace {

    int s_boxes = 0;

    std::function<void(bool)>& listener()
    {
        static std::function<void(bool)> current;
        return current;
    }

} // namespace

ModalBoxScope::ModalBoxScope()
{
    if (s_boxes++ == 0 && listener())
        listener()(true);
}

ModalBoxScope::~ModalBoxScope()
{
    if (--s_boxes == 0 && listener())
        listener()(false);
}

bool ModalBoxScope::active() { return s_boxes > 0; }

void ModalBoxScope::setListener(std::function<void(bool)> newListener) { listener() = std::move(newListener); }

} // namespace platform
