/*
 * Runs a small Wayland server on its own thread, listening on a socket in a fresh temporary
 * folder. For each given output it offers wl_output, together with the ext image capture source
 * and copy managers. A capture fills a client's shm buffer with the PixelAt pattern, or fails when
 * the output is marked to fail or the buffer does not fit. With a keyboard or pointer script it
 * also offers wl_compositor, wl_seat and layer shell. These replay the script to the newest
 * surface when the client asks for a keyboard or pointer. Resources find their state through user
 * data: an OutputGlobal for outputs and sources, a Capture for sessions and frames, and the Seat
 * for compositor, surface and seat objects.
 */
#include "tests/wayland/capture_compositor.h"

#include "platform/wayland/wayland_table.h"
#include "protocols/ext-image-capture-source-v1-server-protocol.h"
#include "protocols/ext-image-copy-capture-v1-server-protocol.h"
// The layer-shell header names an argument `namespace`, a keyword of C++.
#define namespace layerNamespace
#include "protocols/wlr-layer-shell-unstable-v1-server-protocol.h"
#undef namespace

#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// State shared by the compositor, surface and seat globals. It is owned by m_seat and lives as
// long as the display.
struct CaptureCompositor::Seat {
    std::optional<Keyboard> keyboard;
    std::optional<Pointer> pointer;
    // The most recently created surface that is still alive, which keyboard and pointer events
    // enter. It is null when no surface has been made or the last one was destroyed.
    wl_resource* lastSurface = nullptr;
    // Incremented before each event that takes a serial, so serials start at 1 and never repeat.
    uint32_t serial = 0;
};

