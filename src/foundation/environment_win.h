#pragma once
// Where the program's files live, what machine and user it runs for, and a few system calls.
// The folder helpers compute their result once per process.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/environment.h"

namespace kestrova {

// A full 32-bit draw from the process's pseudo-random generator, which is seeded once per process.
uint32_t RandomNumber();
// The language files' folder: the machine-wide "language_folder" value, else the program's folder.
std::string LanguageFolder();
std::string ExecutablePath();
std::string ExecutableFolder();  // without trailing backslash

OsVersionRecord QueryOsVersion();
std::string WindowsName();
std::string ComputerName();
// The user's name as the system reports it (at most 252 characters), blanks and all: the account of
// the autorun job.
std::string SystemUserName();
// The same, normalised like the computer name: the "usr" field and the user key of review links.
std::string UserName();
bool IsRunningUnder64BitEmulation();

// The program's command-line parameters, the program itself first.
std::vector<std::string> CommandLineParams();
// The first parameter after the program, or empty.
std::string FirstParam();
bool HasSwitch(const std::string& sw);

// Opens a web page ("http://" or "https://" only; anything else is logged and left alone) with the
// desktop user's normal rights where the desktop shell offers that, else through the shell directly.
void OpenWithShell(const std::string& target);

// Throws std::runtime_error on a file error.
void AppendLine(const std::string& path, const std::string& line);
void WriteTextFile(const std::string& path, const std::string& text);
// Empty when the file cannot be opened.
std::string ReadTextFile(const std::string& path);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool ForceDirectories(const std::string& path);

}  // namespace kestrova
