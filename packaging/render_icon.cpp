// Renders the program's icon at build time: a picture the program itself
// draws (a cleared canvas, then two rings), scaled down to an icon size.
// Usage: velto_render_icon OUT.png SIZE
#include "params/velto_error.h"
#include "render/floating_point.h"
#include "render/no_screen.h"
#include "render/pixel_loop.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets what the passes have in common, so that callers give only the style, width, fade and
// colour. Fields not named here keep their defaults.
velto::PassValues ring(int style, int width, int fade, int red, int green, int blue)
{
    velto::PassValues v;
    v.style = style;
    v.W = width;
    v.F = fade;
    v.G = 180;
    v.Bx = v.By = 340;
    v.S = 100;
    v.Mr = red;
    v.Mg = green;
    v.Mb = blue;
    v.XM2 = v.YM2 = style == 0 ? 0 : 1;
    v.drawn = true;
    return v;
}

// Each icon pixel averages the canvas pixels it covers.
std::vector<png_byte> scaledDown(const velto::Canvas& canvas, int size)
{
    // The cast comes first so that the whole product is computed as std::size_t, not int.
    std::vector<png_byte> rgb(static_cast<std::size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            long sum[3] = {0, 0, 0}, count = 0;
            // Each range ends where the next begins, so the blocks cover the 700 rows and columns
            // without gap or overlap, though their sizes may differ by one. At size 16 the first
            // takes rows 0 to 42 and the second 43 to 86. A size above 700 would leave some blocks
            // empty and the count zero. The index 2 - k reverses the canvas's channel order into
            // the PNG's red, green, blue.
            for (int r = y * 700 / size; r < (y + 1) * 700 / size; ++r)
                for (int c = x * 700 / size; c < (x + 1) * 700 / size; ++c, ++count)
                    for (int k = 0; k < 3; ++k) sum[k] += canvas.rowFromTop(r)[3 * c + 2 - k];
            for (int k = 0; k < 3; ++k) rgb[(static_cast<std::size_t>(y) * size + x) * 3 + k] = static_cast<png_byte>(sum[k] / count);
        }
    return rgb;
}

bool writePng(const std::string& path, const std::vector<png_byte>& rgb, int size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports a failure by jumping back to this setjmp, which
    // then returns nonzero, so the one cleanup serves every later png call. The test of info comes
    // first because a null png also leaves info null, and png_jmpbuf needs a real png. The file
    // and both pointers are not changed after this point, so they are still valid after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * size * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here.
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.png SIZE\n", argv[0]);
        return 2;
    }
    velto::floating_point::setUp();
    velto::Canvas canvas;
    canvas.CanvasSpaz();
    velto::ColorPlanes planes;
    velto::PixelLoop loop;
    velto::NoScreen screen;
    velto::PassValues clear = ring(0, 0, 0, 0, 0, 0);
    clear.drawn = false;
    clear.BG = 24;
    // All passes draw on the same canvas and planes, so the clearing one must come first.
    for (const velto::PassValues& pass : {clear, ring(0, 300, 60, 250, 170, 40), ring(1, 200, 45, 60, 170, 250)})
        loop.run(velto::Field(pass), planes, canvas, screen, {velto::TrigKind::Plain, 1});
    const int size = std::atoi(argv[2]);
    // atoi gives 0 for text that is not a number, which the lower bound refuses. The range is
    // tested before scaledDown() runs, which would divide by zero for sizes above 700.
    if (size < 16 || size > 700 || !writePng(argv[1], scaledDown(canvas, size), size)) {
        std::fprintf(stderr, "cannot write the icon %s\n", argv[1]);
        return 1;
    }
    return 0;
}