namespace {

using platform::wayland::FilledTable;

using OutputGlobal = CaptureCompositor::OutputGlobal;

// What a capture session or its frame was made for.
struct Capture {
    const OutputGlobal* output;
    // Set by attach_buffer; null until then, and capture then fails.
    wl_resource* buffer = nullptr;
};

void destroyResource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// Each session and each frame owns its own Capture, freed when its resource goes.
void deleteCapture(wl_resource* resource) { delete static_cast<Capture*>(wl_resource_get_user_data(resource)); }

// Both wl_output resources and capture sources carry the OutputGlobal as their user data.
const OutputGlobal* outputOf(wl_resource* resource)
{
    return static_cast<const OutputGlobal*>(wl_resource_get_user_data(resource));
}

void fill(wl_resource* frame, const Capture& capture)
{
    // Fails when no buffer is attached, the buffer is not shm, the output is set to fail copies,
    // or the buffer's size differs from the output's place.
    wl_shm_buffer* shm = capture.buffer ? wl_shm_buffer_get(capture.buffer) : nullptr;
    const TRect& place = capture.output->output.place;
    if (!shm || capture.output->output.copyFails || wl_shm_buffer_get_width(shm) != place.width()
        || wl_shm_buffer_get_height(shm) != place.height()) {
        ext_image_copy_capture_frame_v1_send_failed(frame, EXT_IMAGE_COPY_CAPTURE_FRAME_V1_FAILURE_REASON_UNKNOWN);
        return;
    }
    wl_shm_buffer_begin_access(shm);
    auto* rows = static_cast<uint8_t*>(wl_shm_buffer_get_data(shm));
    for (int32_t y = 0; y < place.height(); ++y) {
        // Uses the buffer's stride rather than width*4, so padded rows also work. The 64-bit
        // product keeps tall buffers from overflowing.
        auto* row = reinterpret_cast<uint32_t*>(rows + int64_t(y) * wl_shm_buffer_get_stride(shm));
        for (int32_t x = 0; x < place.width(); ++x)
            row[x] = CaptureCompositor::PixelAt(capture.output->index, x, y);
    }
    wl_shm_buffer_end_access(shm);
    // A successful copy sends transform, full damage and a zero presentation time, then ready,
    // which tells the client the buffer is filled.
    ext_image_copy_capture_frame_v1_send_transform(frame, WL_OUTPUT_TRANSFORM_NORMAL);
    ext_image_copy_capture_frame_v1_send_damage(frame, 0, 0, place.width(), place.height());
    ext_image_copy_capture_frame_v1_send_presentation_time(frame, 0, 0, 0);
    ext_image_copy_capture_frame_v1_send_ready(frame);
}

constexpr struct ext_image_copy_capture_frame_v1_interface FrameRequests
    = FilledTable<struct ext_image_copy_capture_frame_v1_interface>([](auto& on) {
          on.destroy = destroyResource;
          on.attach_buffer = [](wl_client*, wl_resource* frame, wl_resource* buffer) {
              static_cast<Capture*>(wl_resource_get_user_data(frame))->buffer = buffer;
          };
          // Damage hints are ignored, because fill always rewrites and reports the whole buffer.
          on.damage_buffer = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {};
          on.capture = [](wl_client*, wl_resource* frame) {
              fill(frame, *static_cast<Capture*>(wl_resource_get_user_data(frame)));
          };
      });

constexpr struct ext_image_copy_capture_session_v1_interface SessionRequests
    = FilledTable<struct ext_image_copy_capture_session_v1_interface>([](auto& on) {
          on.create_frame = [](wl_client* client, wl_resource* session, uint32_t id) {
              wl_resource* frame = wl_resource_create(client, &ext_image_copy_capture_frame_v1_interface, 1, id);
              // A new Capture copies only the session's output. Its buffer starts null, so each
              // frame needs its own attach_buffer.
              auto* capture = new Capture { static_cast<Capture*>(wl_resource_get_user_data(session))->output };
              wl_resource_set_implementation(frame, &FrameRequests, capture, deleteCapture);
          };
          on.destroy = destroyResource;
      });

constexpr struct ext_image_copy_capture_manager_v1_interface CopyRequests
    = FilledTable<struct ext_image_copy_capture_manager_v1_interface>([](auto& on) {
          on.create_session = [](wl_client* client, wl_resource*, uint32_t id, wl_resource* source, uint32_t) {
              wl_resource* session = wl_resource_create(client, &ext_image_copy_capture_session_v1_interface, 1, id);
              const OutputGlobal* output = outputOf(source);
              wl_resource_set_implementation(session, &SessionRequests, new Capture { output }, deleteCapture);
              // A format we cannot read first: the client takes one it can.
              ext_image_copy_capture_session_v1_send_buffer_size(
                  session, uint32_t(output->output.place.width()), uint32_t(output->output.place.height()));
              // XRGB8888 is the format fill writes, as 32-bit words.
              ext_image_copy_capture_session_v1_send_shm_format(session, WL_SHM_FORMAT_RGB565);
              ext_image_copy_capture_session_v1_send_shm_format(session, WL_SHM_FORMAT_XRGB8888);
              ext_image_copy_capture_session_v1_send_done(session);
          };
          // Cursor sessions are accepted but create no object.
          on.create_pointer_cursor_session = [](wl_client*, wl_resource*, uint32_t, wl_resource*, wl_resource*) {};
          on.destroy = destroyResource;
      });

constexpr struct ext_image_capture_source_v1_interface SourceRequests
    = FilledTable<struct ext_image_capture_source_v1_interface>([](auto& on) { on.destroy = destroyResource; });

constexpr struct ext_output_image_capture_source_manager_v1_interface SourceManagerRequests
    = FilledTable<struct ext_output_image_capture_source_manager_v1_interface>([](auto& on) {
          on.create_source = [](wl_client* client, wl_resource*, uint32_t id, wl_resource* output) {
              wl_resource* source = wl_resource_create(client, &ext_image_capture_source_v1_interface, 1, id);
              // No destroy callback, because the OutputGlobal belongs to m_globals and outlives
              // the source. const_cast is needed only because user data is untyped.
              wl_resource_set_implementation(
                  source, &SourceRequests, const_cast<OutputGlobal*>(outputOf(output)), nullptr);
          };
          on.destroy = destroyResource;
      });

constexpr struct wl_output_interface OutputRequests
    = FilledTable<struct wl_output_interface>([](auto& on) { on.release = destroyResource; });

template <typename Requests>
void bindTo(wl_client* client, void* data, uint32_t version, uint32_t id, const wl_interface* interface,
    const Requests* requests)
{
    wl_resource* resource = wl_resource_create(client, interface, int(version), id);
    // Used for globals whose data is not owned, so nothing is freed with the resource.
    wl_resource_set_implementation(resource, requests, data, nullptr);
}

void bindOutput(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &wl_output_interface, int(version), id);
    wl_resource_set_implementation(resource, &OutputRequests, data, nullptr);
    const TRect& place = static_cast<OutputGlobal*>(data)->output.place;
    wl_output_send_geometry(
        resource, place.Left, place.Top, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "test", WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, place.width(), place.height(), 60000);
    wl_output_send_scale(resource, 1);
    wl_output_send_done(resource);
}

