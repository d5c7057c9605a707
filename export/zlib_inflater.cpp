/*
 * Inflates a zlib stream in pieces, with ISA-L or zlib behind one State type. Each inflateSome()
 * call points the stream at the caller's buffers, then hands back how far input and output got, so
 * the caller can go on from there until ended() is true.
 */
#include "export/zlib_inflater.h"

#include "params/velto_error.h"

#ifdef VELTO_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

namespace velto {

#ifdef VELTO_HAVE_ISAL

struct ZlibInflater::State {
    inflate_state stream{};
};

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>())
{
    isal_inflate_init(&state_->stream);
    state_->stream.crc_flag = ISAL_ZLIB;  // the header read and the Adler-32 checked
}

ZlibInflater::~ZlibInflater() = default;

bool ZlibInflater::inflateSome(const std::uint8_t*& in, std::size_t& inLeft, std::uint8_t* out, std::size_t outSize,
                               std::size_t& produced)
{
    inflate_state& s = state_->stream;
    s.next_in = const_cast<std::uint8_t*>(in);
    s.avail_in = static_cast<std::uint32_t>(inLeft);
    s.next_out = out;
    s.avail_out = static_cast<std::uint32_t>(outSize);
    const int result = isal_inflate(&s);
    produced = outSize - s.avail_out;
    inLeft = s.avail_in;
    in = s.next_in;
    // The end is read from the block state because ISAL_DECOMP_OK does not tell a finished stream
    // from one that goes on.
    ended_ = s.block_state == ISAL_BLOCK_FINISH;
    // Running out of input or of output space is no failure: the next call continues from there.
    return result == ISAL_DECOMP_OK || result == ISAL_END_INPUT || result == ISAL_OUT_OVERFLOW;
}

#else

struct ZlibInflater::State {
    z_stream stream{};
    // Being in State, this runs even when ZlibInflater's constructor throws.
    ~State() { inflateEnd(&stream); }
};

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>())
{
    if (inflateInit(&state_->stream) != Z_OK) throw Error("Out of memory while inflating");
}

ZlibInflater::~ZlibInflater() = default;

bool ZlibInflater::inflateSome(const std::uint8_t*& in, std::size_t& inLeft, std::uint8_t* out, std::size_t outSize,
                               std::size_t& produced)
{
    z_stream& s = state_->stream;
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = static_cast<uInt>(inLeft);
    s.next_out = out;
    s.avail_out = static_cast<uInt>(outSize);
    const int result = inflate(&s, Z_NO_FLUSH);
    produced = outSize - s.avail_out;
    inLeft = s.avail_in;
    in = s.next_in;
    ended_ = result == Z_STREAM_END;
    // Z_BUF_ERROR means no progress was possible; it passes only when the input has simply run
    // out.
    return result == Z_OK || result == Z_STREAM_END || (result == Z_BUF_ERROR && produced == 0 && inLeft == 0);
}

#endif

}  // namespace velto
