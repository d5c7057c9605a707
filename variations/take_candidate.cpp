/*
 * Turns a previewed candidate into something lasting, either as a pass on the document's own
 * picture or as a file of its own. takeCandidate insists that the document still matches the base,
 * while saveCandidate works from the base alone and borrows only the document's worker threads.
 */
#include "variations/take_candidate.h"

#include "export/snapshot.h"
#include "params/velto_error.h"

namespace velto {
namespace {

void checkStillBase(const PictureDocument& document, const VariationBase& base)
{
    if (document.revision() != base.revision || document.styleIndex != base.style)
        throw Error("The picture has changed since these variations were made");
}

}  // namespace

void takeCandidate(PictureDocument& document, const VariationBase& base, const Candidate& candidate)
{
    checkStillBase(document, base);
    document.passWith(
        [&](ParameterSet& panel) {
            // The panel goes back to the base first, so sliders moved since then do not leak into
            // the pass.
            restoreParameters(panel, base.panel);
            applyCandidateSettings(panel, candidate.settings);
        },
        RandomGenerator{candidate.passState}, candidate.cursor);
}

std::string saveCandidate(PictureDocument& document, const VariationBase& base, const Candidate& candidate,
                          const std::string& png, Placement placement, WindowHost& host, PngPacking packing)
{
    PictureRecord record = base.record;
    record.passes.push_back(candidate.pass);
    // Empty when the record is over its limits. The picture is written all the same, and the note
    // returned below tells the user.
    const std::optional<std::string> json = wholeRecordText(record);
    ParameterSet panel;
    // The panel must hold the candidate's values before the slots are built on it.
    applyCandidatePanel(panel, base, candidate);
    SettingsSlots slots(panel, std::make_unique<SettingsInMemory>());
    const std::unique_ptr<Canvas> canvas = renderCandidate(base, candidate, document.workers);
    writeSnapshot(*canvas, slots, base.style, png, json ? &*json : nullptr, placement, host, packing);
    if (json) return {};
    return "\"" + png + "\" was written without its record: a picture keeps at most " +
           std::to_string(maxRecordedPasses) + " passes and " + std::to_string(maxRecordFileBytes >> 20) +
           " MB of record, so it opens as its pixels and cannot be rendered larger";
}

}  // namespace velto
