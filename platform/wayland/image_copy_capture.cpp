/*
 * Copies every output through the image-copy-capture protocols. For each output of the layout, a
 * source and a session are created at once. The session's listener gathers the buffer size and the
 * first readable shared-memory format, and on "done" startFrame() allocates a buffer and asks for
 * a single frame, whose "ready" or "failed" settles the copy's state. AwaitOutputCopies then
 * handles events until every copy has settled and turns the buffers into pictures. Each
 * SessionCopy's address is its listeners' user data, so the copies live in a vector until the
 * function returns.
 */
#include "platform/wayland/image_copy_capture.h"

#include "platform/wayland/output_copy.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_table.h"

#include <memory>
#include <stdexcept>

namespace platform::wayland {

namespace {

    // One output's copy through a capture session: the session tells the
    // buffer it takes, then one frame fills it. The frame, the session and
    // the source go in that order, before the buffer.
    struct SessionCopy : OutputCopy {
        // C++ destroys members last-declared first, and the base OutputCopy, which holds the
        // buffer, after them all: declaring these as source, session, frame gives the order the
        // comment above needs.
        Owned<ext_image_capture_source_v1> source;
        Owned<ext_image_copy_capture_session_v1> session;
        Owned<ext_image_copy_capture_frame_v1> frame;
        uint32_t width = 0;
        uint32_t height = 0;
        // Later formats are ignored once one is kept, even if they are readable too.
        std::optional<uint32_t> format; // the first readable one offered

        // Only marks the copy; its objects stay until the SessionCopy is destroyed.
        void fail() { state = State::Failed; }
        void startFrame();
    };

    // libwayland calls every entry of a listener table, so events needing no action still get an
    // empty handler.
    constexpr ext_image_copy_capture_frame_v1_listener FrameListener
        = FilledTable<ext_image_copy_capture_frame_v1_listener>([](auto& on) {
              on.transform = [](void*, ext_image_copy_capture_frame_v1*, uint32_t) {};
              on.damage = [](void*, ext_image_copy_capture_frame_v1*, int32_t, int32_t, int32_t, int32_t) {};
              on.presentation_time = [](void*, ext_image_copy_capture_frame_v1*, uint32_t, uint32_t, uint32_t) {};
              on.ready = [](void* data, ext_image_copy_capture_frame_v1*) {
                  static_cast<SessionCopy*>(data)->state = SessionCopy::State::Ready;
              };
              on.failed = [](void* data, ext_image_copy_capture_frame_v1*, uint32_t) {
                  static_cast<SessionCopy*>(data)->fail();
              };
          });

    void SessionCopy::startFrame()
    {
        // The 32768-pixel cap on each side keeps width * 4 and the int32_t casts in range; a
        // missing format or a zero side fails the copy at once.
        if (!format || width == 0 || height == 0 || width > 1u << 15 || height > 1u << 15)
            return fail();
        try {
            // Every readable format has 4-byte pixels, so a row is width * 4 bytes. ShmBuffer
            // reports a failed allocation by throwing std::runtime_error.
            buffer = std::make_unique<ShmBuffer>(shm, int32_t(width), int32_t(height), int32_t(width * 4), *format);
        } catch (const std::runtime_error&) {
            return fail();
        }
        // Setting `frame` is what tells a later "done" that the single frame has already been
        // asked for.
        frame.reset(ext_image_copy_capture_session_v1_create_frame(session.get()));
        ext_image_copy_capture_frame_v1_add_listener(frame.get(), &FrameListener, this);
        ext_image_copy_capture_frame_v1_attach_buffer(frame.get(), buffer->buffer());
        // The buffer is new, so all of it is marked damaged for the compositor to fill it whole.
        ext_image_copy_capture_frame_v1_damage_buffer(frame.get(), 0, 0, int32_t(width), int32_t(height));
        ext_image_copy_capture_frame_v1_capture(frame.get());
    }

