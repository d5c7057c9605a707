#include "jobs/random_batch.h"

#include "document/picture_document.h"
#include "export/png_join.h"
#include "export/scaled_png.h"
#include "history/record_file.h"
#include "params/velto_error.h"
#include "render/no_screen.h"

#include <filesystem>

namespace velto {

void makeRandomPicture(const RandomBatchWork& work, int index, const std::string& png, int threads, Placement placement,
                       bool keepChecked)
{
    NoScreen screen;  // style 4 follows a cursor resting at the centre
    const std::uint32_t seed = work.seed + static_cast<std::uint32_t>(index);
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, threads);
    document.start(seed);
    document.chooseStyle(work.style);
    document.params.palette = work.palette;
    document.draw.generator.randomState = seed;
    for (int k = 0; k < work.draws; ++k) document.pass(PassKind::Random);
    if (work.scale == 1) {
        document.save(png, placement);
        return;
    }
    PictureDocument::ExportPlan plan = document.planExport(work.scale, png);
    const int size = 700 * work.scale;
    const PieceLabel whole{passesHash(plan.job.passes), work.scale, size, 0, size, {}};
    std::error_code error;
    if (keepChecked && holdsPiece(png, whole) && std::filesystem::exists(png + ".ini", error) &&
        std::filesystem::exists(recordPathFor(png), error))
        return;
    plan.job.piece = pieceText(whole);
    if (placement == Placement::NewName && std::filesystem::exists(std::filesystem::symlink_status(png, error)))
        throw NameTaken("\"" + png + "\" exists", png);
    writeScaledPng(plan.job, png, document.workers);
    PictureDocument::finishExport(png, plan.job.texts);
}

}  // namespace velto
