/*
 * Takes the picture of all outputs: CaptureLayout binds wl_shm, copies every output through
 * wlr-screencopy where the compositor offers it and through image-copy-capture otherwise, then
 * composes the pictures into one surface. With wlr-screencopy, each output's frame names the
 * buffer it needs in its "buffer" event. The listener allocates that buffer and asks for the copy,
 * and "ready" or "failed" then settles the state that AwaitOutputCopies waits on.
 */
#include "platform/wayland/output_capture.h"

#include "platform/wayland/image_copy_capture.h"
#include "platform/wayland/output_copy.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_table.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::wayland {

namespace {

    // One output's copy through wlr-screencopy: one frame, which goes before
    // its buffer.
    struct FrameCopy : OutputCopy {
        // Declared in the derived struct, so it is destroyed before the base's buffer.
        Owned<zwlr_screencopy_frame_v1> frame;
    };

    constexpr zwlr_screencopy_frame_v1_listener FrameListener
        = FilledTable<zwlr_screencopy_frame_v1_listener>([](auto& on) {
              on.buffer = [](void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
                              uint32_t height, uint32_t stride) {
                  auto* copy = static_cast<FrameCopy*>(data);
                  // An unreadable format fails this output and so, in AwaitOutputCopies, the whole
                  // capture.
                  if (!IsReadableShmFormat(format)) {
                      copy->state = FrameCopy::State::Failed;
                      return;
                  }
                  try {
                      // The compositor's stride is used as is, since it may pad rows past width *
                      // 4.
                      copy->buffer = std::make_unique<ShmBuffer>(
                          copy->shm, int32_t(width), int32_t(height), int32_t(stride), format);
                  } catch (const std::runtime_error&) {
                      copy->state = FrameCopy::State::Failed;
                      return;
                  }
                  // At version 1, the "buffer" event is the only description of the buffer, so the
                  // copy is asked for as soon as the buffer is made.
                  zwlr_screencopy_frame_v1_copy(frame, copy->buffer->buffer());
              };
              on.flags = [](void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
                  // PixelsOfShmBuffer reads this bit later to turn the rows the right way up.
                  static_cast<FrameCopy*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
              };
              on.ready = [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
                  static_cast<FrameCopy*>(data)->state = FrameCopy::State::Ready;
              };
              on.failed = [](void* data, zwlr_screencopy_frame_v1*) {
                  static_cast<FrameCopy*>(data)->state = FrameCopy::State::Failed;
              };
          });

    // Every output of `layout` through wlr-screencopy.
    std::optional<std::vector<OutputPicture>> copyThroughScreencopy(WaylandConnection& connection,
        const Global& managerGlobal, const WaylandOutputs& outputs, const OutputLayout& layout, wl_shm* shm,
        std::chrono::milliseconds timeout)
    {
        // Version 1 is all we need: one shared-memory buffer per output, asked
        // for and filled once.
        const auto manager
            = connection.bind<zwlr_screencopy_manager_v1>(managerGlobal, &zwlr_screencopy_manager_v1_interface, 1);

        // Every output's copy is asked for at once, so they take one wait together.
        std::vector<std::unique_ptr<FrameCopy>> copies;
        std::vector<const OutputCopy*> waited;
        for (const OutputPlace& place : layout) {
            wl_output* output = outputs.output(place.id);
            if (!output)
                return std::nullopt;
            auto copy = std::make_unique<FrameCopy>();
            copy->place = place;
            copy->shm = shm;
            // The 0 asks for no cursor, so the picture shows no pointer.
            copy->frame.reset(zwlr_screencopy_manager_v1_capture_output(manager.get(), 0, output));
            zwlr_screencopy_frame_v1_add_listener(copy->frame.get(), &FrameListener, copy.get());
            waited.push_back(copy.get());
            copies.push_back(std::move(copy));
        }
        return AwaitOutputCopies(connection, waited, timeout);
    }

} // namespace

std::optional<Surface> CaptureLayout(WaylandConnection& connection, const WaylandOutputs& outputs,
    std::chrono::milliseconds timeout, int32_t scale, const std::function<void()>& copied)
{
    const Global* shmGlobal = connection.find(wl_shm_interface.name);
    const OutputLayout layout = outputs.layout();
    if (!shmGlobal || layout.empty())
        return std::nullopt;
    const auto shm = connection.bind<wl_shm>(*shmGlobal, &wl_shm_interface, 1);
    std::optional<std::vector<OutputPicture>> pictures;
    // Where both protocols are offered, wlr-screencopy wins. The image-copy path gives nullopt
    // itself when its globals are missing.
    if (const Global* screencopy = connection.find(zwlr_screencopy_manager_v1_interface.name))
        pictures = copyThroughScreencopy(connection, *screencopy, outputs, layout, shm.get(), timeout);
    else
        pictures = CopyThroughImageCopyCapture(connection, outputs, layout, shm.get(), timeout);
    if (!pictures)
        return std::nullopt;
    // Runs only once every copy has succeeded, before composing, so the caller knows from when on
    // the screen may change.
    if (copied)
        copied();
    return ComposeLayoutPicture(*pictures, scale);
}

} // namespace platform::wayland
