// The saver window on Wayland: a layer-shell overlay surface on every output
// (a fullscreen xdg-shell toplevel on each where the compositor has no
// layer-shell), together covering the output layout, read by the process's
// own loop; the frames drawn in memory and sent with exact damage
// (WaylandPresenter).

#include "platform/wayland/wayland_saver_window.h"

#include "platform/error.h"
#include "platform/raster/surface.h"
#include "platform/ui/program_services.h"
#include "platform/wayland/desktop_picture_library.h"
#include "platform/wayland/output_capture.h"
#include "platform/wayland/overlay_surface.h"
#include "platform/wayland/pointer_image.h"
#include "platform/wayland/saver_lock.h"
#include "platform/wayland/seat_input.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/wayland_presenter.h"
#include "platform/wayland/wayland_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <string>

namespace platform {

namespace {

    using namespace std::chrono_literals;
    using namespace platform::wayland;

    constexpr const char* CreateWindowFailedText = "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました";
    constexpr const char* NoEmbeddingText
        = "the preview and the hosted saver need X11: on Wayland no program's window can hold another's, "
          "so only the full-screen saver runs there (lumero32 /s)";

    constexpr auto ConnectTimeout = CompositorAnswerTime;
    constexpr auto FirstBlackTimeout = 200ms;
    // The portal's screenshot, from the question to the picture file: it
    // comes in a fraction of a second where it comes at all.
    constexpr auto PortalTimeout = 2s;

    // What the saver shows on one output.
    struct Screen {
        uint32_t id = 0;
        TRect logical;
        std::unique_ptr<OverlaySurface> overlay;
        bool focusAsked = false;
    };

    // The user's box says only that the window could not be made; which step
    // failed goes to stderr, for whoever reads the session's log.
    [[noreturn]] void failCreation(const char* why)
    {
        std::fprintf(stderr, "lumero32: %s\n", why);
        throw PlatformError(CreateWindowFailedText);
    }

    class WaylandSaverWindow : public SaverWindow {
    public:
        WaylandSaverWindow(SaverWindowEvents& events, ProgramServices& program)
            : m_events(events)
            , m_program(program)
            , m_connection(WaylandConnection::open(nullptr, ConnectTimeout))
        {
            if (!m_connection)
                failCreation("cannot connect to the Wayland compositor, or it did not answer in time");
            const Global* compositor = m_connection->find(wl_compositor_interface.name);
            const Global* shell = m_connection->find(zwlr_layer_shell_v1_interface.name);
            const Global* windows = m_connection->find(xdg_wm_base_interface.name);
            const Global* shm = m_connection->find(wl_shm_interface.name);
            if (!compositor || !(shell || windows) || !shm)
                failCreation("the compositor offers no wl_compositor, wl_shm, or window shell "
                             "(zwlr_layer_shell_v1 or xdg_wm_base)");
            m_compositor = m_connection->bind<wl_compositor>(*compositor, &wl_compositor_interface, 4);
            if (shell)
                m_shell = m_connection->bind<zwlr_layer_shell_v1>(*shell, &zwlr_layer_shell_v1_interface, 3);
            else
                bindWindowShell(*windows);
            m_shm = m_connection->bind<wl_shm>(*shm, &wl_shm_interface, 1);
            m_outputs = std::make_unique<WaylandOutputs>(*m_connection);
            // The outputs' own events, then those of their xdg-output objects.
            if (!m_connection->roundtrip(ConnectTimeout) || !m_connection->roundtrip(ConnectTimeout))
                failCreation("the compositor did not describe its outputs in time");
            const OutputLayout layout = m_outputs->layout();
            const TRect bounds = LayoutBounds(layout);
            if (bounds.isEmpty())
                failCreation("the compositor has no output to cover");
            // The spots move over the layout as it is now, in the pixels of
            // its largest scale, as over an X screen of that many pixels; an
            // output that comes later shows what of the layout it covers,
            // black beyond, and a scale that changes later leaves the canvas
            // as it is (the compositor scales the buffers).
            m_origin = { bounds.Left, bounds.Top };
            m_scale = LayoutScale(layout);
            m_width = bounds.width() * m_scale;
            m_height = bounds.height() * m_scale;
            m_presenter = std::make_unique<WaylandPresenter>(m_shm.get(), m_scale, bindLayers());
            m_pointerImage = std::make_unique<PointerImage>(m_compositor.get(), m_shm.get(), m_scale);
            m_presenter->resize(m_width, m_height);

            if (auto folder = SaverLockFolder())
                if (std::optional<SaverLock> lock = SaverLock::acquire(*folder, WaylandDisplayName()))
                    m_lock.emplace(std::move(*lock));

            watchSocket();
            // Whatever a handler or a frame sent goes out before the loop
            // waits, and nothing read stays queued unhandled.
            m_sources.push_back(m_program.beforeEveryWait([this] { dispatchQueued(); }));
            m_program.onModalBox([this](bool boxShows) { giveWayToBox(boxShows); });
            m_program.onTerminationSignal([this] { closeSaver(); });
        }

