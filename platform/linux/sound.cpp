#include "platform/sound/sound.h"

#include <atomic>
#include <canberra.h>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/sound_path.h"

namespace platform {

namespace {

    // The desktop's own sound for an event without a sound of its own; the sound
    // theme falls back from it to its plain "bell".
    constexpr const char* DefaultEventId = "bell-window-system";

    // How long the destructor waits for the worker before it leaves it behind;
    // only a sound server that hangs makes it wait that long.
    constexpr auto WorkerEndTimeout = std::chrono::milliseconds(500);

    bool isFileError(int result)
    {
        return result == CA_ERROR_NOTFOUND || result == CA_ERROR_CORRUPT || result == CA_ERROR_NOTSUPPORTED
            || result == CA_ERROR_ACCESS || result == CA_ERROR_IO || result == CA_ERROR_TOOBIG;
    }

    // The ALSA library reports a missing device with lines of its own on
    // standard error, a dozen for every sound tried. The program says
    // nothing about a missing device (no sound is the whole cost), so those
    // lines are kept out of the user's session log. The library is only
    // asked for when the sound library's ALSA backend has loaded it already.
    void quietAlsaError(const char*, int, const char*, int, const char*, ...) { }

    void silenceAlsaMessages()
    {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (alsa == nullptr)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&quietAlsaError);
        dlclose(alsa);
    }

} // namespace

// Shared by the caller's thread, the worker and the sound library's own
// thread, which reports the end of a sound. The worker keeps it alive as long
// as it runs, so a worker left behind by the destructor never outlives it.
struct Sound::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable workerEnded;
    // Guarded by mutex.
    std::string pendingFile;
    bool hasPending = false;
    bool stopRequested = false;
    bool quit = false;
    bool ended = false;
    std::thread worker;

    // Read on every playNoStop without the mutex, so that a call during a
    // playing sound costs one atomic load.
    std::atomic<bool> busy { false };
    std::atomic<bool> unavailable { false };
    std::atomic<std::uint32_t> currentId { 0 };

    // Touched by the worker only.
    ca_context* context = nullptr;
    std::uint32_t nextId = 0;

    static void run(const std::shared_ptr<State>& self);
    bool ensureOpen();
    void start(const std::string& fileName);
    int play(std::uint32_t id, const char* property, const std::string& value);
    void cancel();
    static void finished(ca_context* context, std::uint32_t id, int error, void* userData);
};

void Sound::State::run(const std::shared_ptr<State>& self)
{
    std::unique_lock lock(self->mutex);
    for (;;) {
        self->wake.wait(lock, [&] { return self->quit || self->stopRequested || self->hasPending; });
        if (self->quit)
            break;
        if (self->stopRequested) {
            self->stopRequested = false;
            lock.unlock();
            self->cancel();
            lock.lock();
            continue;
        }
        std::string fileName = std::move(self->pendingFile);
        self->hasPending = false;
        lock.unlock();
        self->start(fileName);
        lock.lock();
    }
    lock.unlock();
    // Destroying the context ends its sounds: they are streamed from this
    // process, not left with the server.
    if (self->context) {
        self->cancel();
        ca_context_destroy(self->context);
        self->context = nullptr;
    }
    self->busy = false;
    lock.lock();
    self->ended = true;
    self->workerEnded.notify_all();
}

bool Sound::State::ensureOpen()
{
    if (context)
        return true;
    if (ca_context_create(&context) != CA_SUCCESS) {
        context = nullptr;
        return false;
    }
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Lumero32", CA_PROP_APPLICATION_ID, "lumero32", nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
        context = nullptr;
        return false;
    }
    silenceAlsaMessages();
    return true;
}

