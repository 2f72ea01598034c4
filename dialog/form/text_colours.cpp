/*
 * Picks a readable text colour by the WCAG contrast. Each sRGB channel is linearised and weighted
 * into a luminance, and two luminances give the ratio that TextColourOn tests against
 * ReadableContrast.
 */
#include "dialog/form/text_colours.h"

#include <algorithm>
#include <cmath>

namespace spot_set_layout {

namespace {

    // One channel of sRGB, linearised.
    double linear(unsigned char channel)
    {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }

    double luminance(const Rgb& colour)
    {
        return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
    }

} // namespace

double ContrastRatio(const Rgb& first, const Rgb& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb TextColourOn(const Rgb& design, const Rgb& ground, const Rgb& themeText)
{
    // Black on a ground of 51,51,51 (luminance about 0.033) gives 0.083 / 0.05 ≈ 1.7, below 4.5,
    // so the theme colour is weighed; it wins only if its own ratio is higher.
    if (design != Black || ContrastRatio(design, ground) >= ReadableContrast)
        return design;
    return ContrastRatio(themeText, ground) > ContrastRatio(design, ground) ? themeText : design;
}

} // namespace spot_set_layout
