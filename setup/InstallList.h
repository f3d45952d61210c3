#pragma once

#include <string>
#include <vector>

namespace lh {

// Positions of the install list that have a role beyond being copied.
enum InstallListPosition : int {
    kListMainProgram = 0,
    kListOrderWizard = 1,
    kListSetupProgram = 2,
    kListHandlerHost = 3,
    kListImportLauncher = 7,
    kListHandlerLibrary = 8,
};

// The install list's entries in order: carriage returns are dropped, the text
// is cut at line feeds and empty lines are left out.
std::vector<std::string> splitInstallList(const std::string& text);

// Whether `name` is a program file, whose version decides a copy: a program
// (a name without a dot) or a shared library (".so").
bool isProgramFile(const std::string& name);

// Whether `name` is a program that gets a launcher: no dot in its name.
bool isProgram(const std::string& name);

}  // namespace lh
