#pragma once

#include <QString>
#include <QStringList>

namespace norva {

struct OpenResult;

/// The program's arguments without its own name, decoded.
QStringList programArguments(int argc, char **argv);

/// Why opening the databases failed, in the words the program uses at
/// start-up; empty for a successful opening.
QString openResultText(const OpenResult &result);

/// The "report" commands and "--help": runs without windows (no display
/// needed) and returns the exit status.
int runCommandLine(int argc, char **argv);

} // namespace norva
