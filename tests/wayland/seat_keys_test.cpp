// What the seat reports of a keyboard's keys and a pointer's left button,
// against a compositor of the test's own that plays each case's keyboard or
// pointer exactly (see Keyboard and Pointer): a device that comes while the
// saver runs may have been pressed before the saver could take it, which only
// the keys it holds at its first enter, or the button's release, tell.

#include "platform/wayland/seat_input.h"
#include "platform/wayland/wayland_connection.h"
#include "tests/wayland/capture_compositor.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

using namespace platform::wayland;

namespace {

constexpr auto Timeout = std::chrono::seconds(5);

using Keyboard = CaptureCompositor::Keyboard;

struct Press {
    bool alt = false;
    bool f4 = false;
    friend bool operator==(const Press&, const Press&) = default;
};

void PrintTo(const Press& press, std::ostream* out) { *out << (press.alt ? "Alt+" : "") << (press.f4 ? "F4" : "key"); }

struct KeysCase {
    const char* name;
    Keyboard keyboard;
    std::vector<Press> reported;
    bool surfacesHidden = false; // as the keyboard comes (a box of ours has the keyboard)
    bool firstPressEndsTheSeat = false; // as a key that ends the saver does
};

void PrintTo(const KeysCase& test, std::ostream* out) { *out << test.name; }

// A client of the test's compositor with one surface, which the seat's
// devices enter.
struct Client {
    void connect(const CaptureCompositor& compositor)
    {
        ASSERT_FALSE(compositor.socket().empty());
        connection = WaylandConnection::open(compositor.socket().c_str(), Timeout);
        ASSERT_TRUE(connection);
        const Global* compositorGlobal = connection->find(wl_compositor_interface.name);
        seat = connection->find(wl_seat_interface.name);
        ASSERT_TRUE(compositorGlobal && seat);
        surfaces = connection->bind<wl_compositor>(*compositorGlobal, &wl_compositor_interface, 4);
        surface.reset(wl_compositor_create_surface(surfaces.get()));
    }

