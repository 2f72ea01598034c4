#pragma once

// Which parts of the dialog show for the selected items of its radio groups.
// Each rule depends only on the present selection, so applying it again
// changes nothing.

// Items of the image-mode group, the sound group and the control group.
namespace items {
inline constexpr int Rgb = 0;
inline constexpr int Bmp = 1;
inline constexpr int Screen = 2;
inline constexpr int SoundYes = 0;
inline constexpr int SoundNo = 1;
inline constexpr int Normal = 0;
inline constexpr int Play = 1;
} // namespace items

// The BMP button and its path show only in BMP mode.
inline bool BmpPanelShown(int imageModeIndex) { return imageModeIndex == items::Bmp; }
// Inside the shown panel, the path shows only when there is one.
inline bool BmpLabelShown(bool pathEmpty) { return !pathEmpty; }
// The sound button and its path show only while the sound is on.
inline bool WavPanelShown(int soundIndex) { return soundIndex == items::SoundYes; }
// The three stop boxes show only in Normal mode; none selected hides them too.
inline bool StopBoxesShown(int controlIndex) { return controlIndex == items::Normal; }
