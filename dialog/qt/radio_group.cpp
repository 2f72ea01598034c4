#include "dialog/qt/radio_group.h"

#include "dialog/form/spot_set_layout.h"

#include <QEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent)
    , m_columns(std::max(columns, 1))
{
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        m_items.push_back(button);
        connect(button, &QRadioButton::toggled, this, &RadioGroup::updateTabStop);
        connect(button, &QRadioButton::clicked, this, &RadioGroup::clicked);
    }
    updateTabStop();
    arrangeItems();
}

int RadioGroup::itemIndex() const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void RadioGroup::setItemIndex(int index)
{
    index = std::min(std::max(index, -1), count() - 1);
    if (index >= 0) {
        item(index)->setChecked(true);
        return;
    }
    // Auto-exclusive buttons refuse to clear the last checked one.
    for (QRadioButton* button : m_items) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    updateTabStop();
}

void RadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrangeItems();
}

void RadioGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        arrangeItems();
}

// Items fill the columns top to bottom, inside the style's contents rectangle
// of the group box, so that the first row keeps clear of the frame line under
// the caption; the height is shared out evenly among the rows.
void RadioGroup::arrangeItems()
{
    if (m_items.empty())
        return;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect contents = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    const std::vector<spot_set_layout::Rect> places
        = spot_set_layout::radioItemPlaces(count(), m_columns, width(), contents.top(), contents.height());
    for (size_t i = 0; i < places.size(); ++i)
        item(int(i))->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

// Tab enters the group at its selected item, or at the first when none is
// selected; the arrow keys move between the items.
void RadioGroup::updateTabStop()
{
    const int selected = itemIndex();
    for (int i = 0; i < count(); ++i) {
        const bool stop = (selected < 0) ? (i == 0) : (i == selected);
        item(i)->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
