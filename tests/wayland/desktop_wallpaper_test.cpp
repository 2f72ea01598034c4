/*
 * Checks the desktop-wallpaper helpers through their results alone: which GNOME picture is chosen,
 * how file URIs, colours and fit names are read, which picture GNOME's background XML and KDE's
 * appletsrc give, the size a picture is decoded at, and how LayWallpaper lays a picture on a
 * monitor. Each test builds its input in place and compares against hand-worked values, so none
 * needs a desktop, a file or a compositor.
 */
#include "platform/wayland/desktop_wallpaper.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Opaque colours, alpha in the top byte; Grey is what KDE's Color=128,128,128 must become in the
// KDE test and the background colour in the fit cases.
constexpr uint32_t Red = 0xFFFF0000;
constexpr uint32_t Blue = 0xFF0000FF;
constexpr uint32_t Grey = 0xFF808080;

TEST(DesktopWallpaper, GnomeShowsTheDarkPictureOnlyUnderADarkSchemeThatNamesOne)
{
    // The fields in order: light picture, dark picture, colour scheme, picture options, primary
    // colour.
    GnomeBackground background { "file:///light.png", "file:///dark.png", "prefer-dark", "zoom", "#000000" };
    EXPECT_EQ(ChosenPictureUri(background), "file:///dark.png");
    background.colorScheme = "default";
    EXPECT_EQ(ChosenPictureUri(background), "file:///light.png");
    background.colorScheme = "prefer-dark";
    background.pictureUriDark.clear(); // GNOME 41 and older have no dark picture
    EXPECT_EQ(ChosenPictureUri(background), "file:///light.png");
}

TEST(DesktopWallpaper, ReadsTheDesktopsUrisAndColours)
{
    EXPECT_EQ(PathOfFileUri("file:///usr/share/backgrounds/a%20b.jpg"), "/usr/share/backgrounds/a b.jpg");
    EXPECT_EQ(PathOfFileUri("file://localhost/x.png"), "/x.png");
    EXPECT_EQ(PathOfFileUri("/home/u/Pictures/x.png"), "/home/u/Pictures/x.png");
    // A file URI naming a host other than localhost has no local path, so no path is expected.
    EXPECT_EQ(PathOfFileUri("file://server/x.png"), std::nullopt);
    EXPECT_EQ(PathOfFileUri("https://example.org/x.png"), std::nullopt);
    EXPECT_EQ(PathOfFileUri(""), std::nullopt);

    EXPECT_EQ(ParseDesktopColour("#336699"), 0xFF336699u);
    EXPECT_EQ(ParseDesktopColour("#fff"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseDesktopColour("51,102,153"), 0xFF336699u);
    // Four numbers are accepted but only the first three reach the colour, which stays opaque.
    EXPECT_EQ(ParseDesktopColour("51,102,153,255"), 0xFF336699u); // its alpha left aside
    EXPECT_EQ(ParseDesktopColour("#33669"), std::nullopt);
    // 300 is out of the 0 to 255 range of a channel, so the whole colour is refused.
    EXPECT_EQ(ParseDesktopColour("1,2,300"), std::nullopt);
    EXPECT_EQ(WallpaperFitNamed("spanned"), WallpaperFit::Spanned);
    // An unknown fit name is expected to fall back to Zoom, not to fail.
    EXPECT_EQ(WallpaperFitNamed("something new"), WallpaperFit::Zoom);
}

TEST(DesktopWallpaper, GnomesBackgroundXmlGivesItsStaticPictureOfTheNearestSize)
{
    // As Debian's desktop-base writes it: one picture in several sizes.
    const char* sizes = R"(<background>
  <static>
    <duration>8640000.0</duration>
    <file>
      <size width="1920" height="1080">/usr/share/wallpaper/1920x1080.svg</size>
      <size width="1280" height="720">/usr/share/wallpaper/1280x720.svg</size>
      <size width="3840" height="2160">/usr/share/wallpaper/3840x2160.svg</size>
    </file>
  </static>
</background>)";
    // Nearest size: 1366x768 is closer to 1280x720 than to 1920x1080, and 2560x1440 closer to
    // 1920x1080 than to 3840x2160.
    EXPECT_EQ(StaticPictureOfBackgroundXml(sizes, { 1366, 768 }), "/usr/share/wallpaper/1280x720.svg");
    EXPECT_EQ(StaticPictureOfBackgroundXml(sizes, { 2560, 1440 }), "/usr/share/wallpaper/1920x1080.svg");
    // A slide show: its first picture.
    const char* show = "<background><static><duration>60</duration><file> /a.jpg </file></static>"
                       "<transition><duration>5</duration><from>/a.jpg</from><to>/b.jpg</to></transition>"
                       "<static><file>/b.jpg</file></static></background>";
    // The first static's file is expected with the spaces around it trimmed.
    EXPECT_EQ(StaticPictureOfBackgroundXml(show, { 1280, 720 }), "/a.jpg");
    EXPECT_EQ(StaticPictureOfBackgroundXml("<background></background>", { 1280, 720 }), std::nullopt);
}

