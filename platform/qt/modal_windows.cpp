#include "platform/qt/modal_windows.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace platform {

void EndModalWindows()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    // Bounded: a window that will not close must not hold the caller.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
    }
}

} // namespace platform
