// The newer screen copy (ext-image-copy-capture), which Debian 12's
// compositors do not offer yet, against a compositor of the test's own.

#include "platform/wayland/output_capture.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"
#include "tests/wayland/capture_compositor.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::wayland;

namespace {

constexpr auto Timeout = std::chrono::seconds(5);

// The layout's picture as a client of `compositor` copies it, once it knows
// every output.
void captureFrom(const CaptureCompositor& compositor, std::optional<Surface>& picture)
{
    ASSERT_FALSE(compositor.socket().empty());
    const auto connection = WaylandConnection::open(compositor.socket().c_str(), Timeout);
    ASSERT_TRUE(connection);
    WaylandOutputs outputs(*connection);
    ASSERT_TRUE(connection->roundtrip(Timeout));
    ASSERT_TRUE(connection->roundtrip(Timeout));
    ASSERT_EQ(outputs.layout().size(), compositor.outputs().size());
    picture = CaptureLayout(*connection, outputs, Timeout);
}

TEST(ImageCopyCapture, ComposesEveryOutputsCopyIntoOnePictureOfTheLayout)
{
    const CaptureCompositor compositor({ { { 0, 0, 64, 48 } }, { { 64, 16, 96, 40 } } });
    std::optional<Surface> picture;
    ASSERT_NO_FATAL_FAILURE(captureFrom(compositor, picture));
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->bounds(), (TRect { 0, 0, 96, 48 }));
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 96; ++x) {
            uint32_t expected = OpaqueBlack; // beside the second output
            if (x < 64)
                expected = CaptureCompositor::PixelAt(0, x, y) | OpaqueBlack;
            else if (y >= 16 && y < 40)
                expected = CaptureCompositor::PixelAt(1, x - 64, y - 16) | OpaqueBlack;
            ASSERT_EQ(picture->pixel(x, y), expected) << x << "," << y;
        }
}

// One output's copy failing leaves no picture: SCREEN mode's spots go black
// rather than show half a desktop.
TEST(ImageCopyCapture, OneFailedCopyGivesNoPicture)
{
    const CaptureCompositor compositor({ { { 0, 0, 32, 32 } }, { { 32, 0, 64, 32 }, true } });
    std::optional<Surface> picture = Surface(1, 1);
    ASSERT_NO_FATAL_FAILURE(captureFrom(compositor, picture));
    EXPECT_FALSE(picture.has_value());
}

} // namespace
