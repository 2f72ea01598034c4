#pragma once

// Drives a modal window from inside its own event loop: waits until a modal
// widget is active, then hands it to the action.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void WhenModalShows(std::function<void(QWidget*)> action, int triesLeft = 200)
{
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible())
            action(modal);
        else if (triesLeft > 0)
            WhenModalShows(std::move(action), triesLeft - 1);
    });
}
