#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velto {

// A zlib stream inflated piece by piece, its Adler-32 checked at its end:
// ISA-L's inflate where it is installed (several times zlib's speed), zlib's
// otherwise.
class ZlibInflater {
public:
    ZlibInflater();
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Inflates from in (advancing it and inLeft) into out, at most outSize
    // bytes, setting produced. False when the data is broken or its checksum
    // wrong. Stops at the stream's end, leaving what follows in in.
    bool inflateSome(const std::uint8_t*& in, std::size_t& inLeft, std::uint8_t* out, std::size_t outSize,
                     std::size_t& produced);
    // Whether the stream has ended, whole.
    bool ended() const { return ended_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    bool ended_ = false;
};

}  // namespace velto