        ~WaylandSaverWindow() override
        {
            m_program.onTerminationSignal({});
            m_program.onModalBox({});
            m_program.onCursorShown({});
            for (int id : m_sources)
                m_program.remove(id);
            stopWatching();
            m_seat.reset();
            hideScreens();
            m_goneScreens.clear();
            m_presenter.reset();
            if (m_connection)
                wl_display_flush(display());
        }

        int32_t width() const override { return m_width; }
        int32_t height() const override { return m_height; }
        TPoint pictureSize() const override { return { m_width, m_height }; }

        // The overlays take the outputs' sizes; there is nothing to place.
        void setBounds(int32_t, int32_t, int32_t, int32_t) override { }

        void show() override
        {
            if (m_shown)
                return;
            m_shown = true;
            if (const Global* seat = m_connection->find(wl_seat_interface.name))
                m_seat = std::make_unique<SeatInput>(
                    *m_connection, *seat, [this](wl_surface* surface) { return originOf(surface); },
                    SeatEvents { [this](TPoint onLayout) { pointerMoved(onLayout); },
                        [this](bool pressed) { leftButton(pressed); }, [this](KeyPress key) { keyPressed(key); } },
                    m_pointerImage.get(), m_scale);
            // Hidden, until Play mode shows it at the first movement.
            m_program.onCursorShown([this](bool shown) {
                if (m_seat)
                    m_seat->showPointer(shown);
            });
            m_outputs->onChange([this] { followLayout(); });
            followLayout();
            wl_display_flush(display());
        }

        // Black on every output before the picture's slow part (a large
        // file, a gradient of the layout's size) holds the loop up: the
        // overlays' first configure is answered here. A compositor slower
        // than that gets its answer from the loop.
        void showBeforePicture() override
        {
            show();
            (void)m_connection->dispatchUntil(
                [this] {
                    m_presenter->flush();
                    wl_display_flush(display());
                    return !m_screens.empty() && m_presenter->shownEverywhere();
                },
                FirstBlackTimeout);
        }

        FramePresenter& presenter() override { return *m_presenter; }

        // Where the compositor gives no copy of the screen (GNOME, KWin),
        // the desktop portal's screenshot where the user has allowed this
        // program one and it comes promptly, else the desktop's wallpaper as
        // the desktop lays it out; without either the spots show black.
        // Which one is said in one line, since SCREEN mode then may show no
        // windows. Both come from the desktop picture library, loaded only
        // now; without it the spots show black as well.
        void takeScreenPicture(bool) override
        {
            std::optional<Surface> picture = CaptureLayout(*m_connection, *m_outputs, CaptureTimeout, m_scale);
            if (picture)
                return m_presenter->setPicture(std::move(*picture));
            std::string refused;
            std::string source;
            try {
                picture = PortalScreenshotFromLibrary(m_outputs->layout(), m_scale, PortalTimeout, refused);
                if (picture) {
                    std::fprintf(stderr,
                        "lumero32: the compositor gives no copy of the screen; SCREEN mode shows the desktop "
                        "portal's screenshot\n");
                    return m_presenter->setPicture(std::move(*picture));
                }
                picture = DesktopWallpaperFromLibrary(m_outputs->layout(), m_scale, source);
            } catch (const PlatformError& error) {
                std::fprintf(stderr,
                    "lumero32: the compositor gives no copy of the screen, and neither the portal's screenshot "
                    "nor the wallpaper can be read: %s; SCREEN mode's spots show black\n",
                    error.what());
                return m_presenter->setPicture(Surface());
            }
            if (picture)
                std::fprintf(stderr,
                    "lumero32: the compositor gives no copy of the screen; SCREEN mode shows the desktop's "
                    "wallpaper (%s; no portal screenshot: %s)\n",
                    source.c_str(), refused.c_str());
            else
                std::fprintf(stderr,
                    "lumero32: the compositor gives no copy of the screen, no portal screenshot (%s) and no "
                    "wallpaper (%s); SCREEN mode's spots show black\n",
                    refused.c_str(), source.c_str());
            m_presenter->setPicture(picture ? std::move(*picture) : Surface());
        }

