#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace velto::cli {

// How the shell completes an option's value or a command's arguments.
struct Completion {
    enum class Kind { Nothing, Files, Folders, FilesOrFolders, Words };
    Kind kind = Kind::Nothing;
    QString pattern;  // Files: an extglob of endings, "@(png|json)"; Words: the words
};

// One option of a command, declared once: the parser, --help, the man page
// and the completion are all made from it.
struct OptionSpec {
    QStringList names;  // {"s", "scale"}
    QString help;
    QString valueName;  // empty: a flag
    Completion completion;
};

struct ArgumentSpec {
    QString name, help, syntax;
};

// A subcommand: its name ("render", "farm print"), what it does, its
// arguments and options.
struct CommandSpec {
    QString name;
    QString description;
    QList<ArgumentSpec> arguments;
    Completion argumentCompletion;
    QList<OptionSpec> options;
};

// Every subcommand, in the order the help and the man page list them.
const QList<CommandSpec>& commandTable();
// Throws std::out_of_range for a name that is none.
const CommandSpec& commandSpec(const QString& name);
// The first words of the commands: "render", ..., "farm".
QStringList commandWords();

// The parser of a command's arguments, as the table declares them.
void setUpParser(QCommandLineParser& parser, const CommandSpec& command);

}  // namespace velto::cli