    constexpr ext_image_copy_capture_session_v1_listener SessionListener
        = FilledTable<ext_image_copy_capture_session_v1_listener>([](auto& on) {
              // A later batch may resend these, but they only matter up to the first "done", when
              // the frame is sized from them.
              on.buffer_size = [](void* data, ext_image_copy_capture_session_v1*, uint32_t width, uint32_t height) {
                  auto* copy = static_cast<SessionCopy*>(data);
                  copy->width = width;
                  copy->height = height;
              };
              on.shm_format = [](void* data, ext_image_copy_capture_session_v1*, uint32_t format) {
                  auto* copy = static_cast<SessionCopy*>(data);
                  if (!copy->format && IsReadableShmFormat(format))
                      copy->format = format;
              };
              on.dmabuf_device = [](void*, ext_image_copy_capture_session_v1*, wl_array*) {};
              on.dmabuf_format = [](void*, ext_image_copy_capture_session_v1*, uint32_t, wl_array*) {};
              // The first batch of constraints is complete; later batches come too
              // late for the one copy we take.
              on.done = [](void* data, ext_image_copy_capture_session_v1*) {
                  auto* copy = static_cast<SessionCopy*>(data);
                  // A copy that has already failed, as after "stopped", starts no frame, and
                  // "!frame" keeps later batches from starting a second one.
                  if (copy->state == SessionCopy::State::Waiting && !copy->frame)
                      copy->startFrame();
              };
              on.stopped = [](void* data, ext_image_copy_capture_session_v1*) {
                  auto* copy = static_cast<SessionCopy*>(data);
                  // Once the frame is ready its buffer stands even though the session ends; before
                  // that, a stop fails the copy.
                  if (copy->state != SessionCopy::State::Ready)
                      copy->fail();
              };
          });

} // namespace

std::optional<std::vector<OutputPicture>> CopyThroughImageCopyCapture(WaylandConnection& connection,
    const WaylandOutputs& outputs, const OutputLayout& layout, wl_shm* shm, std::chrono::milliseconds timeout)
{
    const Global* sourcesGlobal = connection.find(ext_output_image_capture_source_manager_v1_interface.name);
    const Global* copiesGlobal = connection.find(ext_image_copy_capture_manager_v1_interface.name);
    // Both are needed: the source manager names the output, the copy manager copies it.
    if (!sourcesGlobal || !copiesGlobal)
        return std::nullopt;
    const auto sources = connection.bind<ext_output_image_capture_source_manager_v1>(
        *sourcesGlobal, &ext_output_image_capture_source_manager_v1_interface, 1);
    const auto copier = connection.bind<ext_image_copy_capture_manager_v1>(
        *copiesGlobal, &ext_image_copy_capture_manager_v1_interface, 1);

    // Every output's session is opened at once, so they take one wait together.
    std::vector<std::unique_ptr<SessionCopy>> copies;
    std::vector<const OutputCopy*> waited;
    for (const OutputPlace& place : layout) {
        wl_output* output = outputs.output(place.id);
        // Returning here destroys the copies made so far along with their protocol objects.
        if (!output)
            return std::nullopt;
        auto copy = std::make_unique<SessionCopy>();
        copy->place = place;
        copy->shm = shm;
        copy->source.reset(ext_output_image_capture_source_manager_v1_create_source(sources.get(), output));
        // Without paint_cursors: the picture shows no pointer.
        copy->session.reset(ext_image_copy_capture_manager_v1_create_session(copier.get(), copy->source.get(), 0));
        ext_image_copy_capture_session_v1_add_listener(copy->session.get(), &SessionListener, copy.get());
        waited.push_back(copy.get());
        copies.push_back(std::move(copy));
    }
    // The locals go in reverse order on return, so every copy's session and source are destroyed
    // before `copier` and `sources`, whose managers made them.
    return AwaitOutputCopies(connection, waited, timeout);
}

} // namespace platform::wayland
