// What the seat reports of a keyboard's keys and a pointer's left button,
// against a compositor of the test's own that plays each case's keyboard or
// pointer exactly (see Keyboard and Pointer): a device that comes while the
// saver runs may have been pressed before the saver could take it, which only
// the keys it holds at its first enter, or the button's release, tell.
// And what an event read together with an overlay's going says of its surface.

#include "platform/wayland/overlay_surface.h"
#include "platform/wayland/seat_input.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_table.h"
#include "tests/wayland/capture_compositor.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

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

// An overlay taken down in the handler of one event, while a later event read
// with it names its surface (as a pointer's enter read with an output's
// removal does): that event still names the surface, which goes after it.
// Had the surface gone at once, libwayland would hand that event's handler a
// null and never free the surface (AddressSanitizer's leak check says so).
TEST(OverlayGoing, EventsReadWithItStillNameItsSurface)
{
    const CaptureCompositor compositor({}, Keyboard { .typed = { KEY_A } });
    Client client;
    ASSERT_NO_FATAL_FAILURE(client.connect(compositor));
    WaylandConnection& connection = *client.connection;
    const Global* shellGlobal = connection.find(zwlr_layer_shell_v1_interface.name);
    ASSERT_TRUE(shellGlobal);
    const auto shell = connection.bind<zwlr_layer_shell_v1>(*shellGlobal, &zwlr_layer_shell_v1_interface, 1);
    // The keyboard enters the last surface made, leaves it after the key and
    // enters it again, all in one go.
    auto overlay = std::make_unique<OverlaySurface>(connection, client.surfaces.get(), shell.get(), nullptr);
    wl_surface* const named = overlay->surface();

    struct Heard {
        std::unique_ptr<OverlaySurface>* overlay;
        bool left = false;
        wl_surface* leftFrom = nullptr;
    } heard { &overlay };
    static constexpr wl_keyboard_listener listener = FilledTable<wl_keyboard_listener>([](auto& on) {
        on.keymap = [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); };
        on.enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {};
        on.key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
            if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
                static_cast<Heard*>(data)->overlay->reset();
        };
        on.leave = [](void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
            static_cast<Heard*>(data)->left = true;
            static_cast<Heard*>(data)->leftFrom = surface;
        };
        on.modifiers = [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {};
        on.repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {};
    });
    const auto seat = connection.bind<wl_seat>(*client.seat, &wl_seat_interface, 5);
    // The seat gains its keyboard right after it is bound.
    static constexpr wl_seat_listener seatListener = FilledTable<wl_seat_listener>([](auto& on) {
        on.capabilities = [](void* data, wl_seat*, uint32_t capabilities) {
            *static_cast<bool*>(data) = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
        };
        on.name = [](void*, wl_seat*, const char*) {};
    });
    bool hasKeyboard = false;
    wl_seat_add_listener(seat.get(), &seatListener, &hasKeyboard);
    ASSERT_TRUE(connection.dispatchUntil([&] { return hasKeyboard; }, Timeout)) << "the seat has no keyboard";
    const Owned<wl_keyboard> keyboard(wl_seat_get_keyboard(seat.get()));
    wl_keyboard_add_listener(keyboard.get(), &listener, &heard);

    ASSERT_TRUE(connection.dispatchUntil([&] { return heard.left; }, Timeout)) << "the keyboard never left";
    EXPECT_FALSE(overlay) << "the key did not take the overlay down";
    EXPECT_EQ(heard.leftFrom, named) << "the leave read with the overlay's going did not name its surface";
}

} // namespace
