// Makes the bash completion and the man page's list of each command's
// options from the command line's own table, so that neither can miss an
// option or name one the program does not take.
//   velto_cli_docs completion OUT
//   velto_cli_docs man TEMPLATE OUT   (the template's line "@COMMAND_OPTIONS@" is replaced)
#include "cli/command_table.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

using velto::cli::CommandSpec;
using velto::cli::Completion;
using velto::cli::OptionSpec;

namespace {

// The length alone decides the hyphens: "o" becomes "-o" and "size" becomes "--size".
QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// What completes a value or an argument, as bash-completion's helpers say it.
QString completing(const Completion& completion)
{
    // An empty result means there is nothing to suggest; completionScript() tests for it and
    // leaves the action out.
    switch (completion.kind) {
    case Completion::Kind::Nothing:
        return {};
    case Completion::Kind::Files:
    case Completion::Kind::FilesOrFolders:
        // Both kinds share one helper call because _filedir offers folders as well as the files
        // that match its pattern.
        return QStringLiteral("_filedir '%1'").arg(completion.pattern);
    case Completion::Kind::Folders:
        return QStringLiteral("_filedir -d");
    case Completion::Kind::Words:
        return QStringLiteral("COMPREPLY=($(compgen -W '%1' -- \"$cur\"))").arg(completion.pattern);
    }
    return {};
}

// Builds nested bash case statements: the outer one picks the command, the inner one looks at the
// word before the cursor. An inner branch returns early, so the lines written after it run only
// when that word is not an option waiting for its value.
QString completionScript()
{
    QString text;
    QTextStream out(&text);
    out << "# bash completion for velto022, made from the program's table of options\n"
           "_velto022()\n{\n"
           "    local cur prev words cword\n"
           "    _init_completion || return\n"
           "    local command=\"\"\n"
           "    [ \"$cword\" -gt 1 ] && command=\"${words[1]}\"\n"
           "    [ \"$command\" = farm ] && [ \"$cword\" -gt 2 ] && command=\"farm ${words[2]}\"\n"
           "    case \"$command\" in\n";
    QStringList farmKinds;
    for (const CommandSpec& command : velto::cli::commandTable()) {
        // Two-word commands are gathered here and offered by the "farm)" branch written after the
        // loop. "farm " is five characters long, so mid(5) leaves just the second word.
        if (command.name.startsWith(QStringLiteral("farm "))) farmKinds << command.name.mid(5);
        out << "        \"" << command.name << "\")\n            case \"$prev\" in\n";
        QStringList all;
        for (const OptionSpec& option : command.options) {
            QStringList names;
            for (const QString& name : option.names) names << dashed(name);
            all << names;
            // An option without a value is already in the list of all options and needs no branch:
            // the word after it is completed like any other.
            if (option.valueName.isEmpty()) continue;
            const QString action = completing(option.completion);
            // The names joined by bars make one case pattern, such as "-o|--out)". The return is
            // written even when there is no action, so that a value with nothing to suggest does
            // not get the option list instead.
            out << "                " << names.join(QLatin1Char('|')) << ") "
                << (action.isEmpty() ? QString() : action + QStringLiteral("; ")) << "return ;;\n";
        }
        all << QStringLiteral("--help");
        out << "            esac\n";
        const QString arguments = completing(command.argumentCompletion);
        // Without an argument completion the options are offered whatever has been typed. With
        // one, they are offered only once the word starts with a hyphen, and other words complete
        // as arguments.
        if (arguments.isEmpty()) {
            out << "            COMPREPLY=($(compgen -W '" << all.join(QLatin1Char(' ')) << "' -- \"$cur\")) ;;\n";
        } else {
            out << "            if [[ \"$cur\" == -* ]]; then\n"
                << "                COMPREPLY=($(compgen -W '" << all.join(QLatin1Char(' ')) << "' -- \"$cur\"))\n"
                << "            else\n                " << arguments << "\n            fi ;;\n";
        }
    }
    // Bash takes the first branch that matches, so these follow the table's own and "*" must stay
    // last. "farm)" serves the second word: the script's command variable becomes "farm KIND" only
    // from the third word on. "*" covers the first word, while the command variable is still
    // empty, and commands the table does not know.
    out << "        farm)\n            COMPREPLY=($(compgen -W '" << farmKinds.join(QLatin1Char(' '))
        << "' -- \"$cur\")) ;;\n"
        << "        *)\n"
           "            if [ \"$cword\" -eq 1 ] && [[ \"$cur\" != -* ]]; then\n"
           "                COMPREPLY=($(compgen -W '"
        << velto::cli::commandWords().join(QLatin1Char(' '))
        << "' -- \"$cur\"))\n"
           "                _filedir '@(png|json|ini)'\n"
           "            else\n"
           "                COMPREPLY=($(compgen -W '--help --help-all --version' -- \"$cur\"))\n"
           "            fi ;;\n"
           "    esac\n}\n"
           "complete -F _velto022 velto022\n";
    return text;
}

// Text as roff takes it: backslashes and hyphens escaped, one line.
QString roff(QString text)
{
    // Backslashes must be replaced first. The other way round, the backslash added for a hyphen
    // would itself be escaped, and "a-b" would end as "a\e-b" instead of "a\-b".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Roff reads a line that starts with a dot or an apostrophe as a request; the zero-width \& in
    // front makes it plain text. It is added last so that its own backslash is not escaped.
    if (text.startsWith(QLatin1Char('.')) || text.startsWith(QLatin1Char('\''))) text.prepend(QStringLiteral("\\&"));
    return text;
}

// Each command becomes a subsection and each option a .TP paragraph, which takes its first line as
// the tag and the next as the indented text. That is why roff() must keep the help on one line.
QString manOptions()
{
    QString text;
    QTextStream out(&text);
    out << ".SH COMMAND OPTIONS\n";
    for (const CommandSpec& command : velto::cli::commandTable()) {
        out << ".SS " << roff(command.name) << "\n";
        for (const OptionSpec& option : command.options) {
            QStringList names;
            // Only the name goes through roff(); the font changes around it are added afterwards,
            // or their backslashes would be escaped and printed.
            for (const QString& name : option.names) names << QStringLiteral("\\fB") + roff(dashed(name)) + "\\fR";
            out << ".TP\n" << names.join(QStringLiteral(", "));
            if (!option.valueName.isEmpty()) out << " \\fI" << roff(option.valueName) << "\\fR";
            out << "\n" << roff(option.help) << "\n";
        }
    }
    return text;
}

// Replaces whatever the file held with the text as UTF-8. A false result becomes exit status 1 in
// main().
bool write(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(text.toUtf8()) >= 0;
}

}  // namespace

// Exits with 0 when the output was written, 1 when a file could not be read or written, and 2 when
// the arguments fit neither form.
int main(int argc, char** argv)
{
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what == QStringLiteral("completion") && argc == 3)
        return write(QFile::decodeName(argv[2]), completionScript()) ? 0 : 1;
    if (what == QStringLiteral("man") && argc == 4) {
        QFile in(QFile::decodeName(argv[2]));
        if (!in.open(QIODevice::ReadOnly)) return 1;
        QString page = QString::fromUtf8(in.readAll());
        // The marker is replaced together with its newline because manOptions() ends with a
        // newline of its own. A template without the marker line is written out as it is.
        page.replace(QStringLiteral("@COMMAND_OPTIONS@\n"), manOptions());
        return write(QFile::decodeName(argv[3]), page) ? 0 : 1;
    }
    std::fputs("usage: velto_cli_docs completion OUT | man TEMPLATE OUT\n", stderr);
    return 2;
}
