#pragma once

// The settings dialog: shows the eleven settings in five groups, lets the user
// change them and pick the picture and sound files, and stores them all on OK.
// Closing it in any way ends the application.

#include "dialog/form/form_binding.h"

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

// The handlers' rules and their glue to the controls are shared with the
// other front ends (form_binding.h); this class builds the Qt widgets and
// answers for them.
class TSpotSet : public QDialog, private spot_set::FormWidgets {
    Q_OBJECT

public:
    // Builds every control and runs FormCreate, which fills them from the
    // settings file at iniPath. The dialog stays hidden until shown.
    explicit TSpotSet(std::string iniPath, QWidget* parent = nullptr);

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

    // The widget of that name and kind; a name the form lacks is a fault.
    template <class Widget> Widget* widgetNamed(std::string_view name) const;

    // What the rules' glue asks of the widgets.
    int position(std::string_view scrollBar) const override;
    void setPosition(std::string_view scrollBar, int position) override;
    int itemIndex(std::string_view radioGroup) const override;
    void setItemIndex(std::string_view radioGroup, int index) override;
    bool isChecked(std::string_view checkBox) const override;
    void setChecked(std::string_view checkBox, bool checked) override;
    std::string path(std::string_view pathLabel) const override;
    void setPath(std::string_view pathLabel, const std::string& path) override;
    void setShown(std::string_view control, bool shown) override;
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
    std::map<std::string_view, QWidget*> m_widgets; // every control by its name
    spot_set::FormBinding m_binding;
    bool m_shownOnce = false;
};
