/*
 * Joins PNG pieces of one rendered picture, each labelled with the rows it holds, into a whole
 * PNG, and also reads, writes and checks such labels. joinPieces reads the labels first and
 * demands that the pieces match and cover the picture without gap or overlap before it opens the
 * output. Then it either copies the compressed data, merging the pieces' zlib streams into one, or
 * inflates the rows and packs them again. A piece is read strictly forwards: readLabel stops at
 * the data of the first IDAT chunk, and forEachImageData goes on from that very place. What is
 * wrong with a piece is thrown as Error, which the functions that only ask about a file turn into
 * false or an empty result.
 */
#include "export/png_join.h"

#include "export/png_band_writer.h"
#include "export/picture_texts.h"
#include "export/scaled_png.h"
#include "export/zlib_inflater.h"
#include "params/atomic_file.h"
#include "params/file_errors.h"
#include "params/velto_error.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velto {
namespace {

// A tEXt chunk longer than this is skipped like any other chunk, so a label in it would not be
// found.
constexpr std::size_t maxTextChunkBytes = 1 << 16;
constexpr std::size_t maxChunkBytes = std::size_t{1} << 31;
// A label's size must be 700 times its scale, so this limit of 22400 allows scales up to 32.
constexpr int maxSide = 700 * 32;

[[noreturn]] void refuse(const std::string& file, const std::string& what)
{
    throw Error("Cannot join \"" + file + "\": " + what);
}

// A piece read chunk by chunk.
class PieceFile {
public:
    // After the signature the file stands at the first chunk. From there each chunk takes next,
    // then reads of exactly its length, then endChunk; skip does the last two in one.
    explicit PieceFile(const std::string& path) : path_(path), file_(openRegular(path))
    {
        std::array<unsigned char, 8> signature{};
        if (std::fread(signature.data(), 1, 8, file_.get()) != 8 ||
            std::memcmp(signature.data(), "\x89PNG\r\n\x1a\n", 8) != 0)
            refuse(path_, "it is not a PNG file");
    }

