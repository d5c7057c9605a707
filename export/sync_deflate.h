#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velto {

// A raw deflate stream made in pieces, each ended with a sync flush so that
// it stops on a byte boundary: streams made this way can be joined by
// concatenation. ISA-L's fastest level where the program is built with it
// (a fraction of zlib's time for a few per cent more bytes), else zlib's.
class SyncDeflate {
public:
    SyncDeflate();
    ~SyncDeflate();
    SyncDeflate(const SyncDeflate&) = delete;
    SyncDeflate& operator=(const SyncDeflate&) = delete;

    // Compresses bytes onto out, ending with a sync flush.
    void add(const std::uint8_t* bytes, std::size_t count, std::string& out);
    // Begins a new stream, as a new SyncDeflate would, keeping the memory.
    void restart();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A zlib stream's first two bytes, and its end after sync-flushed data: an
// empty final block and the Adler-32 of everything it holds.
inline constexpr char zlibHeader[2] = {0x78, 0x01};
std::string zlibEnd(std::uint32_t adler);
inline constexpr std::size_t zlibEndBytes = 6;
// The Adler-32 of bytes following those of adler (1 for none), as zlib
// reckons it: ISA-L's vector loop where the program is built with it.
std::uint32_t adler32Of(std::uint32_t adler, const std::uint8_t* bytes, std::size_t count);

}  // namespace velto
