// The settings dialog's widgets, built by walking the form's description:
// each control's kind, parent, geometry, texts, font, colour and tab order
// come from there, in its creation order.

#include "dialog/qt/Delsvset.h"

#include "dialog/form/glyph_pictures.h"
#include "dialog/form/spot_set_layout.h"
#include "dialog/form/text_colours.h"
#include "dialog/qt/dialog_fonts.h"
#include "dialog/qt/glyphs.h"
#include "dialog/qt/path_label.h"
#include "dialog/qt/radio_group.h"
#include "dialog/qt/scroll_bar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <map>

namespace layout = spot_set_layout;

namespace {

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QRect qRect(const layout::Rect& rect) { return { rect.left, rect.top, rect.width, rect.height }; }

QWidget* makeScrollBar(const layout::Control& control, QWidget* parent)
{
    auto* bar = new ScrollBar(parent);
    bar->setRange(control.range.minimum, control.range.maximum);
    bar->setSingleStep(control.range.smallStep);
    bar->setPageStep(control.range.largeStep);
    bar->setValue(control.range.position);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

// The picture's own size: icons are shown pixel for pixel.
QSize glyphSize(layout::Glyph glyph)
{
    const int pixels = layout::PictureOfGlyph(glyph).size;
    return QSize(pixels, pixels);
}

QWidget* makeGlyphButton(const layout::Control& control, QWidget* parent)
{
    auto* button = new QPushButton(GlyphIcon(control.glyph), qText(control.text), parent);
    button->setIconSize(glyphSize(control.glyph));
    // Esc needs no button of its own: the dialog's reject() runs Cancel.
    button->setDefault(control.role == layout::ButtonRole::Default);
    return button;
}

QWidget* makeSpeedButton(const layout::Control& control, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(GlyphIcon(control.glyph));
    button->setIconSize(glyphSize(control.glyph));
    button->setToolTip(qText(control.hint));
    // Tab reaches it, so that a keyboard alone can pick a file; a click
    // leaves the focus where it was, as a speed button's does.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QWidget* makeRadioGroup(const layout::Control& control, QWidget* parent)
{
    QStringList items;
    for (std::string_view item : control.items)
        items << qText(item);
    auto* group = new RadioGroup(qText(control.text), items, control.columns, parent);
    group->setItemIndex(control.itemIndex);
    return group;
}

QWidget* makeWidget(const layout::Control& control, QWidget* parent)
{
    switch (control.kind) {
    case layout::ControlKind::GroupBox:
        return new QGroupBox(qText(control.text), parent);
    case layout::ControlKind::Label: {
        auto* label = new QLabel(qText(control.text), parent);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case layout::ControlKind::PathLabel:
        return new PathLabel(parent);
    case layout::ControlKind::ScrollBar:
        return makeScrollBar(control, parent);
    case layout::ControlKind::GlyphButton:
        return makeGlyphButton(control, parent);
    case layout::ControlKind::SpeedButton:
        return makeSpeedButton(control, parent);
    case layout::ControlKind::RadioGroup:
        return makeRadioGroup(control, parent);
    case layout::ControlKind::Panel:
        return new QWidget(parent);
    case layout::ControlKind::CheckBox: {
        auto* box = new QCheckBox(qText(control.text), parent);
        box->setChecked(control.checked);
        return box;
    }
    }
    return new QWidget(parent);
}

// Name, font, colour and place: the same for every kind. A label sizes
// itself to its text, so only its position comes from the form.
void placeWidget(QWidget* widget, const layout::Control& control)
{
    widget->setObjectName(qText(control.name));
    if (control.font)
        widget->setFont(DialogFont(*control.font));
    switch (control.kind) {
    case layout::ControlKind::PathLabel:
        widget->move(control.bounds.left, control.bounds.top);
        // The design caption, replaced by the settings before the dialog shows.
        static_cast<PathLabel*>(widget)->setPath(std::string(control.text));
        break;
    case layout::ControlKind::Label:
        widget->move(control.bounds.left, control.bounds.top);
        widget->adjustSize();
        break;
    default:
        widget->setGeometry(qRect(control.bounds));
        break;
    }
}

template <class Widget>
void bindControl(Widget*& field, const std::map<std::string_view, QWidget*>& built, std::string_view name)
{
    const auto found = built.find(name);
    field = found == built.end() ? nullptr : qobject_cast<Widget*>(found->second);
    if (field == nullptr)
        qFatal("the form has no control %s of the expected kind", std::string(name).c_str());
}

} // namespace

void TSpotSet::buildForm()
{
    const layout::Form& form = layout::SpotSetForm();
    setObjectName(qText(form.name));
    setWindowTitle(qText(form.caption));
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (form.minMaxBoxes)
        flags |= Qt::WindowMinMaxButtonsHint;
    setWindowFlags(flags);
    setWindowIcon(GlyphIcon(form.icon));
    setFont(DialogFont(form.font));
    setAttribute(Qt::WA_InputMethodEnabled, form.inputMethod);
    resize(form.clientWidth, form.clientHeight);
    if (!form.sizeable)
        setFixedSize(size());

    // Creation order is stacking order: each panel lies above the radio group
    // that it sits in.
    std::map<std::string_view, QWidget*> built { { form.name, this } };
    for (const layout::Control& control : form.controls) {
        QWidget* widget = makeWidget(control, built.at(control.parent));
        placeWidget(widget, control);
        built[control.name] = widget;
    }
    bindControls(built);
    applyTextColours();
}

namespace {

layout::Rgb rgbOf(const QColor& colour)
{
    return { static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
        static_cast<unsigned char>(colour.blue()) };
}

} // namespace

// The form's colours on the ground that the theme gives the window; a theme
// that changes while the dialog shows gets them again.
void TSpotSet::applyTextColours()
{
    const QPalette theme = palette();
    const layout::Rgb ground = rgbOf(theme.color(QPalette::Window));
    const layout::Rgb themeText = rgbOf(theme.color(QPalette::WindowText));
    for (const layout::Control& control : layout::SpotSetForm().controls) {
        if (!control.colour)
            continue;
        auto* widget = findChild<QWidget*>(qText(control.name));
        if (widget == nullptr)
            continue;
        const layout::Rgb colour = layout::TextColourOn(*control.colour, ground, themeText);
        QPalette own = widget->palette();
        own.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
        widget->setPalette(own);
    }
}

void TSpotSet::bindControls(const std::map<std::string_view, QWidget*>& built)
{
    m_widgets = built;
    bindControl(GroupBox1, built, layout::names::GroupBox1);
    bindControl(OkButton, built, layout::names::OkButton);
    bindControl(BitBtn1, built, layout::names::BitBtn1);
    bindControl(SpeedSet, built, layout::names::SpeedSet);
    bindControl(SizeSet, built, layout::names::SizeSet);
    bindControl(Label1, built, layout::names::Label1);
    bindControl(Label2, built, layout::names::Label2);
    bindControl(Label3, built, layout::names::Label3);
    bindControl(Label4, built, layout::names::Label4);
    bindControl(Label5, built, layout::names::Label5);
    bindControl(Label6, built, layout::names::Label6);
    bindControl(RadioGroupCh, built, layout::names::RadioGroupCh);
    bindControl(RadioGroup1, built, layout::names::RadioGroup1);
    bindControl(Panel1, built, layout::names::Panel1);
    bindControl(BmpSelectButton, built, layout::names::BmpSelectButton);
    bindControl(BMPLabel, built, layout::names::BMPLabel);
    bindControl(RadioGroup2, built, layout::names::RadioGroup2);
    bindControl(Panel2, built, layout::names::Panel2);
    bindControl(WavSelectButton, built, layout::names::WavSelectButton);
    bindControl(WaveLabel, built, layout::names::WaveLabel);
    bindControl(GroupBox3, built, layout::names::GroupBox3);
    bindControl(GroupBox2, built, layout::names::GroupBox2);
    bindControl(CheckKey, built, layout::names::CheckKey);
    bindControl(CheckMouseMove, built, layout::names::CheckMouseMove);
    bindControl(CheckMouseClick, built, layout::names::CheckMouseClick);
    bindControl(RadioGroup3, built, layout::names::RadioGroup3);
    bindControl(Label7, built, layout::names::Label7);
    bindControl(Label8, built, layout::names::Label8);
    bindControl(Label9, built, layout::names::Label9);
}

// Tab visits the form's tab sequence; a radio group is one stop (its selected
// item, or the first when none is selected).
void TSpotSet::setTabOrder()
{
    QList<QWidget*> chain;
    for (const layout::Control* control : layout::TabSequence(layout::SpotSetForm())) {
        QWidget* widget = findChild<QWidget*>(qText(control->name));
        if (auto* group = qobject_cast<RadioGroup*>(widget)) {
            for (int i = 0; i < group->count(); ++i)
                chain << group->item(i);
        } else if (widget != nullptr) {
            chain << widget;
        }
    }
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    if (!chain.isEmpty())
        chain.front()->setFocus();
}
