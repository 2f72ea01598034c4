#include "dialog/qt/Delsvset.h"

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
    , m_rules(*this, std::move(iniPath))
{
    buildForm();
    setTabOrder();
    connectHandlers();
    watchEnter();
    platform::RunGuarded([this] { FormCreate(); });
}

void TSpotSet::connectHandlers()
{
    connect(OkButton, &QPushButton::clicked, this, [this] { platform::RunGuarded([this] { OkButtonClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { platform::RunGuarded([this] { BitBtn1Click(); }); });
    connect(BmpSelectButton, &QToolButton::clicked, this,
        [this] { platform::RunGuarded([this] { BmpSelectButtonClick(); }); });
    connect(WavSelectButton, &QToolButton::clicked, this,
        [this] { platform::RunGuarded([this] { WavSelectButtonClick(); }); });
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { platform::RunGuarded([this] { RadioGroup1Click(); }); });
    connect(RadioGroup2, &RadioGroup::clicked, this, [this] { platform::RunGuarded([this] { RadioGroup2Click(); }); });
    connect(RadioGroup3, &RadioGroup::clicked, this, [this] { platform::RunGuarded([this] { RadioGroup3Click(); }); });
}

void TSpotSet::showSettings(const SettingsValues& values)
{
    SpeedSet->setValue(values.Speed);
    SizeSet->setValue(values.Size);
    RadioGroupCh->setItemIndex(values.Action);
    BMPLabel->setPath(values.BackBmpFile);
    RadioGroup1->setItemIndex(values.RGBorBmp);
    WaveLabel->setPath(values.WaveFile);
    RadioGroup2->setItemIndex(values.WaveYesorNo);
    RadioGroup3->setItemIndex(values.Control);
    CheckKey->setChecked(values.StopOnKey);
    CheckMouseMove->setChecked(values.StopOnMouseMove);
    CheckMouseClick->setChecked(values.StopOnMouseClick);
}

SettingsValues TSpotSet::shownSettings() const
{
    SettingsValues values;
    values.Speed = SpeedSet->value();
    values.Size = SizeSet->value();
    values.Action = RadioGroupCh->itemIndex();
    values.BackBmpFile = BMPLabel->path();
    values.RGBorBmp = RadioGroup1->itemIndex();
    values.WaveFile = WaveLabel->path();
    values.WaveYesorNo = RadioGroup2->itemIndex();
    values.Control = RadioGroup3->itemIndex();
    values.StopOnKey = CheckKey->isChecked();
    values.StopOnMouseMove = CheckMouseMove->isChecked();
    values.StopOnMouseClick = CheckMouseClick->isChecked();
    return values;
}

void TSpotSet::setBmpPath(const std::string& path) { BMPLabel->setPath(path); }

void TSpotSet::setWavePath(const std::string& path) { WaveLabel->setPath(path); }

void TSpotSet::setShown(spot_set::Part part, bool shown)
{
    switch (part) {
    case spot_set::Part::Panel1:
        Panel1->setVisible(shown);
        break;
    case spot_set::Part::BMPLabel:
        BMPLabel->setVisible(shown);
        break;
    case spot_set::Part::Panel2:
        Panel2->setVisible(shown);
        break;
    case spot_set::Part::WaveLabel:
        WaveLabel->setVisible(shown);
        break;
    case spot_set::Part::GroupBox2:
        GroupBox2->setVisible(shown);
        break;
    }
}

void TSpotSet::closeForm() { close(); }

void TSpotSet::FormCreate() { m_rules.FormCreate(); }

void TSpotSet::FormActivate() { m_rules.FormActivate(); }

void TSpotSet::RadioGroup1Click() { m_rules.RadioGroup1Click(); }

void TSpotSet::RadioGroup2Click() { m_rules.RadioGroup2Click(); }

void TSpotSet::RadioGroup3Click() { m_rules.RadioGroup3Click(); }

void TSpotSet::BmpSelectButtonClick() { m_rules.BmpSelectButtonClick(); }

void TSpotSet::WavSelectButtonClick() { m_rules.WavSelectButtonClick(); }

void TSpotSet::OkButtonClick() { m_rules.OkButtonClick(); }

void TSpotSet::BitBtn1Click() { m_rules.BitBtn1Click(); }

void TSpotSet::reject()
{
    platform::RunGuarded([this] { BitBtn1Click(); });
}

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
        platform::RunGuarded([this] { FormActivate(); });
    } else if (event->type() == QEvent::WindowActivate) {
        platform::RunGuarded([this] { FormActivate(); });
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
