#include "settings/settings.h"

SettingsValues readSettingsValues(const TIniFile& file)
{
    SettingsValues values;
    for (const SettingsKey& key : SettingsKeys) {
        switch (key.type) {
        case SettingsKey::Type::Integer:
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

void writeSettingsValues(TIniFile& file, const SettingsValues& values)
{
    for (std::string_view name : SettingsWriteOrder) {
        const SettingsKey& key = settingsKeyNamed(name);
        switch (key.type) {
        case SettingsKey::Type::Integer:
            file.WriteIniInteger(key.name, values.*key.integerField);
            break;
        case SettingsKey::Type::Boolean:
            file.WriteIniBool(key.name, values.*key.booleanField);
            break;
        case SettingsKey::Type::String:
            file.WriteIniString(key.name, values.*key.stringField);
            break;
        }
    }
}
