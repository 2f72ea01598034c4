// The labels that the form draws black stay readable on a dark theme, and
// keep their black on a light one: measured on the colours that the widgets
// themselves hold, text against the window's ground.

#include "dialog/qt/Delsvset.h"
#include "dialog/qt/path_label.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A dark theme as desktops ship them: light text on a dark grey window.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

QPalette lightPalette()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    light.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    return light;
}

class TextColourTest : public ::testing::Test {
protected:
    ~TextColourTest() override { QApplication::setPalette(m_original); }

    // The labels that the form draws black: the title, both paths, the credits.
    static std::vector<const QLabel*> blackLabels(const TSpotSet& dialog)
    {
        return { dialog.Label8, dialog.BMPLabel, dialog.WaveLabel, dialog.Label7 };
    }

    // Text against what lies behind it: a label paints no ground of its own.
    static void expectReadable(const QLabel& label)
    {
        SCOPED_TRACE(label.objectName().toStdString());
        const QColor text = label.palette().color(label.foregroundRole());
        const QColor ground = label.parentWidget()->palette().color(label.parentWidget()->backgroundRole());
        EXPECT_GE(contrast(text, ground), 4.5) << text.name().toStdString() << " on " << ground.name().toStdString();
    }

    QTemporaryDir folder;
    std::string iniPath = folder.filePath(QStringLiteral("lumero32.INI")).toStdString();

private:
    QPalette m_original = QApplication::palette();
};

} // namespace

TEST_F(TextColourTest, BlackLabelsAreReadableOnADarkTheme)
{
    QApplication::setPalette(darkPalette());
    TSpotSet dialog(iniPath);
    for (const QLabel* label : blackLabels(dialog))
        expectReadable(*label);
    EXPECT_EQ(dialog.Label9->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << "the red version line";
}

TEST_F(TextColourTest, BlackLabelsStayBlackOnALightThemeAndFollowAChangeOfTheme)
{
    QApplication::setPalette(lightPalette());
    TSpotSet dialog(iniPath);
    for (const QLabel* label : blackLabels(dialog))
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black)) << label->objectName().toStdString();

    // The desktop switches to a dark theme while the dialog is open, and back.
    QApplication::setPalette(darkPalette());
    for (const QLabel* label : blackLabels(dialog))
        expectReadable(*label);
    QApplication::setPalette(lightPalette());
    for (const QLabel* label : blackLabels(dialog))
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black)) << label->objectName().toStdString();
}
