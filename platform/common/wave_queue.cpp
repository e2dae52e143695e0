/*
 * Tracks sound buffers that the caller owns, from queueing until they are handed back. A header
 * must be prepared before it is written; writing appends its pointer to a FIFO, and playing or
 * resetting takes it from the front and posts a message to the target thread. One mutex guards the
 * header flags, the FIFO, the play position and the pause state.
 */
#include "platform/common/wave_queue.h"

#include <cstring>

namespace plat::detail {

WaveQueue::WaveQueue(ThreadId target, std::uintptr_t device) : target_(target), device_(device) {}

std::uint32_t WaveQueue::prepare(WaveHeader* header, std::uint32_t header_size) {
    if (header == nullptr || header_size != sizeof(WaveHeader)) {
        return WAVE_ERROR;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    header->flags |= WAVE_HEADER_PREPARED;
    return WAVE_OK;
}

std::uint32_t WaveQueue::unprepare(WaveHeader* header, std::uint32_t header_size) {
    if (header == nullptr || header_size != sizeof(WaveHeader)) {
        return WAVE_ERROR;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    // The FIFO still holds this pointer, so the caller must keep the buffer until it is handed
    // back.
    if ((header->flags & WAVE_HEADER_IN_QUEUE) != 0) {
        return WAVE_STILL_PLAYING;
    }
    header->flags &= ~WAVE_HEADER_PREPARED;
    return WAVE_OK;
}

std::uint32_t WaveQueue::write(WaveHeader* header, std::uint32_t header_size) {
    if (header == nullptr || header_size != sizeof(WaveHeader)) {
        return WAVE_ERROR;
    }
    std::lock_guard<std::mutex> hold(mutex_);
    if ((header->flags & WAVE_HEADER_PREPARED) == 0) {
        return WAVE_UNPREPARED;
    }
    // A second write would put the same header in the FIFO twice.
    if ((header->flags & WAVE_HEADER_IN_QUEUE) != 0) {
        return WAVE_STILL_PLAYING;
    }
    // Clearing the done flag lets a buffer that has been played be written again without a new
    // prepare.
    header->flags = (header->flags & ~WAVE_HEADER_DONE) | WAVE_HEADER_IN_QUEUE;
    fifo_.push_back(header);
    return WAVE_OK;
}

std::size_t WaveQueue::reset(std::size_t* delivered) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::size_t handed = 0;
    std::size_t reached = 0;
    while (!fifo_.empty()) {
        WaveHeader* header = fifo_.front();
        fifo_.pop_front();
        reached += hand_back(header) ? 1 : 0;
        ++handed;
    }
    // The offset belonged to a front buffer that is now gone; the pause state stays as it was.
    position_ = 0;
    if (delivered != nullptr) {
        *delivered = reached;
    }
    return handed;
}

void WaveQueue::set_paused(bool paused) {
    std::lock_guard<std::mutex> hold(mutex_);
    paused_ = paused;
}

bool WaveQueue::paused() {
    std::lock_guard<std::mutex> hold(mutex_);
    return paused_;
}

std::size_t WaveQueue::queued() {
    std::lock_guard<std::mutex> hold(mutex_);
    return fifo_.size();
}

void WaveQueue::play(std::uint8_t* out, std::size_t size, std::uint8_t silence) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::size_t filled = 0;
    while (!paused_ && filled < size && !fifo_.empty()) {
        WaveHeader* header = fifo_.front();
        std::size_t left = header->length - position_;
        // With size 10 and buffers of 6 and 8 bytes, the first pass takes 6 and the second 4,
        // leaving position_ at 4 for the next call.
        std::size_t take = left < size - filled ? left : size - filled;
        if (take > 0) {
            std::memcpy(out + filled, header->data + position_, take);
        }
        filled += take;
        position_ += take;
        // An empty buffer gets here with nothing copied and is handed back at once.
        if (position_ >= header->length) {
            fifo_.pop_front();
            position_ = 0;
            hand_back(header);
        }
    }
    std::memset(out + filled, silence, size - filled);
}

std::size_t WaveQueue::play_whole(std::size_t count, std::vector<std::uint8_t>* sink,
                                  std::size_t* delivered) {
    std::lock_guard<std::mutex> hold(mutex_);
    std::size_t played = 0;
    std::size_t reached = 0;
    while (!paused_ && played < count && !fifo_.empty()) {
        WaveHeader* header = fifo_.front();
        fifo_.pop_front();
        // A buffer that play() has begun adds only its remaining bytes; without a sink it still
        // counts as played.
        if (sink != nullptr && header->length > position_) {
            sink->insert(sink->end(), header->data + position_, header->data + header->length);
        }
        position_ = 0;
        reached += hand_back(header) ? 1 : 0;
        ++played;
    }
    if (delivered != nullptr) {
        *delivered = reached;
    }
    return played;
}

// Called with mutex_ held. The flags change before the post, so the receiver finds the buffer
// marked done; they change even when no thread takes the message and the result is false.
bool WaveQueue::hand_back(WaveHeader* header) {
    header->flags = (header->flags & ~WAVE_HEADER_IN_QUEUE) | WAVE_HEADER_DONE;
    return post_thread_message(target_, MM_WOM_DONE, device_, reinterpret_cast<LParam>(header));
}

}  // namespace plat::detail