        void sync() override { (void)m_connection->roundtrip(ConnectTimeout); }

        // Latched: an output that comes later waits for its configure without
        // holding up the frames of the others.
        bool readyForFrames() const override
        {
            if (!m_ready && m_shown && !m_screens.empty() && m_presenter->shownEverywhere())
                m_ready = true;
            return m_ready;
        }

        void close() override { closeSaver(); }

    private:
        wl_display* display() const { return m_connection->display(); }

        // Fullscreen toplevels instead of overlays. The compositor pings each
        // client and takes one that does not answer for hung (mutter then
        // offers to end it), so the answer goes out at once.
        void bindWindowShell(const Global& windows)
        {
            static constexpr xdg_wm_base_listener listener = FilledTable<xdg_wm_base_listener>([](auto& on) {
                on.ping = [](void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); };
            });
            m_windowShell = m_connection->bind<xdg_wm_base>(windows, &xdg_wm_base_interface, 5);
            xdg_wm_base_add_listener(m_windowShell.get(), &listener, nullptr);
            if (const Global* activation = m_connection->find(xdg_activation_v1_interface.name))
                m_activation = m_connection->bind<xdg_activation_v1>(*activation, &xdg_activation_v1_interface, 1);
            // The token of whoever started us (a launcher of the desktop's)
            // lets the compositor give the first window the focus at once; it
            // is ours alone, so no child of ours inherits it.
            if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token && *token)
                m_startToken = token;
            unsetenv("XDG_ACTIVATION_TOKEN");
        }

        // A toplevel takes the keyboard only when focused: each one that has
        // mapped asks for the focus once, with the start's token or, without
        // one, a token of its own (a compositor may then only mark it as
        // wanting attention; mutter 43 and 48 give the new window the focus).
        void askFocus()
        {
            if (!m_activation)
                return;
            for (const auto& screen : m_screens) {
                if (screen->focusAsked || !screen->overlay->mapped())
                    continue;
                screen->focusAsked = true;
                wl_surface* surface = screen->overlay->surface();
                if (!m_startToken.empty()) {
                    xdg_activation_v1_activate(m_activation.get(), m_startToken.c_str(), surface);
                    m_startToken.clear();
                    continue;
                }
                static constexpr xdg_activation_token_v1_listener listener
                    = FilledTable<xdg_activation_token_v1_listener>([](auto& on) {
                          on.done = [](void* data, xdg_activation_token_v1*, const char* text) {
                              auto* request = static_cast<FocusRequest*>(data);
                              WaylandSaverWindow& window = *request->window;
                              if (request->surface)
                                  xdg_activation_v1_activate(window.m_activation.get(), text, request->surface);
                              // Its token goes with it, here in its own event, as libwayland allows.
                              std::erase_if(
                                  window.m_focusRequests, [&](const auto& kept) { return kept.get() == request; });
                          };
                      });
                auto request = std::make_unique<FocusRequest>(FocusRequest { this, surface,
                    Owned<xdg_activation_token_v1>(xdg_activation_v1_get_activation_token(m_activation.get())) });
                xdg_activation_token_v1* token = request->token.get();
                xdg_activation_token_v1_add_listener(token, &listener, request.get());
                xdg_activation_token_v1_set_app_id(token, "lumero32");
                xdg_activation_token_v1_set_surface(token, surface);
                xdg_activation_token_v1_commit(token);
                m_focusRequests.push_back(std::move(request));
            }
        }

        // A token asked for a surface, until the compositor hands it over;
        // one that never comes goes with the window.
        struct FocusRequest {
            WaylandSaverWindow* window;
            wl_surface* surface; // nullptr once its screen has gone
            Owned<xdg_activation_token_v1> token;
        };

