#pragma once

// The characters of a settings file on disk. The settings code reads and
// writes UTF-8; a file may hold its text otherwise, as the system's own
// profile calls write it, and is written back the way it was found as long
// as that way can hold the new text.
// One implementation per platform: platform/linux, platform/win32.

#include <string>
#include <string_view>

enum class ProfileEncoding {
    Utf8, // UTF-8, with or without a byte order mark (kept as it is)
    Ansi, // the system's ANSI code page; plain ASCII counts as this
    Utf16, // UTF-16LE after a byte order mark
    Utf16BigEndian, // UTF-16BE after a byte order mark
};

struct DecodedProfile {
    std::string text; // UTF-8
    ProfileEncoding encoding = ProfileEncoding::Utf8;
    // False when encoding the text again would not give the file's bytes
    // back (UTF-16 with a unit missing its pair, or half a unit at the end):
    // such a file is read, but never written, so that nothing in it is lost.
    bool exact = true;
};

// The file's bytes as UTF-8 text, and how they were written.
DecodedProfile DecodeProfileText(std::string bytes);

// The bytes to write for UTF-8 `text` found as `encoding`. Text that the
// found encoding cannot hold takes the platform's encoding for any text.
std::string EncodeProfileText(std::string text, ProfileEncoding encoding);

// The line end of a settings file that has none yet: what the system's own
// profile calls write (CRLF on Windows, LF on Linux).
std::string_view NewProfileLineEnd();