using Seat = CaptureCompositor::Seat;

// Requests that end their object end it; the others are taken and dropped.
int destroyOrIgnore(const void*, void* target, uint32_t, const wl_message* message, wl_argument*)
{
    // Every other request is taken without effect. Returning 0 tells libwayland the request was
    // handled.
    if (std::strcmp(message->name, "destroy") == 0 || std::strcmp(message->name, "release") == 0)
        wl_resource_destroy(static_cast<wl_resource*>(target));
    return 0;
}

// Called when a surface is destroyed. It clears lastSurface only if that surface was the newest,
// so later enter events never name a destroyed surface.
void forgetSurface(wl_resource* surface)
{
    auto* seat = static_cast<Seat*>(wl_resource_get_user_data(surface));
    if (seat->lastSurface == surface)
        seat->lastSurface = nullptr;
}

const struct wl_compositor_interface CompositorRequests = FilledTable<struct wl_compositor_interface>([](auto& on) {
    on.create_surface = [](wl_client* client, wl_resource* compositor, uint32_t id) {
        auto* seat = static_cast<Seat*>(wl_resource_get_user_data(compositor));
        wl_resource* surface
            = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
        // One dispatcher handles every wl_surface request, such as attach or commit, so surfaces
        // need no request table. Seat is the user data, for forgetSurface.
        wl_resource_set_dispatcher(surface, destroyOrIgnore, nullptr, seat, forgetSurface);
        seat->lastSurface = surface;
    };
    on.create_region = [](wl_client* client, wl_resource*, uint32_t id) {
        wl_resource* region = wl_resource_create(client, &wl_region_interface, 1, id);
        // Regions are accepted and dropped; they carry no data.
        wl_resource_set_dispatcher(region, destroyOrIgnore, nullptr, nullptr, nullptr);
    };
});

constexpr struct zwlr_layer_shell_v1_interface LayerShellRequests
    = FilledTable<struct zwlr_layer_shell_v1_interface>([](auto& on) {
          on.get_layer_surface
              = [](wl_client* client, wl_resource*, uint32_t id, wl_resource*, wl_resource*, uint32_t, const char*) {
                    wl_resource* layer = wl_resource_create(client, &zwlr_layer_surface_v1_interface, 1, id);
                    // The layer surface gets no configure from here; its requests are only taken
                    // or, for destroy, ended.
                    wl_resource_set_dispatcher(layer, destroyOrIgnore, nullptr, nullptr, nullptr);
                };
          on.destroy = destroyResource;
      });

// xkbcommon's default layout as the text a wl_keyboard.keymap sends; -1
// when there is none.
int keymapFile(uint32_t& size)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Both null names mean xkbcommon picks its default rules, model, layout, variant and options.
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    int fd = text ? memfd_create("keymap", MFD_CLOEXEC) : -1;
    // The size includes the terminating NUL, which the text keymap format expects the client to
    // find.
    size = text ? uint32_t(std::strlen(text) + 1) : 0;
    // A short write counts as failure, and the caller then sees -1.
    if (fd >= 0 && write(fd, text, size) != ssize_t(size)) {
        close(fd);
        fd = -1;
    }
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return fd;
}

// The modifier mask of xkb modifier names in the default layout.
uint32_t modifierMask(const std::vector<std::string>& names)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    uint32_t mask = 0;
    for (const std::string& name : names)
        if (keymap)
            mask |= 1u << xkb_keymap_mod_get_index(keymap, name.c_str());
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return mask;
}

void sendEnter(wl_resource* keyboard, Seat& seat, const std::vector<uint32_t>& held, uint32_t modifiers)
{
    wl_array keys;
    wl_array_init(&keys);
    for (uint32_t key : held)
        *static_cast<uint32_t*>(wl_array_add(&keys, sizeof key)) = key;
    // Keys are put into the enter event as an array of 32-bit key codes, and the modifiers event
    // follows with its own serial.
    wl_keyboard_send_enter(keyboard, ++seat.serial, seat.lastSurface, &keys);
    wl_array_release(&keys);
    wl_keyboard_send_modifiers(keyboard, ++seat.serial, modifiers, 0, 0, 0);
}

