#pragma once

#include <string>

namespace platform {

// The bitmap object's error texts, shown to the user as they stand.
inline const char* const CannotOpenFileText = "ﾌｧｲﾙ %s は開けません"; // %s is the path
inline const char* const StreamReadErrorText = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
inline const char* const InvalidBitmapText = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
inline const char* const OutOfResourcesText = "ｼｽﾃﾑ ﾘｿｰｽが足りません";

// The text for a file that cannot be opened, with its path in place of %s.
std::string CannotOpenFileMessage(const std::string& path);

} // namespace platform
