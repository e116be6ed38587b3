// The install information file read the way the module's settings functions read it.
#ifndef KORVANE_KVPACK_INSTALL_INFO_H
#define KORVANE_KVPACK_INSTALL_INFO_H

#include <optional>
#include <string>
#include <vector>

// An INI text as the Windows profile functions see it: section and key names compared
// without regard to ASCII case, the first section of a name and the first key of a name
// in it winning, blanks around names and values dropped, one pair of matching quotes
// stripped from a value, and lines beginning with ';' ignored.
class InstallInfo {
public:
    explicit InstallInfo(const std::string &text);

    // The value as the module reads it, cut at 259 characters; nothing when the key is missing.
    std::optional<std::string> Read(const std::string &section, const std::string &key) const;

    // A number read as the module reads one ("%ld": leading blanks, optional sign, digits,
    // the rest ignored); fallback when the key is missing or holds no number.
    long ReadInt(const std::string &section, const std::string &key, long fallback) const;

    // An integer that is true when non-zero.
    bool ReadBool(const std::string &section, const std::string &key, bool fallback) const;

    // The key names of the section the module reads (the first of that name), in file order.
    std::vector<std::string> Keys(const std::string &section) const;

    // Sections and keys that appear again after their first occurrence; the module never
    // reads them. One text per repetition, such as "[General] Title".
    const std::vector<std::string> &Repeated() const { return repeated_; }

private:
    struct Key {
        std::string name, value;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };
    const Section *Find(const std::string &section) const;

    std::vector<Section> sections_;
    std::vector<std::string> repeated_;
};

// 1 when a and b are equal ignoring the case of ASCII letters.
bool SameIgnoringCase(const std::string &a, const std::string &b);

#endif
