#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velto {

// The 700 x 700 picture, 3 bytes a pixel in the order blue, green, red, rows
// stored from the top.
class Canvas {
public:
    static constexpr int size = 700;
    static constexpr int rowBytes = 3 * size;

    // Creates the pixels and fills scanRows; called once at start-up.
    void CanvasSpaz();
    bool exists() const { return !bytes_.empty(); }

    // scanRows[k] is row 699 - k, so k counts rows up from the bottom edge.
    std::array<std::uint8_t*, size> scanRows{};

    const std::uint8_t* rowFromTop(int row) const { return bytes_.data() + row * rowBytes; }
    const std::uint8_t* data() const { return bytes_.data(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// The accumulated channel values behind the canvas, [channel][column][row from
// the bottom], channel 0 red, 1 green, 2 blue. Only indices 0..699 are used.
class ColorPlanes {
public:
    static constexpr int extent = 701;

    ColorPlanes() : values_(valueCount, 0) {}

    std::int32_t& at(int channel, int i, int j) { return values_[index(channel, i, j)]; }
    std::int32_t at(int channel, int i, int j) const { return values_[index(channel, i, j)]; }

    // All values, unused indices included, for whole-plane copies and deltas.
    std::int32_t* data() { return values_.data(); }
    const std::int32_t* data() const { return values_.data(); }
    static constexpr std::size_t valueCount = std::size_t{3} * extent * extent;

private:
    static std::size_t index(int channel, int i, int j)
    {
        return (static_cast<std::size_t>(channel) * extent + static_cast<std::size_t>(i)) * extent +
               static_cast<std::size_t>(j);
    }
    std::vector<std::int32_t> values_;
};

// Rewrites every canvas pixel from the planes' low bytes, as a pass does.
void paintCanvas(const ColorPlanes& planes, Canvas& canvas);
// The same for the columns from firstColumn to endColumn, only for the
// pixels whose column-major index comes before end; row by row, since a
// canvas row is contiguous and a plane column is.
void paintColumns(const ColorPlanes& planes, int firstColumn, int endColumn, int end, Canvas& canvas);

}  // namespace velto
