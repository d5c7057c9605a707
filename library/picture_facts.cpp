/*
 * Gathers what can be told of a picture from its file alone. The file is examined, its start
 * checked as a PNG header, its texts searched for a record, and its origin worked out from its
 * marks and its name. Each step fills in more of PictureFacts, and a failure returns what is known
 * so far, with readable still false until the header has been accepted.
 */
#include "library/picture_facts.h"

#include "export/picture_texts.h"
#include "export/png_join.h"
#include "film/film_output.h"
#include "history/record_file.h"
#include "params/file_reading.h"
#include "params/velto_error.h"

#include <sys/stat.h>

#include <filesystem>
#include <regex>

namespace velto {
namespace {

// A PNG larger than this (a large render) is known by its header and label alone.
constexpr std::size_t maxReadForTexts = std::size_t{96} << 20;

// Needs four bytes from at on. Bytes 00 00 02 BC give 700; the cast keeps bytes above 7F from
// turning negative and spoiling the higher bits.
std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

bool readHeader(const std::string& bytes, PictureFacts& facts)
{
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach to the end of the height: signature 8, chunk length 4, "IHDR" 4, width 4,
    // height 4.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
    // The file may claim up to 4294967295; the cap of 1073741824 keeps the value within int.
    facts.width = static_cast<int>(std::min<std::uint32_t>(bigEndianAt(bytes, 16), 1u << 30));
    facts.height = static_cast<int>(std::min<std::uint32_t>(bigEndianAt(bytes, 20), 1u << 30));
    return true;
}

// The order decides where several signs apply: a frame's mark comes first, then the name, and the
// label last. A larger random picture carries a label too, and would be called a render if the
// label were asked first.
PictureOrigin originOf(const std::string& path, bool labelled)
{
    if (isFilmFrame(path)) return PictureOrigin::FilmFrame;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.find("_variation_") != std::string::npos) return PictureOrigin::Variation;
    static const std::regex randomName(R"(velto022_\d_\d+_\d+\.png)");
    if (std::regex_match(name, randomName)) return PictureOrigin::Random;
    return labelled ? PictureOrigin::Render : PictureOrigin::Drawn;
}

}  // namespace

const char* originName(PictureOrigin origin)
{
    switch (origin) {
    case PictureOrigin::Drawn:
        return "drawn";
    case PictureOrigin::Random:
        return "random";
    case PictureOrigin::Variation:
        return "variation";
    case PictureOrigin::FilmFrame:
        return "film frame";
    case PictureOrigin::Render:
        return "render";
    }
    return "drawn";
}

PictureFacts readPictureFacts(const std::string& path)
{
    PictureFacts facts;
    facts.path = path;
    // Only the folder directly around the file counts: Favourites/a.png is a favourite,
    // Favourites/old/a.png is not. Set first, so it holds even for a file that cannot be read.
    facts.favourite = std::filesystem::path(path).parent_path().filename() == "Favourites";
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return facts;
    facts.modified = status.st_mtim.tv_sec;
    std::string bytes;
    int error = 0;
    // Too large, the start of the file is still read: its header is there.
    const FileReadResult read = readRegularFile(path, maxReadForTexts, bytes, error);
    if (read != FileReadResult::Read && read != FileReadResult::TooLarge) return facts;
    if (!readHeader(bytes, facts)) return facts;
    facts.readable = true;
    // With only the start of the file in hand the texts are not searched, so a very large picture
    // has no style and no passes here.
    if (read == FileReadResult::Read) {
        const PictureTexts texts = readPictureTexts(bytes);
        if (!texts.record.empty()) {
            try {
                const PictureRecord record = recordFromJson(texts.record, path);
                facts.style = record.styleIndex;
                facts.passes = record.passes.size();
            } catch (const Error&) {
                // A record that does not read: the picture is its pixels.
            }
        }
    }
    // The label is looked up through the path, not the bytes read, so it is found for files over
    // the limit as well.
    facts.origin = originOf(path, pieceLabelOf(path).has_value());
    return facts;
}

}  // namespace velto
