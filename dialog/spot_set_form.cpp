// The settings dialog's controls, placed by the form's layout:
// absolute positions in pixels at 96 dpi, relative to the parent's client area.

#include "dialog/Delsvset.h"

#include "dialog/dialog_fonts.h"
#include "dialog/dialog_texts.h"
#include "dialog/glyphs.h"
#include "dialog/path_label.h"
#include "dialog/radio_group.h"
#include "dialog/scroll_bar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Plain text shows any markup-like characters literally. A caller that sets another font
// afterwards must call adjustSize again, as Label7, Label8 and Label9 do.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize(); // a label takes the size of its text
    return label;
}

// The move must come before setPath, because setPath fits the text against the room from x() to
// the parent's right edge.
PathLabel* makePathLabel(QWidget* parent, const char* name, int left, int top)
{
    auto* label = new PathLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->setPath(name); // the design caption, replaced before the dialog shows
    return label;
}

// Only WindowText changes, on a copy of the widget's own palette, so the theme's other colours
// stay.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Every bar steps by 1 and pages by 10. The range is set before the value because the default
// range is 0 to 99. SizeSet's start of 100 would be clamped to 99 if the value came first.
// StrongFocus lets both Tab and a click give the bar the focus.
QScrollBar* makeScrollBar(QWidget* parent, const char* name, QRect geometry, int minimum, int maximum, int position)
{
    auto* bar = new ScrollBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(geometry);
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(position);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

QToolButton* makeSpeedButton(QWidget* parent, const char* name, QRect geometry, const QIcon& glyph, const char* hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    // The hint is decoded as UTF-8, while names and button texts are read as Latin-1.
    button->setToolTip(QString::fromUtf8(hint));
    // A speed button never takes the focus, so Enter still presses OK.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The caption is read as Latin-1, so only Latin-1 texts show as written; the icon is drawn at 18
// by 18.
QPushButton* makeGlyphButton(QWidget* parent, const char* name, QRect geometry, const QIcon& glyph, const char* text)
{
    auto* button = new QPushButton(glyph, QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIconSize(QSize(18, 18));
    return button;
}

QWidget* makePanel(QWidget* parent, const char* name, QRect geometry)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    return panel;
}

// Every check box starts checked; the settings file may change that later.
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const char* text, QRect geometry)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setChecked(true);
    return box;
}

} // namespace

// Sets the window first (caption, icon, font, size), then builds the groups top to bottom. Label7
// comes last, under group 5.
void TSpotSet::buildForm()
{
    setObjectName(QStringLiteral("SpotSet"));
    setWindowTitle(QString::fromUtf8(dialog_texts::FormCaption));
    // A normal window: resizable frame, system menu, minimize and maximize boxes.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint);
    setWindowIcon(HatIcon());
    setFont(ArialFont());
    // Input methods are turned off for the whole window.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Client size 471 by 476. The size is not fixed, so the frame can be resized.
    resize(471, 476);

    // Creation order is stacking order: each panel lies above the radio group
    // that it sits in.
    buildSpotGroup();
    buildLabels();
    buildButtons();
    buildImageAndSoundGroups();
    buildControlGroup();

    // Label7 is first sized in the window font, then sized again in the vertical Gothic font. Its
    // black is fixed and does not follow the theme.
    Label7 = makeLabel(this, "Label7", QString::fromUtf8(dialog_texts::Credits), 60, 458);
    Label7->setFont(VerticalGothicFont());
    Label7->adjustSize();
    setTextColour(Label7, Qt::black);
}

