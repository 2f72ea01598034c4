#pragma once

// A horizontal scroll bar whose Left and Right keys step like its arrows
// (-1 and +1), and which marks its thumb while it has the keyboard focus.

#include <QScrollBar>

class ScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit ScrollBar(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
