#pragma once

#include "document/picture_document.h"
#include "variations/candidate.h"

#include <string>

namespace velto {

// Draws the candidate on the document's picture exactly as previewed: its
// values go into the panel and its style's slot as a Draw saves them, and
// the pass is a step of the history, recorded with its fade, spaz and warp
// bases. The picture's generator is not consumed. Throws Error when the
// picture or its style changed since the base was taken.
void takeCandidate(PictureDocument& document, const VariationBase& base, const Candidate& candidate);

// Writes the picture the candidate would make on the base as png, as Save
// does (with its ".ini" and, when the picture has a whole record, ".json"),
// whatever the document has done since; the document is not changed. Returns a note for the user when the picture went
// without its record (one pass too many, or too long a record, to keep), else nothing.
std::string saveCandidate(PictureDocument& document, const VariationBase& base, const Candidate& candidate,
                          const std::string& png, Placement placement, WindowHost& host,
                          PngPacking packing = PngPacking::Small);

}  // namespace velto
