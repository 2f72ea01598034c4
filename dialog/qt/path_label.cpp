/*
 * Keeps a path label's shown text fitted to the room between the label's left edge and its
 * parent's right edge. setPath stores the bytes and their decoded text, then showFitted elides and
 * resizes; font changes and moves fit it again.
 */
#include "dialog/qt/path_label.h"

#include <QEvent>
#include <QFontMetrics>

PathLabel::PathLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void PathLabel::setPath(std::string path)
{
    m_path = std::move(path);
    m_fullText = QString::fromStdString(m_path);
    setToolTip(m_fullText);
    showFitted();
}

void PathLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        showFitted();
}

void PathLabel::moveEvent(QMoveEvent* event)
{
    QLabel::moveEvent(event);
    showFitted();
}

void PathLabel::showFitted()
{
    // With no parent, or no room left, the whole path is shown. Example: a parent 393 wide with
    // the label at x 56 leaves 337 pixels, minus the margins.
    const int room = parentWidget() != nullptr ? parentWidget()->width() - x() : 0;
    QString shown = m_fullText;
    if (room > 0) {
        const int margins = contentsMargins().left() + contentsMargins().right() + 2 * margin();
        shown = fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(room - margins, 0));
    }
    if (shown != text())
        setText(shown);
    // The size is adjusted even when the text is unchanged, so a new font still resizes the label.
    adjustSize();
}
