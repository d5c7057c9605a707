/*
 * Compresses data into raw deflate pieces, with ISA-L or zlib chosen at build time behind one
 * State type. add() empties a one-megabyte buffer onto the caller's string until the flush is
 * complete, and restart() resets the stream while its buffers stay allocated. The zlib header and
 * ending are not part of this stream: the caller puts them round the pieces, with the checksum
 * from adler32Of().
 */
#include "export/sync_deflate.h"

#include "params/velto_error.h"

#ifdef VELTO_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

#include <vector>

namespace velto {

// The checksum goes high byte first, as the zlib format has it: 0x11223344 ends in the bytes 11 22
// 33 44.
std::string zlibEnd(std::uint32_t adler)
{
    // BFINAL 1, fixed codes, end of block: ten bits, two bytes.
    return {'\x03',
            '\x00',
            static_cast<char>(adler >> 24),
            static_cast<char>(adler >> 16),
            static_cast<char>(adler >> 8),
            static_cast<char>(adler)};
}

#ifdef VELTO_HAVE_ISAL

std::uint32_t adler32Of(std::uint32_t adler, const std::uint8_t* bytes, std::size_t count)
{
    return isal_adler32(adler, bytes, count);
}

struct SyncDeflate::State {
    isal_zstream stream{};
    std::vector<std::uint8_t> levelBuffer = std::vector<std::uint8_t>(ISAL_DEF_LVL1_DEFAULT);
    std::vector<std::uint8_t> output = std::vector<std::uint8_t>(1 << 20);
};

SyncDeflate::SyncDeflate() : state_(std::make_unique<State>())
{
    isal_zstream& s = state_->stream;
    isal_deflate_init(&s);
    s.level = 1;
    // The stream keeps this bare pointer, so levelBuffer must not be resized or replaced while the
    // stream is in use.
    s.level_buf = state_->levelBuffer.data();
    s.level_buf_size = static_cast<std::uint32_t>(state_->levelBuffer.size());
    s.gzip_flag = IGZIP_DEFLATE;
    s.flush = SYNC_FLUSH;
    s.end_of_stream = 0;
}

void SyncDeflate::restart()
{
    isal_deflate_reset(&state_->stream);
}

void SyncDeflate::add(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    isal_zstream& s = state_->stream;
    s.next_in = const_cast<std::uint8_t*>(bytes);
    s.avail_in = static_cast<std::uint32_t>(count);
    do {
        s.next_out = state_->output.data();
        s.avail_out = static_cast<std::uint32_t>(state_->output.size());
        if (isal_deflate(&s) != COMP_OK) throw Error("The picture's data could not be compressed");
        out.append(reinterpret_cast<const char*>(state_->output.data()), state_->output.size() - s.avail_out);
        // The flush is done once the stream waits for a new block.
    } while (s.avail_in > 0 ||
             (s.internal_state.state != ZSTATE_NEW_HDR && s.internal_state.state != ZSTATE_TMP_NEW_HDR));
}

#else

std::uint32_t adler32Of(std::uint32_t adler, const std::uint8_t* bytes, std::size_t count)
{
    return static_cast<std::uint32_t>(adler32_z(adler, bytes, count));
}

struct SyncDeflate::State {
    z_stream stream{};
    std::vector<std::uint8_t> output = std::vector<std::uint8_t>(1 << 20);
};

SyncDeflate::SyncDeflate() : state_(std::make_unique<State>())
{
    // Negative window bits ask for raw deflate, without zlib's own header and checksum.
    if (deflateInit2(&state_->stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw Error("The picture's data could not be compressed");
}

void SyncDeflate::restart()
{
    deflateReset(&state_->stream);
}

void SyncDeflate::add(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    z_stream& s = state_->stream;
    s.next_in = const_cast<Bytef*>(bytes);
    s.avail_in = static_cast<uInt>(count);
    // A full output buffer may mean that flushed bytes are still waiting, so the loop ends only
    // after a call that leaves room.
    do {
        s.next_out = state_->output.data();
        s.avail_out = static_cast<uInt>(state_->output.size());
        // Z_BUF_ERROR passes: it only says that no progress was possible, as for an empty piece
        // right after a flush.
        if (deflate(&s, Z_SYNC_FLUSH) == Z_STREAM_ERROR) throw Error("The picture's data could not be compressed");
        out.append(reinterpret_cast<const char*>(state_->output.data()), state_->output.size() - s.avail_out);
    } while (s.avail_in > 0 || s.avail_out == 0);
}

#endif

SyncDeflate::~SyncDeflate()
{
#ifndef VELTO_HAVE_ISAL
    // zlib allocates working memory of its own, which has to be freed here; ISA-L's stream works
    // in State's vectors.
    deflateEnd(&state_->stream);
#endif
}

}  // namespace velto