    std::unique_ptr<WaylandConnection> connection;
    const Global* seat = nullptr;
    Owned<wl_compositor> surfaces;
    Owned<wl_surface> surface;
};

class SeatKeys : public testing::TestWithParam<KeysCase> { };

TEST_P(SeatKeys, ReportsEveryKeyPressedSinceTheSeatWasTaken)
{
    const KeysCase& test = GetParam();
    const CaptureCompositor compositor({}, test.keyboard);
    Client client;
    ASSERT_NO_FATAL_FAILURE(client.connect(compositor));
    WaylandConnection* connection = client.connection.get();
    const Global* seatGlobal = client.seat;

    std::vector<Press> reported;
    std::unique_ptr<SeatInput> seat;
    seat = std::make_unique<SeatInput>(
        *connection, *seatGlobal, [](wl_surface*) { return TPoint {}; },
        SeatEvents { {}, {}, [&](KeyPress key) {
                        reported.push_back({ key.alt, key.f4 });
                        if (test.firstPressEndsTheSeat)
                            seat.reset();
                    } });
    if (test.surfacesHidden)
        seat->surfacesShown(false);
    // The seat's capabilities (our surfaces back after them, where they were
    // hidden), then the keyboard's whole script.
    ASSERT_TRUE(connection->roundtrip(Timeout));
    if (test.surfacesHidden)
        seat->surfacesShown(true);
    ASSERT_TRUE(connection->roundtrip(Timeout));
    EXPECT_TRUE(test.firstPressEndsTheSeat ? !seat : seat->hasKeyboard());
    EXPECT_EQ(reported, test.reported);
}

INSTANTIATE_TEST_SUITE_P(Wayland, SeatKeys,
    testing::Values(
        // wtype on a seat without a keyboard: pressed before our keyboard
        // existed, released after.
        KeysCase { "AKeyboardThatComesWithAKeyDown", { .held = { KEY_A } }, { Press {} } },
        KeysCase { "AKeyboardThatComesWithAltF4Down", { .held = { KEY_LEFTALT, KEY_F4 }, .modifiers = { "Mod1" } },
            { Press { true, false }, Press { true, true } } },
        KeysCase { "AKeyboardThatComesAndTypes", { .typed = { KEY_A, KEY_F4 } }, { Press {}, Press { false, true } } },
        // The key that started the saver, still down as its surface takes the
        // keyboard, and a key held as the focus moves between its surfaces.
        KeysCase { "AKeyHeldBeforeTheStartIsNoPress",
            { .thereAtTheStart = true, .held = { KEY_ENTER }, .heldAtSecondEnter = { KEY_B } }, {} },
        KeysCase { "AKeyboardThereAtTheStartTypes",
            { .thereAtTheStart = true, .held = { KEY_ENTER }, .typed = { KEY_A } }, { Press {} } },
        KeysCase { "AKeyHeldAsTheFocusMovesIsNoSecondPress", { .held = { KEY_A }, .heldAtSecondEnter = { KEY_A } },
            { Press {} } },
        // Return pressed for a box of ours, still down as the overlays come
        // back.
        KeysCase { "AKeyboardThatComesWhileABoxShowsHoldsNoPressOfOurs", { .held = { KEY_ENTER } }, {}, true },
        // The first of the keys held ends the saver, and the seat with it.
        KeysCase { "TheFirstKeyHeldEndsTheSeat", { .held = { KEY_A, KEY_B }, .typed = { KEY_C } }, { Press {} }, false,
            true }),
    [](const testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

using Pointer = CaptureCompositor::Pointer;

struct ButtonCase {
    const char* name;
    Pointer pointer;
    std::vector<bool> reported; // each left-button change the seat reports, true for a press
    bool surfacesHidden = false; // as the pointer comes (a box of ours has the input)
    bool firstPressEndsTheSeat = false; // as a click that ends the saver does
};

void PrintTo(const ButtonCase& test, std::ostream* out) { *out << test.name; }

class SeatButtons : public testing::TestWithParam<ButtonCase> { };

TEST_P(SeatButtons, ReportsEveryClickSinceTheSeatWasTaken)
{
    const ButtonCase& test = GetParam();
    const CaptureCompositor compositor({}, std::nullopt, test.pointer);
    Client client;
    ASSERT_NO_FATAL_FAILURE(client.connect(compositor));
    WaylandConnection* connection = client.connection.get();
    const Global* seatGlobal = client.seat;

    std::vector<bool> reported;
    std::unique_ptr<SeatInput> seat;
    seat = std::make_unique<SeatInput>(
        *connection, *seatGlobal, [](wl_surface*) { return TPoint {}; },
        SeatEvents { {},
            [&](bool pressed) {
                reported.push_back(pressed);
                if (pressed && test.firstPressEndsTheSeat)
                    seat.reset();
            },
            {} });
    if (test.surfacesHidden)
        seat->surfacesShown(false);
    ASSERT_TRUE(connection->roundtrip(Timeout));
    if (test.surfacesHidden)
        seat->surfacesShown(true);
    ASSERT_TRUE(connection->roundtrip(Timeout));
    EXPECT_EQ(reported, test.reported);
}

INSTANTIATE_TEST_SUITE_P(Wayland, SeatButtons,
    testing::Values(
        // A remote desktop's or a tablet's pointer on a seat without one: the
        // press went before our pointer existed, the release comes after.
        ButtonCase { "APointerThatComesWithItsButtonDown", { .buttons = { { BTN_LEFT, false } } }, { true, false } },
        ButtonCase {
            "APointerThatComesAndClicks", { .buttons = { { BTN_LEFT, true }, { BTN_LEFT, false } } }, { true, false } },
        ButtonCase { "TheRightButtonIsNoClick", { .buttons = { { BTN_RIGHT, false }, { BTN_RIGHT, true } } }, {} },
        // The button that started something before the saver, let go over it.
        ButtonCase { "AButtonHeldBeforeTheStartIsNoClick",
            { .thereAtTheStart = true, .buttons = { { BTN_LEFT, false } } }, { false } },
        // Pressed for a box of ours, let go once the overlays are back.
        ButtonCase { "APointerThatComesWhileABoxShowsBringsNoClickOfOurs", { .buttons = { { BTN_LEFT, false } } },
            { false }, true },
        // The press that stands for the missed one ends the saver, and the
        // seat with it: its release is never reported.
        ButtonCase { "TheMissedPressEndsTheSeat", { .buttons = { { BTN_LEFT, false } } }, { true }, false, true }),
    [](const testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

} // namespace