void playKeyboard(wl_resource* keyboard, Seat& seat)
{
    uint32_t size = 0;
    const int keymap = keymapFile(size);
    // Without a keymap or a surface, the client gets an implementation error, which disconnects
    // it.
    if (keymap < 0 || !seat.lastSurface) {
        wl_client_post_implementation_error(wl_resource_get_client(keyboard), "no keymap or no surface to enter");
        return;
    }
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap, size);
    close(keymap);
    // Plays the whole script at once: enter with held keys and modifiers, release the held keys,
    // clear modifiers, press and release each typed key, leave, then enter again with
    // heldAtSecondEnter and no modifiers.
    const CaptureCompositor::Keyboard& script = *seat.keyboard;
    sendEnter(keyboard, seat, script.held, modifierMask(script.modifiers));
    for (uint32_t key : script.held)
        wl_keyboard_send_key(keyboard, ++seat.serial, 0, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_keyboard_send_modifiers(keyboard, ++seat.serial, 0, 0, 0, 0);
    for (uint32_t key : script.typed) {
        wl_keyboard_send_key(keyboard, ++seat.serial, 0, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_keyboard_send_key(keyboard, ++seat.serial, 0, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    wl_keyboard_send_leave(keyboard, ++seat.serial, seat.lastSurface);
    sendEnter(keyboard, seat, script.heldAtSecondEnter, 0);
}

void playPointer(wl_resource* pointer, Seat& seat)
{
    if (!seat.lastSurface) {
        wl_client_post_implementation_error(wl_resource_get_client(pointer), "no surface to enter");
        return;
    }
    // Enters at surface position 10,10, then sends each scripted button in order, each with a new
    // serial.
    wl_pointer_send_enter(pointer, ++seat.serial, seat.lastSurface, wl_fixed_from_int(10), wl_fixed_from_int(10));
    for (const auto& [button, pressed] : seat.pointer->buttons)
        wl_pointer_send_button(pointer, ++seat.serial, 0, button,
            pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
}

const struct wl_seat_interface SeatRequests = FilledTable<struct wl_seat_interface>([](auto& on) {
    on.get_pointer = [](wl_client* client, wl_resource* seatResource, uint32_t id) {
        wl_resource* pointer
            = wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(seatResource), id);
        wl_resource_set_dispatcher(pointer, destroyOrIgnore, nullptr, nullptr, nullptr);
        auto& seat = *static_cast<Seat*>(wl_resource_get_user_data(seatResource));
        // The script plays again for each get_pointer, each time to the newest surface.
        if (seat.pointer)
            playPointer(pointer, seat);
    };
    on.get_keyboard = [](wl_client* client, wl_resource* seatResource, uint32_t id) {
        wl_resource* keyboard
            = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seatResource), id);
        wl_resource_set_dispatcher(keyboard, destroyOrIgnore, nullptr, nullptr, nullptr);
        auto& seat = *static_cast<Seat*>(wl_resource_get_user_data(seatResource));
        if (seat.keyboard)
            playKeyboard(keyboard, seat);
    };
    // Touch is never advertised, and its request creates nothing.
    on.get_touch = [](wl_client*, wl_resource*, uint32_t) {};
    on.release = destroyResource;
});

void bindSeat(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    wl_resource* resource = wl_resource_create(client, &wl_seat_interface, int(version), id);
    wl_resource_set_implementation(resource, &SeatRequests, data, nullptr);
    const Seat& seat = *static_cast<Seat*>(data);
    const uint32_t keyboard = seat.keyboard ? WL_SEAT_CAPABILITY_KEYBOARD : 0;
    const uint32_t pointer = seat.pointer ? WL_SEAT_CAPABILITY_POINTER : 0;
    // Only devices marked thereAtTheStart go into the first capabilities event. For example, a
    // pointer present at the start and a keyboard added later give POINTER first, then a second
    // event with KEYBOARD|POINTER.
    const uint32_t atStart = (seat.keyboard && seat.keyboard->thereAtTheStart ? keyboard : 0)
        | (seat.pointer && seat.pointer->thereAtTheStart ? pointer : 0);
    wl_seat_send_capabilities(resource, atStart);
    if (atStart != (keyboard | pointer))
        wl_seat_send_capabilities(resource, keyboard | pointer);
}

} // namespace