    // The next chunk's type and length; its data follows (read or skip).
    bool next(std::string& type, std::uint32_t& length)
    {
        unsigned char head[8];
        if (std::fread(head, 1, 8, file_.get()) != 8) refuse(path_, "it ends before its last chunk");
        length = std::uint32_t{head[0]} << 24 | std::uint32_t{head[1]} << 16 | std::uint32_t{head[2]} << 8 | head[3];
        type.assign(reinterpret_cast<const char*>(head + 4), 4);
        if (length >= maxChunkBytes) refuse(path_, "a chunk's length is beyond any PNG's");
        // The CRC starts with the type's four bytes, read carries it on over the data, and
        // endChunk compares it with the stored one.
        crc_ = crc32(crc32(0, nullptr, 0), head + 4, 4);
        // False at IEND, whose data and CRC are left unread.
        return type != "IEND";
    }
    // Reads count bytes of the current chunk's data.
    void read(unsigned char* into, std::size_t count)
    {
        if (std::fread(into, 1, count, file_.get()) != count) refuse(path_, "it ends in the middle of a chunk");
        crc_ = crc32_z(crc_, into, count);
    }
    // After the chunk's data: its CRC must match.
    void endChunk()
    {
        unsigned char crc[4];
        if (std::fread(crc, 1, 4, file_.get()) != 4) refuse(path_, "it ends in the middle of a chunk");
        const std::uint32_t stored =
            std::uint32_t{crc[0]} << 24 | std::uint32_t{crc[1]} << 16 | std::uint32_t{crc[2]} << 8 | crc[3];
        if (stored != static_cast<std::uint32_t>(crc_)) refuse(path_, "a chunk is damaged (its CRC does not match)");
    }
    void skip(std::uint32_t length)
    {
        // The data is read rather than seeked over, so that a skipped chunk's CRC is checked too.
        // The buffer holds at most 1 MiB whatever the length; at length 0 just the CRC is read.
        std::vector<unsigned char> buffer(std::min<std::size_t>(length, 1 << 20));
        for (std::size_t left = length; left > 0;) {
            const std::size_t n = std::min(left, buffer.size());
            read(buffer.data(), n);
            left -= n;
        }
        endChunk();
    }
    const std::string& path() const { return path_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    // Opening never waits: a FIFO or a device in a piece's place is refused
    // before anything is read from it.
    static std::unique_ptr<std::FILE, Closer> openRegular(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throw Error("Cannot open \"" + path + "\": " + std::strerror(errno));
        // The open descriptor is examined, not the path, so the file that is checked is the one
        // that is read.
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            refuse(path, "it is not a regular file");
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Once fdopen succeeds, the stream owns the descriptor and fclose closes it; if it fails,
        // the descriptor is still this function's to close.
        std::unique_ptr<std::FILE, Closer> file(::fdopen(fd, "rb"));
        if (!file) ::close(fd);
        if (!file) throw Error("Cannot open \"" + path + "\": " + std::strerror(errno));
        return file;
    }

    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
    uLong crc_ = 0;
};

struct Piece {
    std::string path;
    PieceLabel label;
};

// Reads a piece's chunks up to its image data and its label.
PieceLabel readLabel(PieceFile& file, std::uint32_t& firstDataLength)
{
    std::string type;
    std::uint32_t length = 0;
    int width = 0, height = 0;
    std::optional<PieceLabel> label;
    while (file.next(type, length)) {
        if (type == "IDAT") {
            // The label has to stand before the first IDAT chunk, since reading stops there.
            if (!label) refuse(file.path(), "it is not a piece of a rendered picture (it has no velto022.piece chunk)");
            if (width != label->size || height != label->endRow - label->firstRow)
                refuse(file.path(), "its size does not match its label");
            // The file now stands at this chunk's data with its CRC begun. Whoever wants the image
            // data must read on from here with this length.
            firstDataLength = length;
            return *label;
        }
        if (type == "IHDR" && length == 13) {
            unsigned char header[13];
            file.read(header, 13);
            file.endChunk();
            width = static_cast<int>(std::uint32_t{header[0]} << 24 | header[1] << 16 | header[2] << 8 | header[3]);
            height = static_cast<int>(std::uint32_t{header[4]} << 24 | header[5] << 16 | header[6] << 8 | header[7]);
            // Bytes 8, 9 and 12 of the header are bit depth, colour type (2 is RGB) and
            // interlacing. An IHDR chunk of another length than 13 is skipped, which leaves width
            // and height at 0, and the comparison with the label then fails.
            if (header[8] != 8 || header[9] != 2 || header[12] != 0)
                refuse(file.path(), "it is not an 8-bit RGB PNG without interlacing");
        } else if (type == "tEXt" && length <= maxTextChunkBytes) {
            std::string text(length, '\0');
            file.read(reinterpret_cast<unsigned char*>(text.data()), length);
            file.endChunk();
            // The NUL that ends the keyword is compared as well, so a longer keyword that merely
            // begins like this one does not match.
            const std::string keyword = std::string(pieceKeyword) + '\0';
            if (text.compare(0, keyword.size(), keyword) != 0) continue;
            try {
                const nlohmann::json json = nlohmann::json::parse(text.substr(keyword.size()));
                // at() throws when a field is missing, which refuses the piece. The job and
                // anti-aliasing may be missing, because pieceText leaves them out when they have
                // the values given here. If several label chunks come before the image data, the
                // last one counts.
                label = PieceLabel{json.at("picture").get<std::string>(),
                                   json.at("scale").get<int>(),
                                   json.at("size").get<int>(),
                                   json.at("rows").at(0).get<int>(),
                                   json.at("rows").at(1).get<int>(),
                                   json.value("job", std::string()),
                                   json.value("anti-aliasing", 1)};
            } catch (const nlohmann::json::exception&) {
                refuse(file.path(), "its velto022.piece chunk is not a piece's label");
            }
            // Rows run from firstRow up to but not including endRow. At scale 2 the size must be
            // 1400; rows 700 to 1400 pass, while an endRow of 1401 is refused.
            if (label->scale < 1 || label->size != 700 * label->scale || label->size > maxSide || label->firstRow < 0 ||
                label->firstRow >= label->endRow || label->endRow > label->size)
                refuse(file.path(), "its velto022.piece chunk names rows outside its picture");
            if (label->antiAlias < 1 || label->antiAlias > 4)
                refuse(file.path(), "its velto022.piece chunk names anti-aliasing other than 1 to 4");
        } else {
            file.skip(length);
        }
    }
    refuse(file.path(), "it has no image data");
}

// Joined image data going out as IDAT chunks of about a megabyte.
class ImageDataOut {
public:
    ImageDataOut(NewFile& file, const std::string& path) : file_(file), path_(path) {}
    void add(const unsigned char* data, std::size_t count)
    {
        buffer_.append(reinterpret_cast<const char*>(data), count);
        // Where IDAT chunks are cut means nothing to the zlib stream, so the pieces' own chunk
        // borders need not be kept. Data arrives in portions of at most about 1 MiB, which keeps a
        // chunk to about 2 MiB.
        if (buffer_.size() >= (1 << 20)) flush();
    }
    void flush()
    {
        if (buffer_.empty()) return;
        writeChunk("IDAT", buffer_);
        buffer_.clear();
    }
    // Writes at once, past the buffer, so buffered image data must be flushed before another
    // chunk, such as IEND, is written.
    void writeChunk(const char* type, const std::string& data)
    {
        std::string chunk;
        const auto length = static_cast<std::uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(length >> shift));
        chunk.append(type, 4);
        chunk += data;
        const auto crc = static_cast<std::uint32_t>(
            crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4), 4 + data.size()));
        for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(crc >> shift));
        if (const int error = file_.write(chunk)) throwCannotCreate(path_, error);
    }

