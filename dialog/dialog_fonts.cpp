#include "dialog/dialog_fonts.h"

#include <QStringList>

namespace {

constexpr int FontPixels = 13;

const QString GothicFamily = QStringLiteral("ＭＳ Ｐゴシック");
const QString VerticalGothicFamily = QStringLiteral("@ＭＳ Ｐゴシック");
const QString ArialFamily = QStringLiteral("Arial");

// Proportional Gothic faces first, then any face with Japanese glyphs.
QStringList japaneseFamilies()
{
    return { QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("VL PGothic"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"), QStringLiteral("TakaoPGothic"),
        QStringLiteral("Droid Sans Fallback"), QStringLiteral("WenQuanYi Zen Hei") };
}

QStringList latinFamilies()
{
    return { QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans") };
}

QFont makeFont(const QString& family, const QStringList& fallbacks)
{
    InstallDialogFontSubstitutes();
    QFont font(family);
    // The named family first; if neither it nor its substitutes exist, the
    // fallbacks are tried in order before the toolkit's own default.
    font.setFamilies(QStringList { family } + fallbacks);
    font.setPixelSize(FontPixels);
    return font;
}

} // namespace

void InstallDialogFontSubstitutes()
{
    if (!QFont::substitutes(GothicFamily).isEmpty())
        return;
    QFont::insertSubstitutions(GothicFamily, japaneseFamilies());
    QFont::insertSubstitutions(VerticalGothicFamily, japaneseFamilies());
    // Latin text in Arial still needs a face for any Japanese it carries.
    QFont::insertSubstitutions(ArialFamily, latinFamilies() + japaneseFamilies());
}

QFont GothicFont() { return makeFont(GothicFamily, japaneseFamilies()); }

QFont VerticalGothicFont()
{
    // Horizontal text in a vertical-writing face looks like the face itself;
    // the toolkit has no vertical-writing variant, so the same Gothic is used.
    return makeFont(VerticalGothicFamily, japaneseFamilies());
}

QFont ArialFont() { return makeFont(ArialFamily, latinFamilies() + japaneseFamilies()); }