TEST(DesktopWallpaper, KdeGivesTheFirstPictureContainmentWithItsFillAndColour)
{
    // Containment 1 uses the colour plugin, so it is passed over; 7 is the first with an image,
    // and 8's picture is expected to be ignored.
    const char* appletsrc = "[Containments][1]\nwallpaperplugin=org.kde.color\n"
                            "[Containments][1][Wallpaper][org.kde.color][General]\nColor=1,2,3\n"
                            "[Containments][7][Wallpaper][org.kde.image][General]\n"
                            "Color=128,128,128\nFillMode=1\nImage=file:///usr/share/wallpapers/Next/\n"
                            "[Containments][8][Wallpaper][org.kde.image][General]\nImage=/other.png\n";
    const std::optional<KdeWallpaper> wallpaper = KdeWallpaperOfAppletsrc(appletsrc);
    ASSERT_TRUE(wallpaper);
    EXPECT_EQ(wallpaper->image, "file:///usr/share/wallpapers/Next/");
    EXPECT_EQ(wallpaper->fit, WallpaperFit::Scaled);
    EXPECT_EQ(wallpaper->colour, Grey);
    // A containment with a fill mode but no Image gives no wallpaper at all.
    EXPECT_EQ(
        KdeWallpaperOfAppletsrc("[Containments][1][Wallpaper][org.kde.image][General]\nFillMode=0\n"), std::nullopt);
}

TEST(DesktopWallpaper, IsDecodedAtTheSizeItShowsAt)
{
    const TPoint monitor { 1920, 1080 };
    const TPoint photo { 3840, 2880 }; // 4:3, larger
    // Zoom covers the monitor: scale max(1920/3840, 1080/2880) = 0.5 gives 1920x1440, of which the
    // monitor shows a 1080-high band.
    EXPECT_EQ(WallpaperDecodeSize(photo, WallpaperFit::Zoom, monitor), (TPoint { 1920, 1440 }));
    EXPECT_EQ(WallpaperDecodeSize(photo, WallpaperFit::Spanned, monitor), (TPoint { 1920, 1440 }));
    // Scaled fits inside: scale min(0.5, 0.375) = 0.375 gives 1440x1080.
    EXPECT_EQ(WallpaperDecodeSize(photo, WallpaperFit::Scaled, monitor), (TPoint { 1440, 1080 }));
    EXPECT_EQ(WallpaperDecodeSize(photo, WallpaperFit::Stretched, monitor), monitor);
    EXPECT_EQ(WallpaperDecodeSize(photo, WallpaperFit::Centered, monitor), photo);
    EXPECT_EQ(WallpaperDecodeSize(photo, WallpaperFit::Tiled, monitor), photo);
    // A drawing of a nominal size below the monitor's is drawn larger.
    EXPECT_EQ(WallpaperDecodeSize({ 1280, 720 }, WallpaperFit::Zoom, monitor), monitor);
}

// A picture of two pixels, red then blue, on a monitor of 4 x 4, each fit
// row by row (R red, B blue, . the background colour).
struct FitCase {
    const char* name;
    WallpaperFit fit;
    const char* rows[4];
};

// Traced for the 2x1 picture on 4x4: zoom scales by max(2, 4) = 4 to 8x4 and shows its middle
// columns 2 to 5, so two red then two blue; scaled uses min(2, 4) = 2, a 4x2 band centred in rows
// 1 and 2; centered puts it at ((4-2)/2, (4-1)/2) = (1, 1).
const FitCase FitCases[] = {
    { "zoom cuts the sides", WallpaperFit::Zoom, { "RRBB", "RRBB", "RRBB", "RRBB" } },
    { "spanned as zoom", WallpaperFit::Spanned, { "RRBB", "RRBB", "RRBB", "RRBB" } },
    { "stretched", WallpaperFit::Stretched, { "RRBB", "RRBB", "RRBB", "RRBB" } },
    { "scaled fits whole", WallpaperFit::Scaled, { "....", "RRBB", "RRBB", "...." } },
    { "centered at its size", WallpaperFit::Centered, { "....", ".RB.", "....", "...." } },
    { "tiled", WallpaperFit::Tiled, { "RBRB", "RBRB", "RBRB", "RBRB" } },
    { "none", WallpaperFit::None, { "....", "....", "....", "...." } },
};

TEST(DesktopWallpaper, LaysThePictureOnAMonitorAsTheDesktopDoes)
{
    Surface image(2, 1);
    image.row(0)[0] = Red;
    image.row(0)[1] = Blue;
    for (const FitCase& test : FitCases) {
        SCOPED_TRACE(test.name);
        const Surface laid = LayWallpaper(image, test.fit, Grey, 4, 4);
        // The result must be exactly the monitor's size; otherwise the pixel reads below would not
        // match the rows.
        ASSERT_EQ(laid.bounds(), (TRect { 0, 0, 4, 4 }));
        for (int32_t y = 0; y < 4; ++y) {
            std::string row;
            for (int32_t x = 0; x < 4; ++x)
                row += laid.pixel(x, y) == Red ? 'R'
                    : laid.pixel(x, y) == Blue ? 'B'
                    : laid.pixel(x, y) == Grey ? '.'
                                               : '?';
            EXPECT_EQ(row, test.rows[y]) << "row " << y;
        }
    }
}

} // namespace
