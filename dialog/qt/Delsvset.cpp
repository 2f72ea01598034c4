#include "dialog/qt/Delsvset.h"

#include "dialog/form/spot_set_layout.h"
#include "dialog/qt/path_label.h"
#include "dialog/qt/radio_group.h"
#include "platform/ui/application.h"
#include "platform/ui/window_placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

TSpotSet::TSpotSet(std::string iniPath, QWidget* parent)
    : QDialog(parent)
    , m_binding(*this, std::move(iniPath))
{
    buildForm();
    setTabOrder();
    connectHandlers();
    watchEnter();
    m_binding.formCreate();
}

void TSpotSet::connectHandlers()
{
    for (const auto& [name, widget] : m_widgets) {
        if (!spot_set::FormBinding::HandlesClick(name))
            continue;
        auto click = [this, name] { m_binding.click(name); };
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this, click);
        else if (auto* group = qobject_cast<RadioGroup*>(widget))
            connect(group, &RadioGroup::clicked, this, click);
    }
}

template <class Widget> Widget* TSpotSet::widgetNamed(std::string_view name) const
{
    const auto found = m_widgets.find(name);
    auto* widget = found == m_widgets.end() ? nullptr : qobject_cast<Widget*>(found->second);
    if (widget == nullptr)
        qFatal("the form has no control %s of the expected kind", std::string(name).c_str());
    return widget;
}

int TSpotSet::position(std::string_view scrollBar) const { return widgetNamed<QScrollBar>(scrollBar)->value(); }

void TSpotSet::setPosition(std::string_view scrollBar, int position)
{
    widgetNamed<QScrollBar>(scrollBar)->setValue(position);
}

int TSpotSet::itemIndex(std::string_view radioGroup) const { return widgetNamed<RadioGroup>(radioGroup)->itemIndex(); }

void TSpotSet::setItemIndex(std::string_view radioGroup, int index)
{
    widgetNamed<RadioGroup>(radioGroup)->setItemIndex(index);
}

bool TSpotSet::isChecked(std::string_view checkBox) const { return widgetNamed<QCheckBox>(checkBox)->isChecked(); }

void TSpotSet::setChecked(std::string_view checkBox, bool checked)
{
    widgetNamed<QCheckBox>(checkBox)->setChecked(checked);
}

std::string TSpotSet::path(std::string_view pathLabel) const { return widgetNamed<PathLabel>(pathLabel)->path(); }

void TSpotSet::setPath(std::string_view pathLabel, const std::string& path)
{
    widgetNamed<PathLabel>(pathLabel)->setPath(path);
}

void TSpotSet::setShown(std::string_view control, bool shown) { widgetNamed<QWidget>(control)->setVisible(shown); }

void TSpotSet::closeForm() { close(); }

void TSpotSet::reject() { m_binding.click(spot_set_layout::names::BitBtn1); }

bool TSpotSet::event(QEvent* event)
{
    const bool firstShow = event->type() == QEvent::Show && !m_shownOnce;
    if (firstShow) {
        m_shownOnce = true;
        centreOnScreen();
    }
    const bool handled = QDialog::event(event);
    if (firstShow) {
        // As the main form the dialog is the active form once it shows, also
        // where no window manager hands it the focus.
        activateWindow();
        m_binding.formActivate();
    } else if (event->type() == QEvent::WindowActivate) {
        m_binding.formActivate();
    }
    return handled;
}

// Alt+F4 is the window manager's close command; where none runs, the dialog
// gives it the same meaning itself.
void TSpotSet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSpotSet::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTextColours();
}

// Every way of closing ends the application; nothing is written here.
void TSpotSet::closeEvent(QCloseEvent* event)
{
    event->accept();
    platform::Application::terminate();
}

// The toolkit's own Enter reaches the default button only when the focused
// control leaves the key alone, and some platform themes (the GNOME-like one
// that XFCE, MATE, GNOME and Cinnamon sessions get) let check boxes, radio
// items and scroll bars take it. The dialog sees the key before any of them.
void TSpotSet::watchEnter()
{
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TSpotSet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier && isActiveWindow()) {
            if (event->type() == QEvent::ShortcutOverride) {
                // Claimed here, so that no shortcut of the toolkit's takes it.
                event->accept();
                return true;
            }
            if (!key->isAutoRepeat())
                pressForEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSpotSet::pressForEnter()
{
    QWidget* focus = QApplication::focusWidget();
    const bool otherButton
        = (qobject_cast<QPushButton*>(focus) != nullptr || qobject_cast<QToolButton*>(focus) != nullptr)
        && isAncestorOf(focus);
    auto* button = otherButton ? static_cast<QAbstractButton*>(focus) : OkButton;
    if (button->isVisible() && button->isEnabled())
        button->click();
}

void TSpotSet::centreOnScreen() { platform::CentreFrameOnScreen(*this); }
