/*
 * A picture is turned into a code of plain text and back, and the replayed result is compared byte
 * for byte. For the codes that must be refused, the helpers repeat the packing by hand: a version
 * byte and deflated texts, then a checksum, all written in 64 digits after a prefix. A correct
 * checksum can thus be put around bad contents, which reaches the checks behind it.
 */
#include "document/picture_document.h"
#include "document/picture_source.h"
#include "export/picture_code.h"
#include "history/replay.h"
#include "params/velto_error.h"
#include "render/no_screen.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

using namespace velto;

namespace {

// A code's text around made bytes: what a damaged or foreign code may hold.
std::string codeOf(const std::string& bytes)
{
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text(pictureCodePrefix);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char byte : bytes) {
        // Old bits are shifted out at the top; only the lowest `held` bits count. At most four are
        // left over from the byte before, so no more than twelve are held.
        bits = bits << 8 | static_cast<unsigned char>(byte);
        held += 8;
        while (held >= 6) text += digits[(bits >> (held -= 6)) & 63];
    }
    // The last two or four bits are filled up with zeros on the right, without padding signs. The
    // single byte 01 gives "AQ".
    if (held > 0) text += digits[(bits << (6 - held)) & 63];
    return text;
}

std::string withCrc(std::string bytes)
{
    // The checksum covers everything before it, the version byte too, and is added with its
    // highest byte first.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((crc >> shift) & 0xFF);
    return bytes;
}

std::string rawDeflate(const std::string& text)
{
    z_stream stream{};
    // Negative window bits give bare deflate data, without zlib's header and trailer.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // One call is enough because the output has the size deflateBound gives. The string is then
    // cut to the bytes really written.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string errorOf(const std::string& code)
{
    try {
        pictureFromCode(code);
    } catch (const Error& error) {
        return error.message();
    }
    return "(read)";
}

std::vector<std::uint8_t> canvasOf(const PictureRecord& record)
{
    // Replay starts from new planes and a new canvas, so the picture comes from the record alone.
    // The bytes are copied out because the canvas ends with this function.
    ColorPlanes planes;
    Canvas canvas;
    replayPicture(record.passes, planes, canvas);
    return {canvas.data(), canvas.data() + Canvas::rowBytes * Canvas::size};
}

}  // namespace

TEST(PictureCode, APictureOfEveryStyleComesBackFromItsCodeExactly)
{
    for (int style = 0; style < 5; ++style) {
        NoScreen screen;
        PictureDocument document(std::make_unique<SettingsInMemory>(), screen, 2);
        document.start(31 + static_cast<std::uint32_t>(style));
        document.chooseStyle(style);
        // Random and Draw take turns, so the record holds both kinds.
        for (int k = 0; k < 4; ++k) document.pass(k % 2 ? PassKind::Draw : PassKind::Random);
        const PictureTexts texts = document.texts();
        const std::string code = pictureCode(texts);
        // The search starts after the prefix, which need not keep to these digits.
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_",
                                         pictureCodePrefix.size()),
                  std::string::npos)
            << "not URL-safe";
        // Spaces and line ends around a code, as picked up in copying, are passed over.
        const PictureTexts back = pictureFromCode("  " + code + "\n");
        EXPECT_EQ(back.record, texts.record);
        EXPECT_EQ(back.settings, texts.settings);
        const PictureSource source = readPictureSource(code);
        ASSERT_TRUE(source.record);
        ASSERT_TRUE(source.settings);
        EXPECT_EQ(canvasOf(*source.record),
                  std::vector<std::uint8_t>(document.draw.canvas.data(),
                                            document.draw.canvas.data() + Canvas::rowBytes * Canvas::size))
            << "style " << style;
    }
}

TEST(PictureCode, ADamagedTruncatedOrForeignCodeIsOneLine)
{
    const std::string code = pictureCode({"{\"format\": \"velto022 picture record\"}", "[fade]\nstyle1min=40\n"});
    std::string flipped = code;
    // Picks a digit that differs from the one there, so the code is changed whatever it holds.
    flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
    // Eighty megabytes of nothing, deflated to a small code: not inflated past a picture's texts.
    const std::string bomb = codeOf(withCrc("\x01" + rawDeflate(std::string(std::size_t{80} << 20, '\0'))));
    // One digit after the prefix is six bits, not even a byte. The version 2 row has a correct
    // checksum, or it would count as damaged and not as newer. The four zero bytes unpack without
    // error but hold no record.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"velto23:abc", "it is not a Velto022 picture code"},
        {"https://example.org/picture.png", "it is not a Velto022 picture code"},
        {code.substr(0, code.size() - 6), "it is damaged"},
        {code.substr(0, pictureCodePrefix.size() + 1), "it is damaged"},
        {std::string(pictureCodePrefix), "it is damaged"},
        {flipped, "it is damaged"},
        {code + "*", "it is damaged"},
        {codeOf(withCrc("\x02whatever")), "it was made by a newer version of Velto022"},
        {codeOf(withCrc("\x01" + rawDeflate(std::string(4, '\0')))), "it is damaged"},  // no record
        {bomb, "it is damaged"},
    };
    for (const auto& [text, why] : cases) {
        const std::string message = errorOf(text);
        // Only the start of the text is printed, since the deflated zeros still make a very long
        // code.
        EXPECT_EQ(message, "Cannot open the picture code: " + why) << text.substr(0, 40);
    }
}
