// The dialog's form as it shows: every control where the form's description
// puts it, nothing clipped or overlapping, its texts in a font that has
// their glyphs, the tab order, hints and pictures.

#include "dialog/form/spot_set_layout.h"
#include "dialog/qt/Delsvset.h"
#include "dialog/qt/radio_group.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace layout = spot_set_layout;

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string rectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
        + std::to_string(r.height());
}

QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    return {};
}

class SpotSetFormTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    TSpotSet dialog { folder.filePath(QStringLiteral("lumero32.INI")).toStdString() };
};

} // namespace

TEST_F(SpotSetFormTest, FormHasItsCaptionSizeAndIcon)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lumero32 Screen Saver for Windows95  Settings"));
    EXPECT_EQ(dialog.size(), QSize(471, 476));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(32, 32)));
}

// The shown dialog against the form's description: every control of the
// form is a widget of its name, in its parent, at its place, with its text.
// Labels size themselves to their text in the face they draw with, so only
// their position comes from the form.
TEST_F(SpotSetFormTest, EveryControlSitsWhereTheFormPutsIt)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const layout::Form& form = layout::SpotSetForm();
    EXPECT_EQ(dialog.objectName(), qText(form.name));
    for (const layout::Control& control : form.controls) {
        SCOPED_TRACE(std::string(control.name));
        const auto* widget = dialog.findChild<QWidget*>(qText(control.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), qText(control.parent));
        const QRect bounds(control.bounds.left, control.bounds.top, control.bounds.width, control.bounds.height);
        const bool sizesItself
            = control.kind == layout::ControlKind::Label || control.kind == layout::ControlKind::PathLabel;
        if (sizesItself) {
            EXPECT_EQ(widget->pos(), bounds.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), bounds) << rectText(widget->geometry());
        }
        // A path label shows the settings' path, not the form's caption.
        if (control.kind != layout::ControlKind::PathLabel && control.kind != layout::ControlKind::RadioGroup
            && control.kind != layout::ControlKind::Panel && control.kind != layout::ControlKind::ScrollBar
            && control.kind != layout::ControlKind::SpeedButton) {
            EXPECT_EQ(textOf(widget), qText(control.text));
        }
    }
    dialog.close();
}

// As the dialog shows, with the sizes that its fonts give: every visible
// widget lies wholly inside its parent and the form, and no two visible
// siblings overlap but a panel over the radio group that the form says it
// lies over. A label whose text grew past its neighbour or the form's edge
// fails here.
TEST_F(SpotSetFormTest, NothingIsClippedAndNoSiblingsOverlap)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const layout::Form& form = layout::SpotSetForm();
    const auto liesOver = [&](const QWidget* upper, const QWidget* lower) {
        for (const layout::Control& control : form.controls)
            if (qText(control.name) == upper->objectName() && !control.liesOver.empty()
                && qText(control.liesOver) == lower->objectName())
                return true;
        return false;
    };
    const QRect client(QPoint(0, 0), dialog.size());
    const std::function<void(const QWidget*)> check = [&](const QWidget* parent) {
        std::vector<const QWidget*> shown;
        for (const QObject* child : parent->children())
            if (const auto* widget = qobject_cast<const QWidget*>(child); widget && widget->isVisible())
                shown.push_back(widget);
        for (const QWidget* widget : shown) {
            const std::string name
                = (widget->objectName().isEmpty() ? "an item of " + parent->objectName() : widget->objectName())
                      .toStdString();
            SCOPED_TRACE(name + " at " + rectText(widget->geometry()));
            EXPECT_TRUE(QRect(QPoint(0, 0), parent->size()).contains(widget->geometry()))
                << "clipped by " << parent->objectName().toStdString();
            const QRect inForm(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(client.contains(inForm)) << "clipped by the form";
            for (const QWidget* other : shown) {
                if (other < widget && widget->geometry().intersects(other->geometry())) {
                    EXPECT_TRUE(liesOver(widget, other) || liesOver(other, widget))
                        << "overlaps " << other->objectName().toStdString() << " at " << rectText(other->geometry());
                }
            }
            check(widget);
        }
    };
    check(&dialog);
    dialog.close();
}

// No text may come out as empty boxes: the face each control draws with must
// hold every character of its text.
TEST_F(SpotSetFormTest, EveryTextHasItsGlyphsInItsFont)
{
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        const QString text = textOf(widget);
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(widget->objectName().toStdString() + " in " + QFontInfo(widget->font()).family().toStdString());
        const QRawFont face = QRawFont::fromFont(widget->font());
        ASSERT_TRUE(face.isValid());
        for (const QChar character : text) {
            if (character == QLatin1Char('&') || character.isSpace())
                continue;
            EXPECT_TRUE(face.supportsCharacter(character)) << QString(character).toStdString();
        }
    }
}

