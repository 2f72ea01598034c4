#include "platform/files/profile_encoding.h"

// Settings files here are UTF-8 (or plain ASCII) and written as they were
// found: the bytes pass unchanged both ways.

DecodedProfile DecodeProfileText(std::string bytes) { return { std::move(bytes), ProfileEncoding::Utf8 }; }

std::string EncodeProfileText(std::string text, ProfileEncoding) { return text; }

std::string_view NewProfileLineEnd() { return "\n"; }
