/*
 * Works out the window's share of its screen, scales the full-screen pace by that share and writes
 * the result into the fields; FitPaceToWindow runs those steps in that order.
 */
#include "saver/core/miniature.h"

#include <algorithm>

namespace {

// value * numerator / denominator, rounded half up, for positive values.
int64_t scaledRounded(int64_t value, int64_t numerator, int64_t denominator)
{
    // Adding half the denominator before dividing rounds half up: 100 at 1/3 gives 101 / 3 = 33.
    return (value * numerator + denominator / 2) / denominator;
}

} // namespace

ScreenShare ShareOfScreen(TPoint window, TPoint screen)
{
    if (window.X <= 0 || window.Y <= 0 || screen.X <= 0 || screen.Y <= 0)
        return {};
    // window.X / screen.X against window.Y / screen.Y, without division.
    if (int64_t(window.X) * screen.Y <= int64_t(window.Y) * screen.X)
        return { window.X, screen.X };
    return { window.Y, screen.Y };
}

SpotPace PaceOf(const SaverFields& fields) { return { fields.SpotSize, fields.SpeedMs, fields.WaveChoice }; }

SpotPace MiniaturePace(const SpotPace& fullScreen, ScreenShare share)
{
    if (!share.belowOne())
        return fullScreen;
    SpotPace miniature = fullScreen;
    if (fullScreen.SpotSize > 0)
        miniature.SpotSize = int32_t(std::max<int64_t>(1, scaledRounded(fullScreen.SpotSize, share.part, share.whole)));
    if (fullScreen.SpeedMs > 0) {
        int64_t longer
            = std::min<int64_t>(LongestMiniatureFrameMs, scaledRounded(fullScreen.SpeedMs, share.whole, share.part));
        miniature.SpeedMs = int32_t(std::max<int64_t>(fullScreen.SpeedMs, longer));
    }
    miniature.WaveChoice = modes::SoundOff;
    return miniature;
}

bool FitPaceToWindow(SaverFields& fields, const SpotPace& fullScreen, TPoint window, TPoint screen)
{
    ScreenShare share = ShareOfScreen(window, screen);
    SpotPace pace = MiniaturePace(fullScreen, share);
    fields.SpotSize = pace.SpotSize;
    fields.SpeedMs = pace.SpeedMs;
    fields.WaveChoice = pace.WaveChoice;
    return share.belowOne();
}
