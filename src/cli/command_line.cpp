/*
 * Splits raw arguments into words, flags and valued options, and checks them against what one
 * command accepts. parseCommandLine takes an option that either set below knows and uses the sets
 * to decide whether the next argument belongs to it; allowOnly then refuses those outside the
 * caller's list. Both report a failure by throwing UsageError.
 */
#include "cli/command_line.h"

#include "cli/cli_texts.h"
#include "cli/options.h"

namespace vantor::cli {
namespace {

// A new option must enter one of these two sets, or the parser refuses it as unknown.
const QSet<QString> kFlags{
    options::json,     options::yes,      options::help,          options::version, options::repair,
    options::setAside, options::fromLive, options::includeLegacy, options::all,     options::print};
const QSet<QString> kValueOptions{options::name,    options::baseURL, options::model,
                                  options::website, options::folder,  options::gitHub,
                                  options::subpath, options::ref,     options::usageWebsite,
                                  options::days,    options::node,    options::limit};

}  // namespace

std::optional<QString> CommandLine::value(const QString& option) const {
    const auto it = values.find(option);
    if (it == values.end()) {
        return std::nullopt;
    }
    return *it;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (argument == u"-y") {
            argument = options::yes;
        } else if (argument == u"-h") {
            argument = options::help;
        }
        // A lone dash is a word, not an option.
        if (!argument.startsWith(u'-') || argument == u"-") {
            line.words.append(argument);
            continue;
        }
        // "--name=value" is accepted as well as "--name value".
        QString value;
        bool inlineValue = false;
        // Only the first equals sign splits, so --base-url=a=b gives a=b, and --name= gives an
        // empty value that still counts as present.
        if (const qsizetype eq = argument.indexOf(u'='); eq > 0 && argument.startsWith(u"--")) {
            value = argument.mid(eq + 1);
            argument.truncate(eq);
            inlineValue = true;
        }
        // A flag with an inline value, such as --json=1, falls through to the unknown-option
        // error.
        if (kFlags.contains(argument) && !inlineValue) {
            line.flags.insert(argument);
        } else if (kValueOptions.contains(argument)) {
            if (!inlineValue) {
                if (i + 1 >= arguments.size()) {
                    throw UsageError{texts::missingValue + argument};
                }
                // Taken whatever it looks like: --name --yes stores --yes as the name and sets no
                // flag.
                value = arguments[++i];
            }
            if (line.values.contains(argument)) {
                throw UsageError{texts::repeatedOption + argument};
            }
            line.values.insert(argument, value);
        } else {
            throw UsageError{texts::unknownOption + argument};
        }
    }
    return line;
}

bool takesValue(const QString& option) {
    return kValueOptions.contains(option);
}

void allowOnly(const CommandLine& line, const QSet<QString>& allowed) {
    for (const QString& flag : line.flags) {
        if (!allowed.contains(flag)) {
            throw UsageError{texts::optionNotForCommand + flag};
        }
    }
    for (auto it = line.values.keyBegin(); it != line.values.keyEnd(); ++it) {
        if (!allowed.contains(*it)) {
            throw UsageError{texts::optionNotForCommand + *it};
        }
    }
}

}  // namespace vantor::cli
