#pragma once

// The texts of the start-up, the same for every platform's entry.

#include <string>
#include <string_view>

inline constexpr const char* ConfigureTitle = "遊べる セーバー  ルメロ ３２";
inline constexpr const char* UnhandledErrorTitle = "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ";
inline constexpr const char* PasswordNotSupportedText = "Password not supported";

// The application title before anything sets it: the program file's name
// (without its folder) cut before its first ".", every character after the
// first in lower case (ASCII letters; other bytes stay as they are).
std::string DefaultApplicationTitle(std::string_view fileName);

// The error for a preview handle that is no integer text.
std::string NotAnIntegerMessage(std::string_view text);
