/*
 * Draws a batch's pictures from seeds that follow one another, reusing one document that is
 * started anew for each. At scale 1 the document saves the picture itself; at larger scales the
 * drawn passes are hashed, offered to kept, and only then rendered and finished with their texts.
 */
#include "jobs/random_batch.h"

#include "document/picture_document.h"
#include "export/png_join.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "params/velto_error.h"

#include <filesystem>

namespace velto {

RandomPictureMaker::RandomPictureMaker(const RandomBatchWork& work, int threads)
    : work_(work), document_(std::make_unique<PictureDocument>(std::make_unique<SettingsInMemory>(), screen_, threads))
{
}

// Defined here because the header only declares PictureDocument, and unique_ptr needs the whole
// type to delete it.
RandomPictureMaker::~RandomPictureMaker() = default;

void RandomPictureMaker::make(int index, const std::string& png, Placement placement,
                              const std::function<bool(const std::string& picture)>& kept)
{
    // Unsigned, so it wraps: seed 4294967295 with index 1 gives 0.
    const std::uint32_t seed = work_.seed + static_cast<std::uint32_t>(index);
    PictureDocument& document = *document_;
    document.startAnew(std::make_unique<SettingsInMemory>(), seed);
    document.chooseStyle(work_.style);
    document.params.palette = work_.palette;
    // Set again after the style and palette, so the draws begin from the seed whatever the steps
    // above used up.
    document.draw.generator.randomState = seed;
    for (int k = 0; k < work_.draws; ++k) document.pass(PassKind::Random);
    if (work_.scale == 1) {
        document.save(png, placement, PngPacking::Fast);
        return;
    }
    PictureDocument::ExportPlan plan = document.planExport(work_.scale, png);
    const int size = 700 * work_.scale;
    const PieceLabel whole{passesHash(plan.job.passes), work_.scale, size, 0, size, {}};
    std::error_code error;
    if (kept && kept(whole.picture)) return;
    plan.job.piece = pieceText(whole);
    // Checked before the long render; writeScaledPng is not told the placement.
    if (placement == Placement::NewName && std::filesystem::exists(std::filesystem::symlink_status(png, error)))
        throw NameTaken("\"" + png + "\" exists", png);
    writeScaledPng(plan.job, png, document.workers);
    PictureDocument::finishExport(png, plan.job.texts);
}

void makeRandomPicture(const RandomBatchWork& work, int index, const std::string& png, int threads, Placement placement)
{
    RandomPictureMaker(work, threads).make(index, png, placement);
}

}  // namespace velto
