/*
 * Turns the bytes of an ASE swatch file into a palette of its RGB entries. paletteFromAse() reads
 * the header, then gives each block's bytes to a reader of their own, so fields cannot run past
 * the block's stated length and the outer reader already stands at the next block. Reads that pass
 * the end throw an Error naming a position in the whole file.
 */
#include "palettes/palette_formats.h"

#include "params/velto_error.h"

#include <cmath>
#include <cstring>

namespace velto {
namespace {

// Big-endian reading with the offset kept for errors.
class AseReader {
public:
    // base: where bytes start in the file, for errors.
    explicit AseReader(std::string_view bytes, std::size_t base = 0) : bytes_(bytes), base_(base) {}

    std::size_t offset() const { return base_ + at_; }

    // Takes at most 4 bytes, the most the result can hold: 01 02 gives 258. The unsigned cast
    // keeps bytes from 0x80 up from being sign-extended into the higher bits.
    std::uint32_t number(int size)
    {
        need(static_cast<std::size_t>(size));
        std::uint32_t value = 0;
        for (int k = 0; k < size; ++k) value = value << 8 | static_cast<unsigned char>(bytes_[at_++]);
        return value;
    }
    float real()
    {
        const std::uint32_t bits = number(4);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // The view points into the caller's bytes and is valid only as long as they are.
    std::string_view take(std::size_t size)
    {
        need(size);
        const std::string_view taken = bytes_.substr(at_, size);
        at_ += size;
        return taken;
    }

private:
    void need(std::size_t size) const
    {
        // at_ never exceeds the size, so the subtraction cannot wrap, whereas at_ + size could for
        // a huge length.
        if (bytes_.size() - at_ < size) throw Error("it is cut short at byte " + std::to_string(base_ + bytes_.size()));
    }
    std::string_view bytes_;
    std::size_t base_;
    std::size_t at_ = 0;
};

constexpr std::uint32_t colourEntry = 0x0001;

std::uint8_t channelOf(float value, std::size_t offset)
{
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value <= 1.0f))
        throw Error("the colour at byte " + std::to_string(offset) + " has a channel outside 0 to 1");
    return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

}  // namespace

Palette paletteFromAse(std::string_view bytes, const std::string& name)
{
    AseReader reader(bytes);
    if (reader.take(4) != "ASEF") throw Error("it does not start with \"ASEF\"");
    reader.number(4);  // version
    const std::uint32_t blocks = reader.number(4);
    Palette palette{name, {}};
    for (std::uint32_t k = 0; k < blocks; ++k) {
        const std::uint32_t type = reader.number(2);
        const std::uint32_t length = reader.number(4);
        // Noted before take() moves the reader on, so that errors inside the block give file
        // positions.
        const std::size_t start = reader.offset();
        AseReader block(reader.take(length), start);
        if (type != colourEntry) continue;             // groups' starts and ends
        // The stored length counts 16-bit units, hence the doubling.
        block.take(std::size_t{block.number(2)} * 2);  // the swatch's name, UTF-16
        const std::string_view model = block.take(4);
        if (model != "RGB ") continue;  // CMYK, LAB and grey have no exact RGB
        std::uint8_t channels[3];
        for (std::uint8_t& channel : channels) channel = channelOf(block.real(), start);
        addColour(palette, {channels[0], channels[1], channels[2]});
    }
    if (palette.colours.empty()) throw Error("it holds no RGB colours");
    checkColourCount(palette);
    return palette;
}

}  // namespace velto