        // Subsurfaces and viewports let the spots move over one stretched
        // black pixel; without either the presenter sends whole outputs.
        LayerGlobals bindLayers()
        {
            if (const Global* subcompositor = m_connection->find(wl_subcompositor_interface.name))
                m_subcompositor = m_connection->bind<wl_subcompositor>(*subcompositor, &wl_subcompositor_interface, 1);
            if (const Global* viewporter = m_connection->find(wp_viewporter_interface.name))
                m_viewporter = m_connection->bind<wp_viewporter>(*viewporter, &wp_viewporter_interface, 1);
            if (const Global* single = m_connection->find(wp_single_pixel_buffer_manager_v1_interface.name))
                m_singlePixel = m_connection->bind<wp_single_pixel_buffer_manager_v1>(
                    *single, &wp_single_pixel_buffer_manager_v1_interface, 1);
            if (std::getenv("LUMERO_WAYLAND_WHOLE_OUTPUTS"))
                return {};
            return { m_compositor.get(), m_subcompositor.get(), m_viewporter.get(), m_singlePixel.get() };
        }

        // The socket is readable: read what came, as libwayland asks of a
        // program with a loop of its own, and handle it.
        void readEvents()
        {
            while (wl_display_prepare_read(display()) != 0)
                if (!m_connection->dispatchPending())
                    return lost();
            if (wl_display_read_events(display()) < 0)
                return lost();
            dispatchQueued();
        }

        void dispatchQueued()
        {
            if (m_watch < 0 && !m_lost && !readWithoutWaiting())
                return lost();
            if (!m_connection->dispatchPending())
                return lost();
            m_goneScreens.clear();
            dropClosedScreens();
            m_presenter->flush();
            if (closeRequested())
                return closeSaver();
            askFocus();
            wl_display_flush(display());
            noteBlack();
            const uint64_t sent = m_presenter->frames() + m_presenter->commits();
            if (sent != m_sentSeen) {
                m_sentSeen = sent;
                if (!m_hidden && !m_lost && inputWaits())
                    keepQuiet();
                else
                    endQuiet();
            }
        }

        // With LUMERO_FRAME_STATS=FILE, FILE.black gets the moment the
        // compositor had drawn the first black on every output (nanoseconds
        // of the real-time clock, to its milliseconds): its frame callbacks
        // carry the moment of its drawing on the monotonic clock, which
        // wlroots and KWin use.
        void noteBlack()
        {
            if (m_blackNoted)
                return;
            const std::optional<uint32_t> drawn = m_presenter->drawnEverywhereAt();
            if (!drawn)
                return;
            m_blackNoted = true;
            const char* path = std::getenv("LUMERO_FRAME_STATS");
            if (!path || !*path)
                return;
            using namespace std::chrono;
            const auto monotonicMs
                = uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
            const auto before = milliseconds(uint32_t(monotonicMs - *drawn));
            const auto at = duration_cast<nanoseconds>((system_clock::now() - before).time_since_epoch()).count();
            std::FILE* file = std::fopen((std::string(path) + ".black").c_str(), "w");
            if (!file)
                return;
            std::fprintf(file, "%lld\n", static_cast<long long>(at));
            std::fclose(file);
        }

        // What the compositor sends after a commit (the buffers it gives
        // back, the frame callbacks) would wake the process a second time
        // in every frame: after a frame or a commit the socket is not
        // watched for a while, and what came is read before every wait
        // instead, so that at the frames' pace the frame's own wake-up reads
        // it. Input then waits at most that while, or until the next frame.
        static constexpr std::chrono::milliseconds QuietTime { 30 };

        // Input the compositor holds for us can wait that while; a keyboard
        // or pointer that comes with its first key or click cannot: until
        // we ask for it the compositor sends its events to no one, and a
        // virtual keyboard (wtype, a remote desktop, an on-screen keyboard)
        // presses and releases at once. So the socket stays watched while
        // the seat lacks either.
        bool inputWaits() const { return m_seat && m_seat->hasKeyboard() && m_seat->hasPointer(); }

        void watchSocket()
        {
            if (m_watch < 0)
                m_watch = m_program.watch(wl_display_get_fd(display()), [this] { readEvents(); });
        }

        void keepQuiet()
        {
            if (m_watch >= 0) {
                m_program.remove(m_watch);
                m_watch = -1;
            }
            if (m_quietTimer >= 0)
                m_program.remove(m_quietTimer);
            m_quietTimer = m_program.startTimer(QuietTime, [this] { endQuiet(); });
        }

