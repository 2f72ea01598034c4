#pragma once

// A group box holding a column-wise list of radio buttons, of which at most
// one is selected. itemIndex -1 means none.

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

    int itemIndex() const;
    // Below -1 selects nothing; beyond the last item selects the last.
    void setItemIndex(int index);

    int count() const { return static_cast<int>(m_items.size()); }
    QRadioButton* item(int index) const { return m_items.at(static_cast<size_t>(index)); }

signals:
    // The user selected an item, by the mouse or the keyboard.
    void clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void arrangeItems();
    void updateTabStop();

    std::vector<QRadioButton*> m_items;
    int m_columns;
};