// Each failure returns early with m_socket empty and no thread running. The destructor still
// releases whatever was made before the failure.
CaptureCompositor::CaptureCompositor(
    std::vector<Output> outputs, std::optional<Keyboard> keyboard, std::optional<Pointer> pointer)
    : m_outputs(std::move(outputs))
{
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/lumero32-capture-XXXXXX";
    if (!mkdtemp(folder))
        return;
    m_directory = folder;
    const std::string path = m_directory + "/wayland-capture";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The zero-filled address plus copying at most sun_path's size minus one keeps the path
    // terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listening, 4) != 0) {
        if (listening >= 0)
            ::close(listening);
        return;
    }
    m_display = wl_display_create();
    // The display takes the listening descriptor only when this succeeds; on failure it is closed
    // here.
    if (wl_display_add_socket_fd(m_display, listening) != 0) {
        ::close(listening);
        return;
    }
    wl_display_init_shm(m_display);
    for (size_t index = 0; index < m_outputs.size(); ++index) {
        // Each OutputGlobal is held through unique_ptr, so the pointers given as global data stay
        // valid while m_globals grows.
        m_globals.push_back(std::make_unique<OutputGlobal>(OutputGlobal { index, m_outputs[index] }));
        wl_global_create(m_display, &wl_output_interface, 3, m_globals.back().get(), bindOutput);
    }
    wl_global_create(m_display, &ext_output_image_capture_source_manager_v1_interface, 1, nullptr,
        [](wl_client* client, void* data, uint32_t version, uint32_t id) {
            bindTo(client, data, version, id, &ext_output_image_capture_source_manager_v1_interface,
                &SourceManagerRequests);
        });
    wl_global_create(m_display, &ext_image_copy_capture_manager_v1_interface, 1, nullptr,
        [](wl_client* client, void* data, uint32_t version, uint32_t id) {
            bindTo(client, data, version, id, &ext_image_copy_capture_manager_v1_interface, &CopyRequests);
        });
    // Surfaces, seat and layer shell are offered only with a script; all three share m_seat.
    if (keyboard || pointer) {
        m_seat = std::make_unique<Seat>(Seat { std::move(keyboard), std::move(pointer) });
        wl_global_create(m_display, &wl_compositor_interface, 4, m_seat.get(),
            [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                bindTo(client, data, version, id, &wl_compositor_interface, &CompositorRequests);
            });
        wl_global_create(m_display, &wl_seat_interface, 5, m_seat.get(), bindSeat);
        wl_global_create(m_display, &zwlr_layer_shell_v1_interface, 1, nullptr,
            [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                bindTo(client, data, version, id, &zwlr_layer_shell_v1_interface, &LayerShellRequests);
            });
    }
    m_socket = path;
    // The thread starts last, once every global exists, because run dispatches on m_display
    // without further setup.
    m_thread = std::thread([this] { run(); });
}

CaptureCompositor::~CaptureCompositor()
{
    // The loop checks the flag after each dispatch, which waits at most 20 ms, so the join returns
    // quickly.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // A client whose hang-up the loop had no time to see is still ours.
    if (m_display) {
        // Clients are destroyed first, so their resources, including Capture data, are freed
        // before the display goes.
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }
    if (!m_directory.empty())
        std::filesystem::remove_all(m_directory);
}

uint32_t CaptureCompositor::PixelAt(size_t index, int32_t x, int32_t y)
{
    // For example, index 0, x 300, y 5 gives 0x400000 | (300 & 0xFF = 0x2C) << 8 | 5 = 0x402C05. x
    // and y wrap every 256.
    return uint32_t(0x400000 * (index + 1)) | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF);
}

void CaptureCompositor::run()
{
    wl_event_loop* loop = wl_display_get_event_loop(m_display);
    while (!m_stop) {
        wl_event_loop_dispatch(loop, 20);
        // Sends the events that handlers queued during this dispatch, since nothing else flushes
        // them.
        wl_display_flush_clients(m_display);
    }
}
