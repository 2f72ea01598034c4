#include "startup/cmdline/start_texts.h"

std::string DefaultApplicationTitle(std::string_view fileName)
{
    std::string name(fileName.substr(0, fileName.find('.')));
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = char(name[i] - 'A' + 'a');
    }
    return name;
}

std::string NotAnIntegerMessage(std::string_view text)
{
    // Appended in turn: GCC 12 at -O3 reports a false overlap (-Wrestrict)
    // inside "'" + std::string, which inserts before the string (GCC bug 105651).
    std::string message(1, '\'');
    message += text;
    message += "' は整数ではありません";
    return message;
}
