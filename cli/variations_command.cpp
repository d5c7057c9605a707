// velto022 variations INPUT [--count N] [--lock GROUPS] [--strength S] [--seed S] [--palette F] [-o DIR] [-j N]
// [--overwrite]
#include "cli/command_table.h"
#include "cli/option_values.h"
#include "cli/output_files.h"
#include "cli/progress_bar.h"
#include "cli/subcommands.h"
#include "params/velto_error.h"
#include "render/local_clock.h"
#include "render/no_screen.h"
#include "variations/candidate_grid.h"
#include "variations/take_candidate.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace velto::cli {
namespace {

// Opens one picture in a document without a screen, asks makeCandidateGrid for candidates one at a
// time and saves those that changed the picture as numbered files. The options become a
// VariationChoice first, whose seed serves both the candidates and the file names. Names are
// checked before the picture is opened. Two counters run through the loop: one carries the
// candidate index from grid to grid, the other numbers the pictures written.
std::string latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

// Groups and strength keep their defaults unless their options are given; an unknown name throws
// UsageError before the picture is opened.
VariationChoice choiceFrom(const QCommandLineParser& parser)
{
    VariationChoice choice;
    if (parser.isSet(QStringLiteral("lock"))) {
        // Names are trimmed before the lookup, so "ring, warp" locks both; a group named twice
        // sets the same flag again.
        for (const QString& name : parser.value(QStringLiteral("lock")).split(QLatin1Char(','))) {
            const std::optional<ParameterGroup> group = groupNamed(latin1(name.trimmed()));
            if (!group)
                throw UsageError("--lock takes groups from colour, ring, warp and view, not '" + latin1(name) + "'");
            choice.locked[static_cast<std::size_t>(*group)] = true;
        }
    }
    if (parser.isSet(QStringLiteral("strength"))) {
        const std::optional<VariationStrength> strength =
            strengthNamed(latin1(parser.value(QStringLiteral("strength"))));
        if (!strength)
            throw UsageError("--strength takes slight, medium or wild, not '" +
                             latin1(parser.value(QStringLiteral("strength"))) + "'");
        choice.strength = *strength;
    }
    // A second run without a seed makes other variations, not the same names again.
    choice.seed = static_cast<std::uint32_t>(
        numberOption(parser, QStringLiteral("seed"), 0, 0xFFFFFFFFll, SystemClock().now().millisecond));
    return choice;
}

// Picture n of the set (from 1): "<picture's name>_variation_<seed>_<n>.png".
std::string pictureName(const std::string& folder, const std::string& picture, std::uint32_t seed, int index)
{
    // Extensions are dropped until none is left: sun.png.json becomes sun.png, then sun. With seed
    // 7 and index 0 the result is sun_variation_7_1.png. A dot inside the name counts too, so
    // a.b.png gives a.
    std::filesystem::path stem = std::filesystem::path(picture).filename();
    while (stem.has_extension()) stem = stem.stem();
    const std::string name =
        stem.string() + "_variation_" + std::to_string(seed) + "_" + std::to_string(index + 1) + ".png";
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

int variationsCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    setUpParser(parser, commandSpec(QStringLiteral("variations")));
    if (!parseArguments(parser, arguments)) return 0;
    if (parser.positionalArguments().size() != 1) throw UsageError("give one picture to vary");
    const std::string input = pathArgument(parser.positionalArguments().first());
    const std::string named = pictureNameOf(input);  // a code's variations are named as a file's
    const VariationChoice choice = choiceFrom(parser);
    // A seed taken from the clock is printed, since it is needed to ask for the same variations
    // again.
    if (!parser.isSet(QStringLiteral("seed"))) std::printf("seed %u\n", choice.seed);
    const int count = static_cast<int>(numberOption(parser, QStringLiteral("count"), 1, 10000, 9));
    const int threads = threadsAsked(parser);
    const std::string folder =
        parser.isSet(QStringLiteral("output")) ? pathArgument(parser.value(QStringLiteral("output"))) : ".";
    const bool overwrite = overwriteAsked(parser);
    // Fewer pictures than count may be written, but they are numbered without gaps, so each name
    // used later is among those checked here.
    for (int index = 0; index < count; ++index)
        refuseToReplacePicture(pictureName(folder, named, choice.seed, index), overwrite);

    NoScreen screen;
    PictureDocument document(std::make_unique<SettingsInMemory>(), screen, threads);
    // Opening takes over the generator's state from a record alone; a picture without one leaves
    // it as this start with seed 0 made it.
    document.start(0);
    if (const std::string notice = document.open(input); !notice.empty())
        std::fprintf(stderr, "velto022: note: %s\n", notice.c_str());
    // The palette is set before the capture, so that the base is taken from the document with it
    // in place.
    if (const std::optional<Palette> palette = paletteAsked(parser)) document.params.palette = palette;
    const VariationBase base = captureVariationBase(document);
    createOutputFolder(folder);
    ProgressBar bar("pictures", count);
    std::uint32_t next = 0;
    int found = 0;
    for (int index = 0; index < count; ++index) {
        // One tile at a time: the same candidates, in the same order, as a
        // grid of all of them. A tile none of whose tries changed a pixel
        // is none: the picture itself is not written again.
        const CandidateGrid grid = makeCandidateGrid(base, choice, next, 1, document.workers);
        next = grid.nextIndex;
        bar.update(static_cast<double>(index + 1) / count);
        // An empty grid uses up one of the count turns but no number: if the second of three is
        // empty, the files end in _1 and _2.
        if (grid.tiles.empty()) continue;
        refusingTakenNames([&] {
            const std::string notice =
                saveCandidate(document, base, grid.tiles.front(), pictureName(folder, named, choice.seed, found),
                              overwrite ? Placement::Replace : Placement::NewName, screen, PngPacking::Fast);
            if (!notice.empty()) std::fprintf(stderr, "velto022: note: %s\n", notice.c_str());
        });
        ++found;
    }
    if (found == 0) throw Error("no variation of " + named + " changed the picture; none was written");
    if (found < count)
        std::fprintf(stderr, "velto022: note: %d of the %d variations asked for changed the picture\n", found, count);
    reportWritten(static_cast<std::size_t>(found), "picture with its .ini and .json,",
                  "pictures, each with its .ini and .json,", folder);
    return 0;
}

}  // namespace velto::cli