// Every position here is relative to GroupBox1. The Fast and Slow labels sit over the ends of the
// speed bar, and the Small and Large labels over the ends of the size bar.
void TSpotSet::buildSpotGroup()
{
    GroupBox1 = new QGroupBox(QStringLiteral(" 1. Spot （スピードとサイズの指定）"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(9, 9, 256, 104);
    GroupBox1->setFont(GothicFont());

    Label1 = makeLabel(GroupBox1, "Label1", QStringLiteral("Fast"), 64, 18);
    Label2 = makeLabel(GroupBox1, "Label2", QStringLiteral("Slow"), 219, 18);
    Label5 = makeLabel(GroupBox1, "Label5", QStringLiteral("Speed"), 10, 35);
    // Range 0 to 40, starting in the middle at 20.
    SpeedSet = makeScrollBar(GroupBox1, "SpeedSet", QRect(64, 35, 177, 13), 0, 40, 20);
    Label3 = makeLabel(GroupBox1, "Label3", QStringLiteral("Small"), 64, 55);
    Label4 = makeLabel(GroupBox1, "Label4", QStringLiteral("Large"), 213, 55);
    Label6 = makeLabel(GroupBox1, "Label6", QStringLiteral("Size"), 10, 65);
    // Range 20 to 180, starting in the middle at 100; this bar is 16 high, against 13 for the
    // speed bar.
    SizeSet = makeScrollBar(GroupBox1, "SizeSet", QRect(64, 73, 177, 16), 20, 180, 100);
}

void TSpotSet::buildLabels()
{
    // Like Label7, it is sized again after its font is changed, and its colour is fixed.
    Label8 = makeLabel(this, "Label8", QStringLiteral("遊べるセーバー・ルメロ３２"), 280, 16);
    Label8->setFont(GothicFont());
    Label8->adjustSize();
    setTextColour(Label8, Qt::black);

    Label9 = makeLabel(this, "Label9", QStringLiteral("Version 1.10"), 328, 32);
    Label9->setFont(ArialFont());
    Label9->adjustSize();
    setTextColour(Label9, Qt::red);
}

void TSpotSet::buildButtons()
{
    // Both buttons are 100 by 25 at x 337. OK is the default button; Cancel is BitBtn1.
    OkButton = makeGlyphButton(this, "OkButton", QRect(337, 66, 100, 25), CheckMarkGlyph(), "OK");
    OkButton->setDefault(true);
    BitBtn1 = makeGlyphButton(this, "BitBtn1", QRect(337, 113, 100, 25), CrossGlyph(), "Cancel");
}

void TSpotSet::buildImageAndSoundGroups()
{
    // Two columns put both items on one row; the first item starts selected.
    RadioGroupCh = new RadioGroup(QStringLiteral(" 2. Action （接触時の動作指定）"),
        { QStringLiteral("Cross （通過）"), QStringLiteral("Reflection （反発)") }, 2, this);
    RadioGroupCh->setObjectName(QStringLiteral("RadioGroupCh"));
    RadioGroupCh->setFont(GothicFont());
    RadioGroupCh->setGeometry(8, 120, 257, 49);
    RadioGroupCh->setItemIndex(0);

    // One column gives three rows; the third item, index 2, starts selected.
    RadioGroup1 = new RadioGroup(
        QStringLiteral(" 3. Image Mode （カラフル ， 特定のビットマップファイル ， スクリーン  の選択）"),
        { QStringLiteral("RGB"), QStringLiteral("BMP"), QStringLiteral("SCREEN") }, 1, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setFont(GothicFont());
    RadioGroup1->setGeometry(8, 175, 457, 80);
    RadioGroup1->setItemIndex(2);

    // The panel lies inside RadioGroup1's area, from 175 to 255 in window coordinates. It is made
    // after the group, so it stacks above it.
    Panel1 = makePanel(this, "Panel1", QRect(72, 204, 385, 30));
    BmpSelectButton
        = makeSpeedButton(Panel1, "BmpSelectButton", QRect(13, 2, 25, 25), PaintBrushGlyph(), dialog_texts::BmpHint);
    // At x 48, just right of the speed button, which ends at 13 + 25 = 38.
    BMPLabel = makePathLabel(Panel1, "BMPLabel", 48, 8);
    BMPLabel->setFont(GothicFont());
    setTextColour(BMPLabel, Qt::black);

    // One column for Yes and No; Yes starts selected.
    RadioGroup2 = new RadioGroup(
        QStringLiteral(" 4. Wav（音の指定）"), { QStringLiteral("Yes"), QStringLiteral("No") }, 1, this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setFont(GothicFont());
    RadioGroup2->setGeometry(8, 256, 457, 73);
    RadioGroup2->setItemIndex(0);

    // Inside RadioGroup2's area, from 256 to 329, and made after it, so it stacks above it.
    Panel2 = makePanel(this, "Panel2", QRect(64, 275, 393, 41));
    WavSelectButton
        = makeSpeedButton(Panel2, "WavSelectButton", QRect(20, 8, 25, 25), LoudspeakerGlyph(), dialog_texts::WavHint);
    // At x 56, just right of the speed button, which ends at 20 + 25 = 45.
    WaveLabel = makePathLabel(Panel2, "WaveLabel", 56, 14);
    WaveLabel->setFont(GothicFont());
    setTextColour(WaveLabel, Qt::black);

    OpenDialog1 = {};
}

// RadioGroup3 and GroupBox2 are children of GroupBox3, so their positions are relative to it.
void TSpotSet::buildControlGroup()
{
    GroupBox3 = new QGroupBox(QStringLiteral(" 5. Control （普通のモード と 遊びモードの指定）"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(8, 330, 457, 120);
    GroupBox3->setFont(GothicFont());

    // With an empty caption the group shows no title; GroupBox3's caption names it.
    RadioGroup3 = new RadioGroup(
        QString(), { QStringLiteral("Normal （普通モード）"), QStringLiteral("Play （遊びモード）") }, 2, GroupBox3);
    RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
    RadioGroup3->setGeometry(16, 16, 425, 41);
    RadioGroup3->setItemIndex(0);

    GroupBox2 = new QGroupBox(QStringLiteral("Stop on （セーバー解除動作）"), GroupBox3);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(16, 65, 425, 43);

    // The check boxes' positions are relative to GroupBox2.
    CheckKey = makeCheckBox(GroupBox2, "CheckKey", "Key Input", QRect(10, 19, 87, 19));
    CheckMouseMove = makeCheckBox(GroupBox2, "CheckMouseMove", "Mouse Move", QRect(146, 20, 103, 19));
    CheckMouseClick = makeCheckBox(GroupBox2, "CheckMouseClick", "Mouse Click", QRect(282, 21, 111, 19));
}

// Tab visits: the two scroll bars, OK, Cancel, the groups 2 to 4, the stop
// boxes and the control group. A radio group is one stop (its selected item).
void TSpotSet::setTabOrder()
{
    // The speed buttons are left out of the chain: they take no focus.
    QList<QWidget*> chain { SpeedSet, SizeSet, OkButton, BitBtn1 };
    // Every item joins the chain, but RadioGroup gives Tab focus only to the selected item, or the
    // first when none is selected, so Tab stops once in each group.
    for (RadioGroup* group : { RadioGroupCh, RadioGroup1, RadioGroup2 })
        for (int i = 0; i < group->count(); ++i)
            chain << group->item(i);
    chain << CheckKey << CheckMouseMove << CheckMouseClick;
    for (int i = 0; i < RadioGroup3->count(); ++i)
        chain << RadioGroup3->item(i);
    // Links each widget to the next; a chain of n widgets makes n - 1 links.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    // The speed bar starts with the focus, so ScrollBar's dotted mark shows on its thumb.
    SpeedSet->setFocus();
}
