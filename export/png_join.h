#pragma once

#include "export/picture_texts.h"

#include <optional>
#include <string>
#include <vector>

namespace velto {

// Which part of which picture a rendered piece is: the text of its
// "velto022.piece" chunk, {"picture": hash, "scale": k, "size": pixels a
// side, "rows": [first, end), "job": the job's hash when a job made it}.
struct PieceLabel {
    std::string picture;
    int scale = 0, size = 0, firstRow = 0, endRow = 0;
    std::string job;
    int antiAlias = 1;
};
std::string pieceText(const PieceLabel& label);

// Whether the file at path is, whole, the piece label names: a regular
// file, every chunk's CRC right, its label the same, and its data holding
// exactly the rows the label names (inflated and checked, not trusted).
bool holdsPiece(const std::string& path, const PieceLabel& label);
// Whether it is a piece of this program's at all (a render of some picture).
bool carriesPieceLabel(const std::string& path);
// Its label, its data unchecked; none when it is not a piece.
std::optional<PieceLabel> pieceLabelOf(const std::string& path);

// How pieces are joined: their compressed image data copied (it was made
// to join: each piece's ends on a sync flush), checked by inflating it as it
// goes, or decoded and encoded again (slower).
enum class JoinMethod { Copy, Reencode };

// Joins the bands of one picture's render into one PNG at path, reading
// and writing as it goes so that memory stays small whatever the size.
// Pieces of different pictures or scales, missing or overlapping rows and
// pieces that are not whole are refused with Error naming the file, and
// then no file is written. The whole picture carries texts, and states
// dotsPerInch when not 0.
void joinPieces(const std::vector<std::string>& pieces, const std::string& path, JoinMethod method = JoinMethod::Copy,
                const PictureTexts& texts = {}, int dotsPerInch = 0);

}  // namespace velto
