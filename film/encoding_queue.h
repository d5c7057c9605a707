#pragma once

#include "export/video_encoder.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velto {

// Frames handed to a video encoder on a thread of its own, so that the
// next frame renders while this one encodes. At most two frames wait.
class EncodingQueue {
public:
    explicit EncodingQueue(VideoEncoder& encoder);
    ~EncodingQueue();
    EncodingQueue(const EncodingQueue&) = delete;
    EncodingQueue& operator=(const EncodingQueue&) = delete;

    // Waits while the queue is full; throws the encoder's failure, if any.
    void push(std::vector<std::uint8_t> frame);
    // Waits until every frame is encoded; throws the encoder's failure.
    void drain();

private:
    void encode();
    void rethrow();

    VideoEncoder& encoder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> frames_;
    bool busy_ = false, stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace velto