private:
    NewFile& file_;
    std::string path_;
    std::string buffer_;
};

// Calls take(data, count) with each piece's image data, chunk by chunk,
// up to IEND.
template <class Take>
void forEachImageData(PieceFile& file, std::uint32_t length, Take&& take)
{
    std::vector<unsigned char> buffer(1 << 20);
    // readLabel has already read the head of the first IDAT chunk, so the loop starts inside that
    // chunk instead of calling next.
    std::string type = "IDAT";
    do {
        if (type != "IDAT") {
            file.skip(length);
            // In a do-while loop this goes to the condition, which reads the next chunk's head.
            continue;
        }
        for (std::size_t left = length; left > 0;) {
            const std::size_t n = std::min(left, buffer.size());
            file.read(buffer.data(), n);
            take(buffer.data(), n);
            left -= n;
        }
        file.endChunk();
    } while (file.next(type, length));
}

// A piece's compressed data inflated as it is copied, and held to its
// label: exactly the rows it names, each with a filter PNG knows, in one
// whole zlib stream (whose Adler-32 inflating checks). The inflated rows
// go nowhere: this only checks, so a wrong piece is refused, not joined.
class PieceDataCheck {
public:
    // A row is a filter byte and 3 bytes a pixel: at size 700 that is 2101 bytes, so a label of
    // 100 rows expects 210100.
    PieceDataCheck(const PieceLabel& label, const std::string& path)
        : path_(path), rowBytes_(1 + 3 * static_cast<std::size_t>(label.size)),
          expected_(rowBytes_ * static_cast<std::size_t>(label.endRow - label.firstRow)), rows_(1 << 18)
    {
    }

