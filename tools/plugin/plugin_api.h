#pragma once
// The version-detection plug-in's exports, shared by the plug-in and the program that hosts it.
//
// Calling convention: every export is __stdcall and is exported under its plain name (no "_" prefix,
// no "@n" suffix; a .def file and --kill-at fix the names), so a host finds them with GetProcAddress:
//   AppVer(id, out)        id: one length byte (0 to 255) followed by that many 8-bit characters;
//                          out: a writable buffer of kAppVerBufferSize bytes, not cleared by the host.
//                          Writes a zero-terminated text: the installed versions joined by "*", or an
//                          empty text when the application is not installed.
//   StartBlock(text)       text: zero-terminated 8-bit block text.
//   EndBlock(), PauseBlock(), ResumeBlock()

#include <cstddef>

namespace kestrova::plugin {

using AppVerFn = void(__stdcall*)(const unsigned char* id, char* out);
using StartBlockFn = void(__stdcall*)(const char* text);
using BlockFn = void(__stdcall*)();

constexpr std::size_t kAppVerBufferSize = 65536;

}  // namespace kestrova::plugin