        void endQuiet()
        {
            if (m_quietTimer >= 0)
                m_program.remove(m_quietTimer);
            m_quietTimer = -1;
            if (!m_lost)
                watchSocket();
        }

        void stopWatching()
        {
            for (int* id : { &m_watch, &m_quietTimer })
                if (*id >= 0) {
                    m_program.remove(*id);
                    *id = -1;
                }
        }

        // Reads what has come, if anything; false when the connection broke.
        bool readWithoutWaiting()
        {
            while (wl_display_prepare_read(display()) != 0)
                if (!m_connection->dispatchPending())
                    return false;
            pollfd ready { wl_display_get_fd(display()), POLLIN, 0 };
            if (::poll(&ready, 1, 0) > 0)
                return wl_display_read_events(display()) >= 0;
            wl_display_cancel_read(display());
            return true;
        }

        bool closeRequested() const
        {
            return std::any_of(m_screens.begin(), m_screens.end(),
                [](const std::unique_ptr<Screen>& screen) { return screen->overlay->closeRequested(); });
        }

        // The compositor has gone, or ended our connection: the saver ends.
        void lost()
        {
            if (m_lost)
                return;
            m_lost = true;
            for (int id : m_sources)
                m_program.remove(id);
            m_sources.clear();
            stopWatching();
            m_program.terminate();
        }

        void closeSaver()
        {
            // The first black's moment may still wait unread in the socket.
            if (!m_lost && !m_blackNoted && readWithoutWaiting() && m_connection->dispatchPending())
                noteBlack();
            m_seat.reset();
            hideScreens();
            if (!m_lost)
                wl_display_flush(display());
            m_program.terminate();
        }

        // One overlay on every output of the layout, none on outputs gone.
        void followLayout()
        {
            if (!m_shown || m_hidden)
                return;
            // The new overlays' configures are answered as they come, not at
            // the next frame.
            endQuiet();
            const OutputLayout layout = m_outputs->layout();
            for (auto screen = m_screens.begin(); screen != m_screens.end();) {
                const bool kept = std::any_of(layout.begin(), layout.end(), [&](const OutputPlace& place) {
                    return place.id == (*screen)->id && place.logical == (*screen)->logical;
                });
                if (kept) {
                    ++screen;
                    continue;
                }
                forgetScreen(**screen);
                m_goneScreens.push_back(std::move(*screen));
                screen = m_screens.erase(screen);
            }
            for (const OutputPlace& place : layout) {
                const bool covered = std::any_of(m_screens.begin(), m_screens.end(),
                    [&](const std::unique_ptr<Screen>& screen) { return screen->id == place.id; });
                wl_output* output = m_outputs->output(place.id);
                if (covered || !output)
                    continue;
                auto screen = std::make_unique<Screen>();
                screen->id = place.id;
                screen->logical = place.logical;
                if (m_shell)
                    screen->overlay
                        = std::make_unique<OverlaySurface>(*m_connection, m_compositor.get(), m_shell.get(), output);
                else
                    screen->overlay = std::make_unique<OverlaySurface>(*m_connection, m_compositor.get(),
                        m_windowShell.get(), output, TPoint { place.logical.width(), place.logical.height() });
                const TRect onCanvas = OnCanvas(place.logical, m_origin, m_scale);
                m_presenter->addOutput(*screen->overlay, { onCanvas.Left, onCanvas.Top });
                m_screens.push_back(std::move(screen));
            }
        }

        // A surface whose output went away shows no more.
        void dropClosedScreens()
        {
            std::erase_if(m_screens, [&](const std::unique_ptr<Screen>& screen) {
                if (!screen->overlay->closed())
                    return false;
                forgetScreen(*screen);
                return true;
            });
        }

        void hideScreens()
        {
            for (auto& screen : m_screens) {
                forgetScreen(*screen);
                m_goneScreens.push_back(std::move(screen));
            }
            m_screens.clear();
        }

        // Before its surface goes: no frame, and no focus asked for it.
        void forgetScreen(const Screen& screen)
        {
            m_presenter->removeOutput(*screen.overlay);
            for (const auto& request : m_focusRequests)
                if (request->surface == screen.overlay->surface())
                    request->surface = nullptr;
        }

