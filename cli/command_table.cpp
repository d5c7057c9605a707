/*
 * Declares the program's subcommands as data: their names, help texts, arguments, options and how
 * the shell completes them. Two small helpers build the option records, records that several
 * commands share are built once as constants, and one function assembles the whole table from
 * them. The table is made on the first request and then kept, so lookups can hand out references
 * into it. The dispatcher asks it which first words are commands, and a command such as farm print
 * fetches its entry and loads it into a Qt parser before reading its arguments. Help order is the
 * order in which entries are appended.
 */
#include "cli/command_table.h"

#include <stdexcept>

namespace velto::cli {
namespace {

using Kind = Completion::Kind;

// A single ending needs no extglob group; several endings do, as in the next constant. These
// completions stand before the shared options because constants in one file are initialised from
// top to bottom: jobFile copies jsonFiles, so moving jsonFiles below it would copy an object not
// yet constructed.
const Completion pngFiles{Kind::Files, QStringLiteral("png")};
const Completion pictureFiles{Kind::Files, QStringLiteral("@(png|json)")};
const Completion jsonFiles{Kind::Files, QStringLiteral("json")};
// The pattern stays empty because folders have no ending to match.
const Completion folders{Kind::Folders, {}};

// Builds an option that takes a value. The value name must not be empty, since setUpParser passes
// it to Qt, which treats an option without one as a flag. Without a completion argument the kind
// is Nothing. Defaults named in a help text are only words: no default value is given to the
// parser, so each command supplies its own when the option is absent.
OptionSpec value(QStringList names, QString help, QString valueName, Completion completion = {})
{
    // The braces fill OptionSpec by position, so this order must follow the order of its fields.
    // The parameters are the function's own copies, which is why they can be moved from.
    return {std::move(names), std::move(help), std::move(valueName), std::move(completion)};
}

// Builds an option that is either present or absent. The empty value name is what makes it so:
// with one, the parser would take the next word of the command line as its value.
OptionSpec flag(QStringList names, QString help)
{
    return {std::move(names), std::move(help), {}, {}};
}

// Options several commands share, the same words everywhere.
const OptionSpec threads = value({QStringLiteral("j"), QStringLiteral("threads")},
                                 QStringLiteral("Threads to use (default: every core)."), QStringLiteral("N"));
// The farm commands act on this before anything is submitted: they pass it to refuseToReplace
// ahead of submitJob, so a refusal leaves neither a job file nor a queued job behind.
const OptionSpec overwrite =
    flag({QStringLiteral("overwrite")}, QStringLiteral("Replace files of the same names (by default an existing file "
                                                       "stops the command before anything is written)."));
// Offered by the commands that do the work themselves. The farm commands do not list it, because
// submitJob writes a job file anyway, named after the output with .job.json added.
const OptionSpec jobFile = value({QStringLiteral("job")},
                                 QStringLiteral("Write the job to JOB.json, for run-slice and assemble, instead of "
                                                "making it."),
                                 QStringLiteral("JOB.json"), jsonFiles);
// The 4 in this text is repeated as the fallback in farmPrint and farmFilm; change all three
// together. Both accept 1 to 100000.
const OptionSpec tasks = value({QStringLiteral("tasks")},
                               QStringLiteral("How many array tasks share the work (default 4)."), QStringLiteral("N"));
// farmFrom turns the value into sbatch's --partition= option and keeps it among the options common
// to every submission, so the slices and the assemble job run in the same partition. Without it,
// nothing is passed and the cluster's own default applies.
const OptionSpec partition =
    value({QStringLiteral("partition")}, QStringLiteral("The Slurm partition to run in."), QStringLiteral("P"));
const OptionSpec palette =
    value({QStringLiteral("palette")},
          QStringLiteral("Draw each pass's colour from a palette: GIMP .gpl, Adobe .ase, .map of \"R G B\" lines\nor "
                         "a list of hex colours."),
          QStringLiteral("FILE"), {Kind::Files, QStringLiteral("@(gpl|ase|map|txt|hex)")});
// With this option the slice number is not typed, so run-slice is given two arguments instead of
// three. Slices count from 1: an index of 3 means slice 4 when the engine counts from 0, and slice
// 3 when --first says 1.
const OptionSpec indexFrom = value(
    {QStringLiteral("index-from")},
    QStringLiteral("Take the slice from this environment variable, an engine's task index\n(JOB_COMPLETION_INDEX, "
                   "AWS_BATCH_JOB_ARRAY_INDEX, SGE_TASK_ID, SLURM_ARRAY_TASK_ID),\ncounted from 0 unless --first "
                   "says 1; give then only JOB and N."),
    QStringLiteral("VAR"));
const OptionSpec indexFirst = value({QStringLiteral("first")},
                                    QStringLiteral("The number the engine counts its tasks from with --index-from: 0 "
                                                   "(the default) or 1."),
                                    QStringLiteral("F"));
const OptionSpec whenComplete =
    flag({QStringLiteral("when-complete")},
         QStringLiteral("Put the output together only when every part is made and no other run holds it;\nelse say "
                        "why not (status 0), as a farm's slices do as they finish."));
// The cost grows with the square of K: 3 averages 9 points for each pixel, 4 averages 16.
// farmPrint takes its upper limit from maxAntiAlias, so the range in this text has to follow that
// constant.
const OptionSpec antiAlias =
    value({QStringLiteral("aa")},
          QStringLiteral("Anti-aliasing: each pixel the mean of K x K points, the centres of its sub-cells (1 to 4,\n"
                         "default 1)."),
          QStringLiteral("K"));
// The last field, the syntax, is empty, so Qt shows the name itself in the usage line. Commands
// that accept a different set of inputs, such as variations with its .ini settings, declare their
// own argument instead of using this one.
const ArgumentSpec picture{
    QStringLiteral("INPUT"), QStringLiteral("The picture's PNG, its .json record, or its code (velto022:...)."), {}};

// What a film is (film, and farm film which hands it to its tasks).
QList<OptionSpec> filmOptions()
{
    // Each call returns a new list, so film and farm film can append different options without
    // affecting each other. An option belongs here only if both should offer it. As an example of
    // the units, --shutter 0.5 at 30 frames per second keeps the shutter open for 1/60 of a
    // second.
    return {
        flag({QStringLiteral("growth")}, QStringLiteral("The picture being painted, pass by pass, column by column.")),
        value({QStringLiteral("keys")},
              QStringLiteral(
                  "A flight through keyframes: {\"keys\": [{\"t\", \"centre\": [x, y], \"zoom\", \"rotation\", "
                  "\"easing\"}], \"loop\", and settings the options below override}, or the list of keys alone."),
              QStringLiteral("FILE.json"), jsonFiles),
        value({QStringLiteral("zoom-to")}, QStringLiteral("A flight from the whole picture into the canvas point X,Y."),
              QStringLiteral("X,Y")),
        value({QStringLiteral("depth")}, QStringLiteral("How many times closer --zoom-to ends (default 50)."),
              QStringLiteral("Z")),
        value({QStringLiteral("size")},
              QStringLiteral("Frame size (default 700x700 for growth, 1280x720 for flights)."), QStringLiteral("WxH")),
        value({QStringLiteral("fps")}, QStringLiteral("Frames per second (default 30)."), QStringLiteral("N")),
        value({QStringLiteral("seconds")},
              QStringLiteral("Length of a flight (default: the last keyframe's t, or 10 for --zoom-to)."),
              QStringLiteral("S")),
        value({QStringLiteral("per-pass")},
              QStringLiteral("Growth, or a flight over the growing painting: frames per pass (default 8)."),
              QStringLiteral("N")),
        value({QStringLiteral("hold")},
              QStringLiteral("Growth: frames of the finished picture at the end (default: one second)."),
              QStringLiteral("N")),
        flag({QStringLiteral("from-black")},
             QStringLiteral("Growth: passes not drawn (the Clear a picture starts with) add frames too.")),
        antiAlias,
        value({QStringLiteral("shutter")},
              QStringLiteral("Flights: motion blur, the shutter open for this share of a frame (0 to 1), centred on "
                             "it."),
              QStringLiteral("S")),
        value({QStringLiteral("time-samples")},
              QStringLiteral("Flights: moments of the open shutter averaged (2 to 16, default 4)."),
              QStringLiteral("T")),
        value({QStringLiteral("quality")},
              QStringLiteral("Constant rate factor: lower is better and larger (default 20 for H.264, 32 for VP9)."),
              QStringLiteral("Q")),
        value({QStringLiteral("audio")},
              QStringLiteral("A video's sound: the file's first sound stream, cut or padded with silence to the "
                             "film's length\n(AAC in .mp4, Opus in .webm)."),
              QStringLiteral("FILE"),
              {Kind::Files, QStringLiteral("@(mp3|ogg|oga|opus|flac|wav|m4a|aac|mp4|webm|mkv)")}),
        value({QStringLiteral("o"), QStringLiteral("output")},
              QStringLiteral("The film: OUT.mp4, OUT.webm, or a folder (DIR/) for PNG frames."), QStringLiteral("OUT"),
              {Kind::FilesOrFolders, QStringLiteral("@(mp4|webm)")}),
    };
}

// Builds the table once, for commandTable. An entry added here is recognised by isSubcommand at
// once, but a new first word also needs its own test in runCommandLine, whose last return sends
// any word not tested for to variationsCommand.
QList<CommandSpec> makeTable()
{
    QList<CommandSpec> table;
    // Entries are filled by position: name, description, arguments, completion of the arguments,
    // options. For sizes, scale 8 gives 5600 pixels a side, so --band 1/4 is 1400 rows. In
    // --tile-rows A:B the end is excluded, so the piece holds B - A rows.
    table << CommandSpec{
        QStringLiteral("render"),
        QStringLiteral("Renders a saved picture again at K times its size (700 K pixels a side)."),
        {picture},
        pictureFiles,
        {
            value({QStringLiteral("s"), QStringLiteral("scale")}, QStringLiteral("Scale, 1 to 32 (default 1)."),
                  QStringLiteral("K")),
            antiAlias,
            value({QStringLiteral("o"), QStringLiteral("output")},
                  QStringLiteral("The PNG to write (default <picture>_<K>x.png)."), QStringLiteral("OUT.png"),
                  pngFiles),
            value({QStringLiteral("tile-rows")},
                  QStringLiteral("Only output rows A to B - 1, counted from the top, into their own PNG."),
                  QStringLiteral("A:B")),
            value({QStringLiteral("band")},
                  QStringLiteral("Only band I of N equal bands of rows (I from 1), a piece for join."),
                  QStringLiteral("I/N")),
            threads,
            jobFile,
            overwrite,
            flag({QStringLiteral("resume")},
                 QStringLiteral("Keep OUT.png when it is this very render, whole and checked (its label names this "
                                "picture,\nscale and rows, and its data holds them); else render it again over a "
                                "render of this\nprogram's, keeping each band in OUT.png.parts/ that is checked to be "
                                "this render's.")),
        }};
    // The two empty braces mean no positional arguments and, with them, no completion. Seeds run
    // on from picture to picture: --seed 100 --count 3 starts the pictures from 100, 101 and 102,
    // and --index 2 makes just the one from 101. That is what lets separate tasks make one batch.
    table << CommandSpec{
        QStringLiteral("random"),
        QStringLiteral("Makes pictures from a style's default settings and Random draws, each with its settings\n"
                       "and record, so that any of them can be opened in the window and continued."),
        {},
        {},
        {
            value({QStringLiteral("style")}, QStringLiteral("Style, 0 to 4 (default 1)."), QStringLiteral("N")),
            value({QStringLiteral("seed")},
                  QStringLiteral("Generator state of the first picture (default: from the clock); picture n starts "
                                 "from S + n - 1."),
                  QStringLiteral("S")),
            value({QStringLiteral("draws")}, QStringLiteral("Random draws per picture (default 1)."),
                  QStringLiteral("D")),
            value({QStringLiteral("count")}, QStringLiteral("How many pictures (default 1)."), QStringLiteral("C")),
            value({QStringLiteral("s"), QStringLiteral("scale")},
                  QStringLiteral("Scale of the PNGs, 1 to 32 (default 1)."), QStringLiteral("K")),
            value({QStringLiteral("o"), QStringLiteral("output")},
                  QStringLiteral("Folder for the pictures (default: the current one)."), QStringLiteral("DIR"),
                  folders),
            threads,
            value({QStringLiteral("index")},
                  QStringLiteral("Only picture n of the batch (from 1), as the whole batch makes it: for job arrays."),
                  QStringLiteral("N")),
            palette,
            jobFile,
            overwrite,
        }};
    // The words in a Words completion are separated by spaces, whatever the option's own syntax:
    // --lock is typed with commas, yet its pattern here is a spaced list.
    table << CommandSpec{
        QStringLiteral("variations"),
        QStringLiteral("Makes variations of a saved picture: each is the picture with one more pass, its\n"
                       "parameters varied from the picture's own, written with its settings and record."),
        {{QStringLiteral("INPUT"),
          QStringLiteral("The picture: its PNG, its .json record, its .ini settings or its code (velto022:...)."),
          {}}},
        {Kind::Files, QStringLiteral("@(png|json|ini)")},
        {
            value({QStringLiteral("count")}, QStringLiteral("How many variations (default 9)."), QStringLiteral("N")),
            value({QStringLiteral("lock")},
                  QStringLiteral("Groups that keep the picture's values, comma-separated: colour, ring, warp, view."),
                  QStringLiteral("GROUPS"), {Kind::Words, QStringLiteral("colour ring warp view")}),
            value({QStringLiteral("strength")},
                  QStringLiteral("How far values stray: slight (10 % of a slider's range), medium (30 %, the "
                                 "default)\nor wild (anywhere in it)."),
                  QStringLiteral("S"), {Kind::Words, QStringLiteral("slight medium wild")}),
            value({QStringLiteral("seed")},
                  QStringLiteral("Which set of variations of the picture (default: from the clock, printed); the "
                                 "same seed\ngives the same set."),
                  QStringLiteral("S")),
            palette,
            value({QStringLiteral("o"), QStringLiteral("output")},
                  QStringLiteral("Folder for the pictures (default: the current one)."), QStringLiteral("DIR"),
                  folders),
            threads,
            overwrite,
        }};
    // A separate list, because the options appended next are for film alone; farm film starts
    // again from filmOptions.
    QList<OptionSpec> film = filmOptions();
    // The range excludes its end: 0:30 is 30 frames, numbered 0 to 29. The resume flag is written
    // out here and in render instead of being shared, since the two describe different checks and
    // different places for the parts.
    film << value({QStringLiteral("frames")},
                  QStringLiteral("Only frames A to B - 1, as PNG frames into the folder given with -o."),
                  QStringLiteral("A:B"))
         << value({QStringLiteral("encode")},
                  QStringLiteral("Encodes a folder of finished PNG frames into the video -o."), QStringLiteral("DIR"),
                  folders)
         << threads << jobFile << overwrite
         << flag({QStringLiteral("resume")},
                 QStringLiteral("Keep each frame that is already this film's, whole (its label and pixels checked), "
                                "in the\nfolder -o, or for a video in OUT.parts/; render the rest, over frames of "
                                "other films."));
    table << CommandSpec{
        QStringLiteral("film"),
        QStringLiteral("Makes a film of a saved picture from its record: the painting as it grows (--growth), or a "
                       "flight\nof the camera over it (--keys, --zoom-to), as H.264 (.mp4), VP9 (.webm) or PNG "
                       "frames (-o DIR/)."),
        {picture},
        pictureFiles,
        film};
    // The third field of the argument is filled in here: the usage line then shows PIECES...,
    // which tells the reader that several files may follow.
    table << CommandSpec{
        QStringLiteral("join"),
        QStringLiteral("Joins the bands of a picture rendered in pieces (render --band I/N) into one PNG,\n"
                       "reading and writing as it goes, whatever the size."),
        {{QStringLiteral("PIECES"), QStringLiteral("The pieces, in any order."), QStringLiteral("PIECES...")}},
        pngFiles,
        {
            value({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The PNG to write."),
                  QStringLiteral("OUT.png"), pngFiles),
            flag({QStringLiteral("decode")},
                 QStringLiteral("Decode every piece and encode the picture again (slower).")),
            overwrite,
        }};
    // The name has two words. farmCommand picks the kind from the second word, and farmPrint looks
    // this entry up by the full name, so both must change together. Without -s farmPrint uses
    // scale 8, where render's default is 1, and without -o it stops with a usage error.
    table << CommandSpec{QStringLiteral("farm print"),
                         QStringLiteral("A large render in slices of bands on a Slurm cluster, then their join."),
                         {{QStringLiteral("PICTURE"), QStringLiteral("The picture's PNG or .json record."), {}}},
                         pictureFiles,
                         {
                             value({QStringLiteral("s"), QStringLiteral("scale")}, QStringLiteral("Scale, 1 to 32."),
                                   QStringLiteral("K")),
                             antiAlias,
                             value({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The joined PNG."),
                                   QStringLiteral("OUT.png"), pngFiles),
                             tasks,
                             partition,
                             overwrite,
                         }};
    // The shared film options come first, then those of the farm. farmFilm consults --overwrite
    // only when the output is a video; a folder of frames skips that check.
    table << CommandSpec{
        QStringLiteral("farm film"),
        QStringLiteral("A film's frames in slices on a Slurm cluster, then (for a video) their encoding."),
        {picture},
        pictureFiles,
        filmOptions() << tasks << partition << overwrite};
    // There is no --tasks here because farmRandom uses the count as the array size: --count 12
    // submits tasks 1 to 12, one picture each. The seed is required, since tasks that each took
    // one from the clock would not belong to the same batch. The output folder is required too.
    table << CommandSpec{
        QStringLiteral("farm random"),
        QStringLiteral("A batch of random pictures on a Slurm cluster, one task each."),
        {},
        {},
        {
            value({QStringLiteral("style")}, QStringLiteral("Style, 0 to 4 (default 1)."), QStringLiteral("N")),
            value({QStringLiteral("seed")}, QStringLiteral("Generator state of the first picture (needed)."),
                  QStringLiteral("S")),
            value({QStringLiteral("draws")}, QStringLiteral("Random draws per picture (default 1)."),
                  QStringLiteral("D")),
            value({QStringLiteral("count")}, QStringLiteral("How many pictures (default 1)."), QStringLiteral("C")),
            palette,
            value({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Folder for the pictures."),
                  QStringLiteral("DIR"), folders),
            partition,
            overwrite,
        }};
    table << CommandSpec{
        QStringLiteral("run-slice"),
        QStringLiteral("Makes slice I of N of a job (a job file, as farm writes it) into the parts folder beside "
                       "its output,\nkeeping each part already there that is checked to be the job's: a slice run "
                       "again, or requeued,\nredoes only what was not finished."),
        {{QStringLiteral("JOB"), QStringLiteral("The job file (.json)."), {}},
         {QStringLiteral("I"), QStringLiteral("The slice, from 1 (none with --index-from)."), {}},
         {QStringLiteral("N"), QStringLiteral("How many slices the job is cut into."), {}}},
        jsonFiles,
        {threads, indexFrom, indexFirst}};
    table << CommandSpec{
        QStringLiteral("code"),
        QStringLiteral("Prints the picture's code: one line of text that holds its record and settings, to pass "
                       "on;\nany command that takes a picture takes its code too."),
        {picture},
        pictureFiles,
        {}};
    // submitJob also queues a job for this step with an afterany dependency on the slices, so it
    // runs even when some of them failed.
    table << CommandSpec{
        QStringLiteral("assemble"),
        QStringLiteral("Puts a job's output together from exactly its parts, each checked to be the job's "
                       "(run-slice made\nthem), then removes the parts."),
        {{QStringLiteral("JOB"), QStringLiteral("The job file (.json)."), {}}},
        jsonFiles,
        {overwrite, whenComplete}};
    return table;
}

}  // namespace

// The reference stays valid until the program ends, and so do references to entries inside the
// table.
const QList<CommandSpec>& commandTable()
{
    // Built on the first call, not at start-up, and once even if several threads ask together. The
    // table copies the constants above, so it must not be requested from another file's static
    // initialiser, which could run before they are constructed.
    static const QList<CommandSpec> table = makeTable();
    return table;
}

// Finds an entry by its full, case-sensitive name. "farm print" is found, but "farm" alone is not,
// although commandWords lists it.
const CommandSpec& commandSpec(const QString& name)
{
    for (const CommandSpec& command : commandTable())
        if (command.name == name) return command;
    // The names passed in are literals in the commands, so this means the table and the code
    // disagree, not that the user mistyped. If it reaches runCommandLine, it is printed as one
    // line with status 1.
    throw std::out_of_range("no command " + name.toStdString());
}

// Gives the words that can stand first on the command line, in table order. isSubcommand tests the
// program's first argument against them.
QStringList commandWords()
{
    QStringList words;
    for (const CommandSpec& command : commandTable()) {
        // Takes the text before the first space, or the whole name if it has none: "farm film"
        // gives "farm", "run-slice" stays as it is.
        const QString word = command.name.section(QLatin1Char(' '), 0, 0);
        // The three farm entries share a first word, which is listed once.
        if (!words.contains(word)) words << word;
    }
    return words;
}

// Copies an entry into a parser that the caller owns; call it before parsing. The completion
// fields are left out, as Qt's parser has no use for them.
void setUpParser(QCommandLineParser& parser, const CommandSpec& command)
{
    parser.setApplicationDescription(command.description);
    for (const ArgumentSpec& argument : command.arguments)
        parser.addPositionalArgument(argument.name, argument.help, argument.syntax);
    // An option's names must be unique within its command: Qt refuses a second option with a name
    // already taken, and the result is not looked at here. Commands then ask for an option by any
    // of its names, as farmPrint does with "scale" for -s.
    for (const OptionSpec& option : command.options)
        parser.addOption(QCommandLineOption(option.names, option.help, option.valueName));
}

}  // namespace velto::cli
