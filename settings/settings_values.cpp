/*
 * Moves all eleven settings between a TIniFile and SettingsValues by walking the key tables. Reads
 * go in SettingsKeys order, each falling back to its key's default, and writes go in
 * SettingsWriteOrder, turned into text first and then handed over together.
 */
#include "settings/settings.h"

#include <vector>

SettingsValues ReadSettingsValues(const TIniFile& file)
{
    SettingsValues values;
    for (const SettingsKey& key : SettingsKeys) {
        switch (key.type) {
        case SettingsKey::Type::Integer:
            // The default comes from the table entry, so a key the file lacks reads as its entry's
            // value, such as 20 for Speed.
            values.*key.integerField = file.ReadIniInteger(key.name, key.integerDefault);
            break;
        case SettingsKey::Type::Boolean:
            values.*key.booleanField = file.ReadIniBool(key.name, key.integerDefault != 0);
            break;
        case SettingsKey::Type::String:
            values.*key.stringField = file.ReadIniString(key.name, key.stringDefault);
            break;
        }
    }
    return values;
}

void WriteSettingsValues(TIniFile& file, const SettingsValues& values)
{
    // Every text is collected before anything is written, so that writeIniStrings replaces the
    // file once with all eleven keys.
    std::vector<std::pair<std::string_view, std::string>> texts;
    for (std::string_view name : SettingsWriteOrder) {
        // Maps each write-order name back to its table entry; each name in SettingsWriteOrder is
        // one of the eleven, as the lookup's assert requires.
        const SettingsKey& key = SettingsKeyNamed(name);
        switch (key.type) {
        case SettingsKey::Type::Integer:
            texts.emplace_back(key.name, TIniFile::integerText(values.*key.integerField));
            break;
        case SettingsKey::Type::Boolean:
            texts.emplace_back(key.name, TIniFile::boolText(values.*key.booleanField));
            break;
        case SettingsKey::Type::String:
            // Strings go in as they stand; numbers and flags go through integerText and boolText,
            // the texts the single-key writes store.
            texts.emplace_back(key.name, values.*key.stringField);
            break;
        }
    }
    file.writeIniStrings(texts);
}