    void add(const unsigned char* data, std::size_t count)
    {
        while (count > 0) {
            if (inflater_.ended()) refuse(path_, "its image data goes on after its end");
            std::size_t produced = 0;
            const std::size_t before = count;
            // A call that neither takes input nor gives output before the stream's end would
            // repeat for ever, so it counts as broken data.
            if (!inflater_.inflateSome(data, count, rows_.data(), rows_.size(), produced) ||
                (produced == 0 && count == before && !inflater_.ended()))
                refuse(path_, "its image data cannot be decoded");
            // seen_ never passes expected_, so the subtraction cannot wrap, and surplus rows are
            // refused as soon as they appear.
            if (produced > expected_ - seen_) refuse(path_, "its image data holds more rows than its label names");
            // k is where the next row starts within this output. With rows of 2101 bytes and 5000
            // seen, 798 bytes of the current row are past, so k is 1303 and the row starts at
            // 6303, three whole rows in. The outer remainder turns a full 2101 into 0 when a row
            // starts right here.
            for (std::size_t k = (rowBytes_ - seen_ % rowBytes_) % rowBytes_; k < produced; k += rowBytes_)
                if (rows_[k] > 4) refuse(path_, "a row has an unknown filter");
            seen_ += produced;
        }
    }
    void finish() const
    {
        // Both are needed: the right number of bytes without the stream's end would leave the
        // piece's Adler-32 unchecked.
        if (!inflater_.ended() || seen_ != expected_)
            refuse(path_, "its image data does not hold the rows its label names");
    }

private:
    std::string path_;
    std::size_t rowBytes_, expected_, seen_ = 0;
    std::vector<unsigned char> rows_;
    ZlibInflater inflater_;
};

// The compressed data copied, less each piece's end (and each later
// piece's zlib header), with one end for the whole.
void copyImageData(std::vector<Piece>& pieces, ImageDataOut& out)
{
    // This gives 1, the Adler-32 of no data, to which each piece's sum is then joined.
    std::uint32_t adler = adler32(0, nullptr, 0);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // joinPieces closed each file after reading its label, so it is opened again here and just
        // one piece is open at a time.
        PieceFile file(pieces[k].path);
        std::uint32_t length = 0;
        const PieceLabel label = readLabel(file, length);
        // The two bytes of the zlib header are kept from the first piece only. The count lives
        // outside the lambda, so a header split between two chunks is still dropped whole.
        std::size_t skipHeader = k == 0 ? 0 : 2;
        std::string tail;  // the last bytes seen, held back: they may be the piece's end
        PieceDataCheck check(label, file.path());
        forEachImageData(file, length, [&](const unsigned char* data, std::size_t count) {
            check.add(data, count);
            const std::size_t skip = std::min(skipHeader, count);
            skipHeader -= skip;
            tail.append(reinterpret_cast<const char*>(data + skip), count - skip);
            // Everything but the last zlibEndBytes bytes can go out, because more data has
            // followed it. What remains after the last call is the piece's end, even if it was
            // spread over several chunks.
            if (tail.size() > zlibEndBytes) {
                out.add(reinterpret_cast<const unsigned char*>(tail.data()), tail.size() - zlibEndBytes);
                tail.erase(0, tail.size() - zlibEndBytes);
            }
        });
        check.finish();
        // 03 00 is an empty last deflate block on a byte border; the piece's Adler-32 follows it.
        // Taking both away leaves a stream still open, which the next piece's blocks can continue.
        // A stream that ends in another way cannot be cut like this.
        if (tail.size() != zlibEndBytes || tail[0] != '\x03' || tail[1] != '\0')
            refuse(file.path(), "its image data was not made to be joined");
        const auto byte = [&](int n) { return static_cast<std::uint32_t>(static_cast<unsigned char>(tail[n])); };
        const std::uint32_t pieceAdler = byte(2) << 24 | byte(3) << 16 | byte(4) << 8 | byte(5);
        // adler32_combine needs the length of the second part before compression, filter bytes
        // included. check.finish has just confirmed that the piece inflates to this many bytes.
        const auto rawBytes = static_cast<z_off_t>(label.endRow - label.firstRow) * (1 + 3 * z_off_t{label.size});
        adler = static_cast<std::uint32_t>(adler32_combine(adler, pieceAdler, rawBytes));
    }
    // The temporary from zlibEnd lives until the end of this statement, and add copies its bytes
    // before that.
    out.add(reinterpret_cast<const unsigned char*>(zlibEnd(adler).data()), zlibEndBytes);
    out.flush();
}

