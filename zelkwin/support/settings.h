// The settings file Zelk.ini in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). Read by the library; the shell's own
// choices (Options menu) are written back one key at a time.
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
// The settings text of in with key in [section] set to value: the first
// such key's line replaced, else the key added at the end of the section,
// else the section added at the end; every other line kept as it was.
void writeSettingTo(std::istream& in, std::ostream& out, const std::string& section,
                    const std::string& key, const std::string& value);
// The same in the settings file, which is replaced only once the new text is
// whole (its folder made when missing); false when it could not be written.
bool writeSetting(const std::string& section, const std::string& key, const std::string& value);

}  // namespace zelk
