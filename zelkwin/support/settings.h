// The settings file Zelk.ini in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). Read only.
#pragma once

#include <istream>
#include <string>

namespace zelk {

std::string settingsPath();
// The value of key in [section] (names without regard to case, the value
// trimmed and unquoted), or fallback; at most maxLength characters.
std::string readSetting(const std::string& section, const std::string& key,
                        const std::string& fallback, size_t maxLength);
// The same, from the text of a settings file.
std::string readSettingFrom(std::istream& in, const std::string& section, const std::string& key,
                            const std::string& fallback, size_t maxLength);

}  // namespace zelk