void unfilterRow(unsigned char* row, const unsigned char* previous, std::size_t bytes, unsigned char filter,
                 const std::string& path)
{
    for (std::size_t k = 0; k < bytes; ++k) {
        // The row is decoded in place, so row[k - 3] is already the finished byte of the pixel to
        // the left. previous must be the decoded row above, or zeros for a first row.
        const int left = k >= 3 ? row[k - 3] : 0, up = previous[k], corner = k >= 3 ? previous[k - 3] : 0;
        int add = 0;
        switch (filter) {
        case 0:
            break;
        case 1:
            add = left;
            break;
        case 2:
            add = up;
            break;
        case 3:
            // The sum is taken as int and so does not wrap before it is halved: 200 and 100 give
            // 150.
            add = (left + up) / 2;
            break;
        case 4: {
            // The Paeth filter picks the neighbour nearest to left + up - corner, with ties going
            // to left, then up. For left 10, up 20 and corner 12, p is 18 and the distances are 8,
            // 2 and 6, so up is added.
            const int p = left + up - corner, pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
            add = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
            break;
        }
        default:
            refuse(path, "a row has an unknown filter");
        }
        row[k] = static_cast<unsigned char>(row[k] + add);
    }
}

// Every piece inflated, its rows unfiltered and written again.
void reencodeImageData(std::vector<Piece>& pieces, PngBandWriter& out)
{
    for (Piece& piece : pieces) {
        PieceFile file(piece.path);
        std::uint32_t length = 0;
        const PieceLabel label = readLabel(file, length);
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(label.size);
        // A band holds about 4 Mi pixels, or 12 MiB: at size 22400 that is 187 rows.
        const std::size_t bandRows = std::max<std::size_t>(1, (std::size_t{4} << 20) / label.size);
        // previous starts as zeros for each piece, since a piece is a PNG of its own and its first
        // row has no row above it.
        std::vector<unsigned char> row(rowBytes + 1), previous(rowBytes, 0);
        std::vector<std::uint8_t> band;
        std::size_t filled = 0;
        int rows = 0;
        z_stream stream{};
        inflateInit(&stream);
        // Frees the inflater when a refusal throws out of the loop, too.
        std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
        bool finished = false;
        forEachImageData(file, length, [&](const unsigned char* data, std::size_t count) {
            stream.next_in = const_cast<Bytef*>(data);
            stream.avail_in = static_cast<uInt>(count);
            while (stream.avail_in > 0 && !finished) {
                // Output goes into a single row and resumes at filled, so a row may be spread over
                // several chunks. The space is never empty, because filled goes back to 0 as soon
                // as the row is full.
                stream.next_out = row.data() + filled;
                stream.avail_out = static_cast<uInt>(row.size() - filled);
                const int result = inflate(&stream, Z_NO_FLUSH);
                if (result != Z_OK && result != Z_STREAM_END) refuse(piece.path, "its image data cannot be decoded");
                finished = result == Z_STREAM_END;
                filled = row.size() - stream.avail_out;
                if (filled < row.size()) continue;
                // Checked before the row is used, so a surplus row never reaches the output.
                if (rows == label.endRow - label.firstRow) refuse(piece.path, "it has more rows than its size");
                unfilterRow(row.data() + 1, previous.data(), rowBytes, row[0], piece.path);
                std::copy(row.begin() + 1, row.end(), previous.begin());
                band.insert(band.end(), row.begin() + 1, row.end());
                filled = 0;
                // clear makes the moved-from band surely empty before rows are added to it again.
                if (++rows % bandRows == 0) out.add(std::move(band)), band.clear();
            }
        });
        // The last row may be full before inflate reports the stream's end, so both are checked
        // once all the data is read.
        if (rows != label.endRow - label.firstRow || !finished) refuse(piece.path, "its image data ends too early");
        if (!band.empty()) out.add(std::move(band));
    }
}

}  // namespace

bool holdsPiece(const std::string& path, const PieceLabel& label)
{
    try {
        PieceFile file(path);
        std::uint32_t length = 0;
        const PieceLabel found = readLabel(file, length);
        // The label is compared before the image data is inflated, so a piece of something else is
        // turned down cheaply.
        if (found.picture != label.picture || found.scale != label.scale || found.size != label.size ||
            found.firstRow != label.firstRow || found.endRow != label.endRow || found.job != label.job ||
            found.antiAlias != label.antiAlias)
            return false;
        PieceDataCheck check(found, path);
        // The whole image data is inflated, so a true result also means that its rows are complete
        // and its checksums match.
        forEachImageData(file, length, [&](const unsigned char* data, std::size_t count) { check.add(data, count); });
        check.finish();
        return true;
    } catch (const Error&) {
        return false;
    }
}