TEST_F(SpotSetFormTest, TabVisitsTheControlsInLayoutOrder)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList visited;
    for (int i = 0; i < 11; ++i) {
        const QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Radio buttons have no names of their own; their group stands for them.
        visited << (focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited,
        (QStringList { "SpeedSet", "SizeSet", "OkButton", "BitBtn1", "RadioGroupCh", "RadioGroup1", "RadioGroup2",
            "WavSelectButton", "CheckKey", "CheckMouseMove", "CheckMouseClick" }));
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "RadioGroup3");
    dialog.close();
}

TEST_F(SpotSetFormTest, SpeedButtonsCarryHintsAndGreyedPictures)
{
    EXPECT_EQ(dialog.BmpSelectButton->toolTip(), QStringLiteral("拡張子が ＢＭＰのファイルを選択して下さい"));
    EXPECT_EQ(dialog.WavSelectButton->toolTip(), QStringLiteral("拡張子が Ｗａｖのファイルを選択して下さい"));
    const QAbstractButton* buttons[]
        = { dialog.OkButton, dialog.BitBtn1, dialog.BmpSelectButton, dialog.WavSelectButton };
    for (const QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QSize size = button->iconSize();
        const QImage normal = button->icon().pixmap(size, QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(size, QIcon::Disabled).toImage();
        EXPECT_FALSE(normal.isNull());
        EXPECT_NE(normal, disabled);
    }
    EXPECT_EQ(dialog.OkButton->iconSize(), QSize(18, 18));
    EXPECT_EQ(dialog.BmpSelectButton->iconSize(), QSize(16, 16));
}

// A keyboard user sees which bar the keys will move.
TEST_F(SpotSetFormTest, FocusedScrollBarShowsAFocusMark)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (QScrollBar* bar : { dialog.SpeedSet, dialog.SizeSet }) {
        SCOPED_TRACE(bar->objectName().toStdString());
        dialog.OkButton->setFocus();
        const QImage plain = bar->grab().toImage();
        bar->setFocus();
        ASSERT_TRUE(bar->hasFocus());
        EXPECT_NE(bar->grab().toImage(), plain);
        dialog.OkButton->setFocus();
        EXPECT_EQ(bar->grab().toImage(), plain);
    }
    dialog.close();
}

// The rows of the group's frame: the first and the last row that the frame
// fills across its whole width (the window's own colour lies outside it).
std::pair<int, int> frameRows(const QImage& frame)
{
    const QRgb outside = frame.pixel(frame.width() - 2, 0);
    std::vector<int> rows;
    for (int y = 0; y < frame.height(); ++y) {
        bool filled = true;
        for (int x = 4; x < frame.width() - 4 && filled; ++x)
            filled = frame.pixel(x, y) != outside;
        if (filled)
            rows.push_back(y);
    }
    return rows.empty() ? std::pair { -1, -1 } : std::pair { rows.front(), rows.back() };
}

// The first and the last row where the items draw anything.
std::pair<int, int> inkRows(const QImage& frame, const QImage& withItems)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y) != withItems.pixel(x, y)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return { first, last };
}

// Every radio group's items keep at least one clear row from the frame's
// top line (below the caption) and from its bottom line.
TEST_F(SpotSetFormTest, RadioItemsKeepClearOfTheGroupFrame)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (RadioGroup* group : { dialog.RadioGroupCh, dialog.RadioGroup1, dialog.RadioGroup2, dialog.RadioGroup3 }) {
        SCOPED_TRACE(group->objectName().toStdString());
        for (int i = 0; i < group->count(); ++i)
            group->item(i)->hide();
        const QImage frame = group->grab().toImage();
        for (int i = 0; i < group->count(); ++i)
            group->item(i)->show();
        const QImage withItems = group->grab().toImage();

        const auto [frameTop, frameBottom] = frameRows(frame);
        const auto [inkTop, inkBottom] = inkRows(frame, withItems);
        ASSERT_GE(frameTop, 0);
        ASSERT_GE(inkTop, 0);
        EXPECT_GE(inkTop, frameTop + 2);
        EXPECT_LE(inkBottom, frameBottom - 2);
    }
    dialog.close();
}