        // A box of ours shows above everything but an overlay, and takes the
        // keyboard only where no overlay holds it: the overlays go while it
        // shows and come back, repainted whole, when it has gone.
        void giveWayToBox(bool boxShows)
        {
            if (!m_shown)
                return;
            m_hidden = boxShows;
            // The box's own loop runs no timers of ours.
            if (boxShows)
                endQuiet();
            if (m_seat)
                m_seat->surfacesShown(!boxShows);
            if (boxShows)
                hideScreens();
            else
                followLayout();
            wl_display_flush(display());
        }

        TPoint originOf(wl_surface* surface) const
        {
            for (const auto& screen : m_screens)
                if (screen->overlay->surface() == surface)
                    return { screen->logical.Left, screen->logical.Top };
            return m_origin;
        }

        // Wayland tells where the pointer is only once it is over a surface
        // of ours: its first place is where it was when the saver showed.
        // `onLayout` is at the canvas's scale.
        void pointerMoved(TPoint onLayout)
        {
            const TPoint inWindow { onLayout.X - m_origin.X * m_scale, onLayout.Y - m_origin.Y * m_scale };
            if (!m_pointerPlaced) {
                m_pointerPlaced = true;
                m_program.runGuarded([&] { m_events.windowShown(onLayout); });
                return;
            }
            m_program.runGuarded([&] { m_events.pointerMoved(onLayout, inWindow); });
        }

        // Buttons reach us only over our surfaces, which cover every output.
        void leftButton(bool pressed)
        {
            if (pressed)
                m_program.runGuarded([this] { m_events.leftButtonPressed(); });
            else
                m_program.runGuarded([this] { m_events.leftButtonReleased(true); });
        }

        void keyPressed(KeyPress key)
        {
            const PressedKey press { .alt = key.alt, .f4 = key.f4 };
            m_program.runGuarded([&] { m_events.keyPressed(press); });
        }

        SaverWindowEvents& m_events;
        ProgramServices& m_program;
        std::unique_ptr<WaylandConnection> m_connection;
        Owned<wl_compositor> m_compositor;
        Owned<zwlr_layer_shell_v1> m_shell; // or, without it, the two below
        Owned<xdg_wm_base> m_windowShell;
        Owned<xdg_activation_v1> m_activation;
        std::string m_startToken;
        std::vector<std::unique_ptr<FocusRequest>> m_focusRequests;
        Owned<wl_shm> m_shm;
        Owned<wl_subcompositor> m_subcompositor;
        Owned<wp_viewporter> m_viewporter;
        Owned<wp_single_pixel_buffer_manager_v1> m_singlePixel;
        std::unique_ptr<WaylandOutputs> m_outputs;
        std::unique_ptr<WaylandPresenter> m_presenter;
        std::unique_ptr<PointerImage> m_pointerImage;
        std::unique_ptr<SeatInput> m_seat;
        std::vector<std::unique_ptr<Screen>> m_screens;
        // Screens that went (their output did, or the saver hides), kept
        // until the events already queued have been dispatched: they go
        // inside the dispatch, and an event queued behind may name the
        // surface (the keyboard's and the pointer's leave). Debian 12's
        // libwayland (1.21) never frees a surface destroyed while such an
        // event waits in its queue.
        std::vector<std::unique_ptr<Screen>> m_goneScreens;
        std::optional<SaverLock> m_lock;
        std::vector<int> m_sources; // of the loop, removed with the window
        int m_watch = -1; // the socket's watch, none while quiet
        int m_quietTimer = -1;
        uint64_t m_sentSeen = 0; // frames and commits
        bool m_blackNoted = false;
        TPoint m_origin; // the layout's top left corner, in logical pixels
        int32_t m_scale = 1; // the canvas's pixels per logical pixel
        int32_t m_width = 0;
        int32_t m_height = 0;
        bool m_shown = false;
        bool m_hidden = false; // while a box of ours shows
        bool m_lost = false;
        bool m_pointerPlaced = false;
        mutable bool m_ready = false;
    };

} // namespace

std::unique_ptr<SaverWindow> CreateWaylandSaverWindow(
    const SaverWindowPlace& place, SaverWindowEvents& events, ProgramServices& program)
{
    if (place.kind != SaverWindowPlace::Kind::FullScreen)
        throw PlatformError(NoEmbeddingText);
    return std::make_unique<WaylandSaverWindow>(events, program);
}

} // namespace platform
