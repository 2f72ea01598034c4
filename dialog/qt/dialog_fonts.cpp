#include "dialog/qt/dialog_fonts.h"

#include <QStringList>

namespace {

QString familyName(std::string_view face)
{
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

const QString GothicFamily = familyName(spot_set_layout::GothicFace);
const QString VerticalGothicFamily = familyName(spot_set_layout::VerticalGothicFace);
const QString ArialFamily = familyName(spot_set_layout::ArialFace);

// Proportional Gothic faces first, then any face with Japanese glyphs. The
// Debian package depends on one of their packages, in this order
// (data/CMakeLists.txt): a family added here gets its package there.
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

QFont makeFont(const QString& family, const QStringList& fallbacks, int pixels)
{
    InstallDialogFontSubstitutes();
    QFont font(family);
    // The named family first; if neither it nor its substitutes exist, the
    // fallbacks are tried in order before the toolkit's own default.
    font.setFamilies(QStringList { family } + fallbacks);
    font.setPixelSize(pixels);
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

// Horizontal text in a vertical-writing face looks like the face itself; the
// toolkit has no vertical-writing variant, so its family gets the same
// substitutes as the Gothic.
QFont DialogFont(const spot_set_layout::Font& font)
{
    const QString family = familyName(font.face);
    if (family == ArialFamily)
        return makeFont(family, latinFamilies() + japaneseFamilies(), font.pixels);
    return makeFont(family, japaneseFamilies(), font.pixels);
}
