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

// Writes the picture the candidate would make, as Save does (PNG with its
// ".ini" and ".json"), under "<nameBase>.png" or the next free name; the
// document is not changed. Returns the PNG's name.
std::string saveCandidate(PictureDocument& document, const VariationBase& base, const Candidate& candidate,
                          const std::string& nameBase, WindowHost& host);

}  // namespace velto
