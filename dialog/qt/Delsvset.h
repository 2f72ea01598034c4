#pragma once

// The settings dialog: shows the eleven settings in five groups, lets the user
// change them and pick the picture and sound files, and stores them all on OK.
// Closing it in any way ends the application.

#include "dialog/form/spot_set_rules.h"

#include <QDialog>
#include <map>
#include <string>
#include <string_view>

class QCheckBox;
class QGroupBox;
class QLabel;
class PathLabel;
class QPushButton;
class QScrollBar;
class QToolButton;
class RadioGroup;
struct SettingsValues;

// The handlers' rules are shared with the other front ends (spot_set_rules.h);
// this class builds the Qt widgets and lends them to those rules.
class TSpotSet : public QDialog, private spot_set::SpotSetControls {
    Q_OBJECT

public:
    // Builds every control and runs FormCreate, which fills them from the
    // settings file at iniPath. The dialog stays hidden until shown.
    explicit TSpotSet(std::string iniPath, QWidget* parent = nullptr);

    // The handlers, each bound to its control's event. An error raised inside
    // one while the dialog runs is shown in the error box and the dialog goes on.
    void OkButtonClick();
    void FormCreate();
    void BitBtn1Click();
    void BmpSelectButtonClick();
    void RadioGroup1Click();
    void FormActivate();
    void WavSelectButtonClick();
    void RadioGroup2Click();
    void RadioGroup3Click();

    // Esc runs BitBtn1Click.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Builds the widgets from the form's description.
    void buildForm();
    // Points each control field at the widget of that name.
    void bindControls(const std::map<std::string_view, QWidget*>& built);
    void setTabOrder();
    void applyTextColours();
    void connectHandlers();
    void centreOnScreen();
    // Enter presses the focused push or picker button, and OK everywhere else.
    void watchEnter();
    void pressForEnter();

    // What the rules ask of the controls.
    SettingsValues shownSettings() const override;
    void showSettings(const SettingsValues& values) override;
    void setBmpPath(const std::string& path) override;
    void setWavePath(const std::string& path) override;
    void setShown(spot_set::Part part, bool shown) override;
    void closeForm() override;

public:
    // The controls, named as in the form's layout.
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QScrollBar* SpeedSet = nullptr;
    QScrollBar* SizeSet = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    RadioGroup* RadioGroupCh = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* BmpSelectButton = nullptr;
    PathLabel* BMPLabel = nullptr;
    RadioGroup* RadioGroup2 = nullptr;
    QWidget* Panel2 = nullptr;
    QToolButton* WavSelectButton = nullptr;
    PathLabel* WaveLabel = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* CheckKey = nullptr;
    QCheckBox* CheckMouseMove = nullptr;
    QCheckBox* CheckMouseClick = nullptr;
    RadioGroup* RadioGroup3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;

private:
    spot_set::SpotSetRules m_rules;
    bool m_shownOnce = false;
};
