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

std::string NotAnIntegerMessage(std::string_view text) { return "'" + std::string(text) + "' は整数ではありません"; }
