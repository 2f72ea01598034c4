#pragma once

#include <memory>

namespace platform {

// The meeting sound: plays a sound file in the background, one at a time.
//
// Every call returns at once: the sound server is opened, on the first
// request, and spoken to on a worker thread of its own, so a frame never
// waits for it. Without a sound server or audio device nothing plays, and
// once the first request has found that out later ones cost nothing.
class Sound {
public:
    Sound();
    // Stops a sound that still plays and ends the worker.
    ~Sound();

    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Starts playing fileName (WAV as PCM 8 or 16 bit, or Ogg Vorbis) and
    // returns at once. While the previous sound still plays it does nothing:
    // the running sound is neither stopped nor followed by this one. A file
    // that can't be found or played gives the desktop's default event sound
    // instead. A relative name is looked up in the current directory, then in
    // the program's folder, then in /usr/share/sounds. nullptr or an empty
    // name plays nothing, and so does a request when the memory or the
    // thread it needs cannot be had.
    void playNoStop(const char* fileName);

    // Stops a sound that still plays, and drops a request not yet started.
    // Returns at once.
    void stop();

    // True from a playNoStop that was taken until its sound has ended, failed
    // or been stopped.
    bool isPlaying() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