void Sound::State::start(const std::string& fileName)
{
    if (!ensureOpen()) {
        // No server and no device: give up for the life of this object rather
        // than knock at the door on every frame of a meeting.
        unavailable = true;
        busy = false;
        return;
    }
    int stillPlaying = 0;
    if (currentId != 0 && ca_context_playing(context, currentId, &stillPlaying) == CA_SUCCESS && stillPlaying) {
        // Only reached when a stop and a new request crossed; the next request
        // is checked again, so nothing stays marked as playing for good.
        busy = false;
        return;
    }

    std::uint32_t id = ++nextId;
    currentId = id;
    std::string path = ResolveSoundPath(fileName, SoundSearchFolders());
    std::error_code error;
    int result
        = std::filesystem::is_regular_file(path, error) ? play(id, CA_PROP_MEDIA_FILENAME, path) : CA_ERROR_NOTFOUND;
    if (isFileError(result))
        result = play(id, CA_PROP_EVENT_ID, DefaultEventId);
    if (result != CA_SUCCESS) {
        // Opening a backend that talks to a device only when it plays (ALSA's)
        // succeeds without a device, so the first sound is where a missing one
        // shows. Every meeting asks for the same file on the same device: what
        // failed now would fail on every meeting of the run.
        unavailable = true;
        busy = false;
    }
}

// property is the one that names the sound: a file, or an event of the
// desktop's sound theme.
int Sound::State::play(std::uint32_t id, const char* property, const std::string& value)
{
    ca_proplist* properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS)
        return CA_ERROR_OOM;
    ca_proplist_sets(properties, property, value.c_str());
    ca_proplist_sets(properties, CA_PROP_MEDIA_ROLE, "event");
    ca_proplist_sets(properties, CA_PROP_EVENT_DESCRIPTION, "Spots meet");
    int result = ca_context_play_full(context, id, properties, &State::finished, this);
    ca_proplist_destroy(properties);
    return result;
}

void Sound::State::cancel()
{
    if (context && currentId != 0)
        ca_context_cancel(context, currentId);
}

// Runs on the sound library's thread when a sound ends, fails or is cancelled.
void Sound::State::finished(ca_context*, std::uint32_t id, int error, void* userData)
{
    auto* state = static_cast<State*>(userData);
    // A sound that started and then failed at the device ends sound too.
    if (error != CA_SUCCESS && error != CA_ERROR_CANCELED)
        state->unavailable = true;
    if (id == state->currentId)
        state->busy = false;
}

Sound::Sound()
    : m_state(std::make_shared<State>())
{
}

Sound::~Sound()
{
    std::unique_lock lock(m_state->mutex);
    if (!m_state->worker.joinable())
        return;
    m_state->quit = true;
    m_state->wake.notify_all();
    bool ended = m_state->workerEnded.wait_for(lock, WorkerEndTimeout, [&] { return m_state->ended; });
    lock.unlock();
    if (ended)
        m_state->worker.join();
    else
        m_state->worker.detach();
}

void Sound::playNoStop(const char* fileName)
{
    State& state = *m_state;
    if (state.busy.load(std::memory_order_relaxed) || state.unavailable.load(std::memory_order_relaxed))
        return;
    if (!fileName || !*fileName)
        return;
    std::lock_guard lock(state.mutex);
    if (state.hasPending)
        return;
    // A sound is not worth the saver: without the memory for the name or a
    // thread to play it, this request is dropped and a later one tries again.
    try {
        std::string name(fileName);
        if (!state.worker.joinable())
            state.worker = std::thread(&State::run, m_state);
        state.pendingFile = std::move(name);
    } catch (const std::exception&) {
        return;
    }
    state.busy = true;
    state.hasPending = true;
    state.wake.notify_one();
}

void Sound::stop()
{
    State& state = *m_state;
    std::lock_guard lock(state.mutex);
    if (!state.worker.joinable())
        return;
    if (state.hasPending) {
        state.hasPending = false;
        state.busy = false;
    }
    state.stopRequested = true;
    state.wake.notify_one();
}

bool Sound::isPlaying() const { return m_state->busy; }

} // namespace platform