std::optional<PieceLabel> pieceLabelOf(const std::string& path)
{
    try {
        PieceFile file(path);
        std::uint32_t length = 0;
        // Just the chunks before the image data are read: a label found here says nothing about
        // whether the rows are whole.
        return readLabel(file, length);
    } catch (const Error&) {
        return std::nullopt;
    }
}

bool carriesPieceLabel(const std::string& path)
{
    return pieceLabelOf(path).has_value();
}

std::string pieceText(const PieceLabel& label)
{
    // The two row numbers become a JSON array, which readLabel reads back by index.
    nlohmann::json json{{"picture", label.picture},
                        {"scale", label.scale},
                        {"size", label.size},
                        {"rows", {label.firstRow, label.endRow}}};
    if (!label.job.empty()) json["job"] = label.job;
    if (label.antiAlias != 1) json["anti-aliasing"] = label.antiAlias;
    return json.dump();
}

void joinPieces(const std::vector<std::string>& paths, const std::string& path, JoinMethod method,
                const PictureTexts& texts, int dotsPerInch)
{
    if (paths.empty()) throw Error("Give the pieces to join");
    std::vector<Piece> pieces;
    for (const std::string& piece : paths) {
        PieceFile file(piece);
        std::uint32_t length = 0;
        pieces.push_back({piece, readLabel(file, length)});
        // The references are taken after push_back, which may move the vector's elements.
        const PieceLabel& first = pieces.front().label;
        const PieceLabel& label = pieces.back().label;
        if (label.picture != first.picture)
            refuse(piece, "it is a piece of another picture than \"" + pieces.front().path + "\"");
        if (label.scale != first.scale)
            refuse(piece, "it is rendered at another scale than \"" + pieces.front().path + "\"");
        if (label.antiAlias != first.antiAlias)
            refuse(piece, "it is anti-aliased otherwise than \"" + pieces.front().path + "\"");
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.label.firstRow < b.label.firstRow; });
    // row is the first row not yet covered. Pieces of rows 0 to 300 and 300 to 700 take it from 0
    // to 300 to 700; if the second began at 350, rows 300 to 349 would be named as missing.
    int row = 0;
    for (const Piece& piece : pieces) {
        if (piece.label.firstRow > row)
            refuse(piece.path, "rows " + std::to_string(row) + " to " + std::to_string(piece.label.firstRow - 1) +
                                   " before it are in no piece");
        if (piece.label.firstRow < row) refuse(piece.path, "its rows overlap another piece's");
        row = piece.label.endRow;
    }
    // The joined file gets a label for all its rows, without a job, so it reads as a single piece
    // itself. The first piece's size serves for all, because it follows from the scale they share.
    const PieceLabel whole{pieces.front().label.picture,  pieces.front().label.scale,
                           pieces.front().label.size,     0,
                           pieces.front().label.size,     {},
                           pieces.front().label.antiAlias};
    if (row < whole.size)
        refuse(pieces.back().path,
               "rows " + std::to_string(row) + " to " + std::to_string(whole.size - 1) + " after it are in no piece");
    const std::string header = pngHeader(whole.size, whole.size, texts, dotsPerInch, pieceKeyword, pieceText(whole));
    if (method == JoinMethod::Reencode) {
        // The band writer opens, writes and commits the output itself, so this branch returns
        // before the file below is made.
        PngBandWriter out(path, header, whole.size);
        reencodeImageData(pieces, out);
        out.finish();
        return;
    }
    NewFile file(path);
    if (file.error() != 0) throwCannotCreate(path, file.error());
    if (const int error = file.write(header)) throwCannotCreate(path, error);
    ImageDataOut out(file, path);
    // Each piece is checked while it is copied, so a refusal can come when much is already
    // written. commit is reached only after the last piece has passed.
    copyImageData(pieces, out);
    out.writeChunk("IEND", {});
    if (const int error = file.commit()) throwCannotCreate(path, error);
}

}  // namespace velto
