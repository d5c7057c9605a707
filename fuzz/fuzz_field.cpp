// The field with any 32-bit pass values: the fast evaluation and the checked
// one agree wherever no floating-point error is raised, the window's gives
// the band distance of the C library's sine, and nothing is undefined.
#include "params/velto_error.h"
#include "render/certified_field.h"
#include "render/color_accumulation.h"
#include "render/colour_step.h"
#include "render/field.h"
#include "render/pixel_loop.h"
#include "render/trig.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

template <int Style>
void compare(const velto::Field& field, int i, int j, std::int32_t bx, std::int32_t by)
{
    // The window's evaluation gives the reference's band distance.
    const double dx = static_cast<double>(std::int64_t{i} - field.values().Cx);
    const double dy = static_cast<double>(std::int64_t{j} - field.values().Cy);
    velto::floating_point::clearErrors();
    const std::int32_t exact = field.bandDistanceExact<Style>(dx, dy, bx, by);
    const std::int32_t plain =
        field.toBand(field.ringDistance<Style, velto::PlainTrig, velto::Unchecked>(i, j, bx, by));
    if (!velto::floating_point::errorRaised() && exact != plain) std::abort();

    // Where no pixel can fail, the doubles decide only what the reference
    // decides, on every instruction set.
    if (!velto::passCanFail(field.values())) {
        // The pixel heads a block of rows, which style 0 may settle whole.
        constexpr int rows = 16;
        double dys[rows];
        std::int32_t bxs[rows], bys[rows];
        for (int n = 0; n < rows; ++n) dys[n] = dy + n, bxs[n] = bx, bys[n] = by;
        for (const velto::VectorSet vectors : velto::supportedVectorSets()) {
            std::int32_t bands[rows];
            velto::CertifiedField(field, vectors).bands(dx, dys, bxs, bys, bands, rows);
            if (bands[0] != velto::Field::undecided && bands[0] != plain) std::abort();
        }
    }

    velto::floating_point::clearErrors();
    const std::int64_t fast = field.ringDistance<Style, velto::FastTrig, velto::Unchecked>(i, j, bx, by);
    const bool raised = velto::floating_point::errorRaised();
    velto::floating_point::clearErrors();
    try {
        const std::int64_t checked = field.ringDistance<Style, velto::FastTrig, velto::Checked>(i, j, bx, by);
        velto::floating_point::throwIfError();
        if (raised || checked != fast) std::abort();
    } catch (const velto::Error&) {
        if (!raised) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int32_t words[20] = {};
    std::memcpy(words, data, std::min(size, sizeof words));
    velto::PassValues v;
    std::int32_t* fields[] = {&v.Cx, &v.Cy, &v.Ox, &v.Oy, &v.G, &v.Bx, &v.By, &v.XM1, &v.XM2,
                              &v.YM1, &v.YM2, &v.W, &v.F};
    for (std::size_t k = 0; k < std::size(fields); ++k) *fields[k] = words[k];
    v.rotation = words[13] % 181;
    v.Z = 1 + static_cast<std::int32_t>(static_cast<std::uint32_t>(words[14]) % 2000);
    const int i = static_cast<int>(static_cast<std::uint32_t>(words[15]) % 700);
    const int j = static_cast<int>(static_cast<std::uint32_t>(words[16]) % 700);
    v.style = static_cast<std::int32_t>(static_cast<std::uint32_t>(words[17]) % 5);
    velto::floating_point::setUp();
    const velto::Field field(v);
    switch (v.style) {
    case 0: compare<0>(field, i, j, v.Bx, v.By); break;
    case 1: compare<1>(field, i, j, v.Bx, v.By); break;
    case 2: compare<2>(field, i, j, v.Bx, v.By); break;
    case 3: compare<3>(field, i, j, v.Bx, v.By); break;
    default: compare<4>(field, i, j, std::max(1, v.Bx), std::max(1, v.By));
    }
    // The colour step in doubles against the rule, for any value and max.
    v.drawn = true;
    if (v.F > 0) {
        const std::int32_t distance = static_cast<std::int32_t>(static_cast<std::uint32_t>(words[18]) % static_cast<std::uint32_t>(v.F));
        v.Mr = words[19];
        v.S = words[13];
        for (const velto::VectorSet vectors : velto::supportedVectorSets()) {
            std::int32_t red = words[12], green = words[11], blue = words[4], pending = 0;
            std::int32_t expected[3] = {red, green, blue};
            velto::ColourStep(v, vectors).apply(&distance, 1, &red, &green, &blue, &pending);
            velto::applyPassColour(v, distance, [&](int c) -> std::int32_t& { return expected[c]; });
            if (!pending && (red != expected[0] || green != expected[1] || blue != expected[2])) std::abort();
        }
    }
    return 0;
}
