// The queue of buffers of one wave-out device, shared by both backends: header flags, the
// order of playing, and the buffer-done messages to the device's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/wave_out.h"

namespace plat::detail {

class WaveQueue {
  public:
    WaveQueue(ThreadId target, std::uintptr_t device);

    std::uint32_t prepare(WaveHeader* header, std::uint32_t header_size);
    std::uint32_t unprepare(WaveHeader* header, std::uint32_t header_size);
    std::uint32_t write(WaveHeader* header, std::uint32_t header_size);
    // Hands every queued buffer back; afterwards no buffer is referenced. Returns how many were
    // handed back and how many of those reached a thread.
    std::size_t reset(std::size_t* delivered);
    void set_paused(bool paused);
    bool paused();
    std::size_t queued();

    // Copies size bytes of queued sound to out (silence where none is queued or while paused),
    // handing back each buffer that has been copied whole.
    void play(std::uint8_t* out, std::size_t size, std::uint8_t silence);
    // Plays up to count whole buffers at once (nothing while paused), appending their bytes to
    // sink; returns how many were handed back and how many of those reached a thread.
    std::size_t play_whole(std::size_t count, std::vector<std::uint8_t>* sink,
                           std::size_t* delivered);

  private:
    bool hand_back(WaveHeader* header);

    std::mutex mutex_;
    std::deque<WaveHeader*> fifo_;
    std::size_t position_ = 0;  // bytes of the front buffer already played
    bool paused_ = false;
    ThreadId target_;
    std::uintptr_t device_;
};

}  // namespace plat::detail
