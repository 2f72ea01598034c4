/*
 * The screen saver's settings dialog as a Qt dialog. The constructor builds the widgets, wires
 * each click through RunHandler and loads the settings from the ini path into the controls. Each
 * show or activation reruns the three radio-group handlers, which show or hide the picture panel,
 * the sound panel and the stop boxes to match the current choices. OK writes the shown values back
 * to the same ini path and closes, and every close ends the application through closeEvent.
 */
#include "dialog/Delsvset.h"

#include "dialog/form/dialog_texts.h"
#include "dialog/handler_guard.h"
#include "dialog/path_label.h"
#include "dialog/radio_group.h"
#include "dialog/start_folders.h"
#include "dialog/form/visibility_rules.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_placement.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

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
    , m_iniPath(std::move(iniPath))
{
    // buildForm must run first: the tab order, the connections and FormCreate all reach the
    // widgets through the member pointers it fills.
    buildForm();
    setTabOrder();
    connectHandlers();
    // The settings are read under the guard, so a failed read is shown in the error box rather
    // than thrown out of the constructor, and the controls keep their form defaults.
    RunHandler([this] { FormCreate(); });
}

void TSpotSet::connectHandlers()
{
    // Each slot wraps its handler in RunHandler, so an exception raised by one click ends only
    // that click and never unwinds into Qt's signal dispatch.
    connect(OkButton, &QPushButton::clicked, this, [this] { RunHandler([this] { OkButtonClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunHandler([this] { BitBtn1Click(); }); });
    connect(BmpSelectButton, &QToolButton::clicked, this, [this] { RunHandler([this] { BmpSelectButtonClick(); }); });
    connect(WavSelectButton, &QToolButton::clicked, this, [this] { RunHandler([this] { WavSelectButtonClick(); }); });
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { RunHandler([this] { RadioGroup1Click(); }); });
    connect(RadioGroup2, &RadioGroup::clicked, this, [this] { RunHandler([this] { RadioGroup2Click(); }); });
    connect(RadioGroup3, &RadioGroup::clicked, this, [this] { RunHandler([this] { RadioGroup3Click(); }); });
}

void TSpotSet::showSettings(const SettingsValues& values)
{
    // The controls bring each value into their range.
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

// The inverse of showSettings, field for field, taken from the widgets' current state, so anything
// changed since loading is included.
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
    // Written whether the stop boxes show or not.
    values.StopOnKey = CheckKey->isChecked();
    values.StopOnMouseMove = CheckMouseMove->isChecked();
    values.StopOnMouseClick = CheckMouseClick->isChecked();
    return values;
}

void TSpotSet::FormCreate()
{
    // The file object is only read here; the values pass straight into the controls and nothing
    // else keeps them.
    const TIniFile file(m_iniPath);
    showSettings(readSettingsValues(file));
}

void TSpotSet::FormActivate()
{
    // All three run so that the hidden or shown parts match the choices loaded by FormCreate, or
    // changed since, each time the window shows or regains activation.
    RadioGroup1Click();
    RadioGroup2Click();
    RadioGroup3Click();
}

void TSpotSet::RadioGroup1Click()
{
    // The label's visibility is decided only while the panel is shown; with the panel hidden, the
    // label keeps its last state.
    const bool shown = BmpPanelShown(RadioGroup1->itemIndex());
    if (shown)
        BMPLabel->setVisible(BmpLabelShown(BMPLabel->path().empty()));
    Panel1->setVisible(shown);
}

void TSpotSet::RadioGroup2Click() { Panel2->setVisible(WavPanelShown(RadioGroup2->itemIndex())); }

void TSpotSet::RadioGroup3Click() { GroupBox2->setVisible(StopBoxesShown(RadioGroup3->itemIndex())); }

void TSpotSet::BmpSelectButtonClick()
{
    choosePath(BMPLabel, dialog_texts::BmpFilter, dialog_texts::BmpTitle, PictureStartFolder());
}

void TSpotSet::WavSelectButtonClick()
{
    choosePath(WaveLabel, dialog_texts::WavFilter, dialog_texts::WavTitle, SoundStartFolder());
}

// Fills the member OpenDialog1, so it opens on the label's current file, in the given start
// folder, with that filter and title. On cancel the label stays as it was. On a choice the label
// takes the path and is shown even if it was hidden for being empty.
void TSpotSet::choosePath(PathLabel* label, const char* filter, const char* title, const std::string& startFolder)
{
    OpenDialog1.fileName = label->path();
    OpenDialog1.filter = filter;
    OpenDialog1.title = title;
    OpenDialog1.initialDir = startFolder;
    const std::optional<std::string> chosen = platform::RunOpenFileDialog(OpenDialog1);
    if (!chosen)
        return;
    label->setPath(*chosen);
    label->setVisible(true);
}

void TSpotSet::OkButtonClick()
{
    // In BMP mode with no file, the warning offers the picker. Whatever the answer, and even if
    // the picker is cancelled, the save below still runs.
    if (RadioGroup1->itemIndex() == items::Bmp && BMPLabel->path().empty()) {
        if (platform::ShowWarning(dialog_texts::BmpMissingWarning) == platform::MessageAnswer::Yes)
            BmpSelectButtonClick();
    }

    // A failed write throws: the later keys stay unwritten and the dialog
    // stays open with its values, so that OK can be pressed again.
    MakeSettingsFolder(m_iniPath);
    TIniFile file(m_iniPath);
    writeSettingsValues(file, shownSettings());

    // Play mode hides the stop boxes and explains how it ends. Otherwise the Alt+F4 note appears
    // only when none of the three stop boxes is checked.
    if (RadioGroup3->itemIndex() == items::Play) {
        GroupBox2->hide();
        platform::ShowInformation(dialog_texts::PlayModeInformation);
    } else if (!CheckKey->isChecked() && !CheckMouseMove->isChecked() && !CheckMouseClick->isChecked()) {
        platform::ShowInformation(dialog_texts::AltF4Information);
    }
    // This goes through closeEvent and so ends the program.
    close();
}

void TSpotSet::BitBtn1Click() { close(); }

// Escape and other rejects reach the Cancel handler, so they close, and end the program, instead
// of only hiding the dialog as QDialog would.
void TSpotSet::reject()
{
    RunHandler([this] { BitBtn1Click(); });
}

bool TSpotSet::event(QEvent* event)
{
    // m_shownOnce restricts centring and the forced activation to the first Show event. Later
    // shows go on to the WindowActivate branch.
    const bool firstShow = event->type() == QEvent::Show && !m_shownOnce;
    if (firstShow) {
        m_shownOnce = true;
        centreOnScreen();
    }
    // The base handler runs between centring and activation, so the window is placed before it
    // appears and activated once it is visible.
    const bool handled = QDialog::event(event);
    if (firstShow) {
        // As the main form the dialog is the active form once it shows, also
        // where no window manager hands it the focus.
        activateWindow();
        RunHandler([this] { FormActivate(); });
    } else if (event->type() == QEvent::WindowActivate) {
        RunHandler([this] { FormActivate(); });
    }
    return handled;
}

// Alt+F4 is the window manager's close command; where none runs, the dialog
// gives it the same meaning itself.
void TSpotSet::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly Alt. Alt+Shift+F4, for instance, goes on to QDialog.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Every way of closing ends the application; nothing is written here.
void TSpotSet::closeEvent(QCloseEvent* event)
{
    // The close is accepted before termination, so no caller can veto it.
    event->accept();
    platform::Application::Terminate();
}

void TSpotSet::centreOnScreen() { platform::CentreFrameOnScreen(*this); }
