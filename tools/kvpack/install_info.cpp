// Parsing the install information into sections and keys, and reading values with the
// module's rules for strings, numbers and flags.
#include "tools/kvpack/install_info.h"

#include <ctype.h>

namespace {

// The same 259-character cut that the header promises for Read.
constexpr size_t kMaxValue = 259;

std::string Trimmed(const std::string &text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && isspace((unsigned char)text[begin])) begin++;
    while (end > begin && isspace((unsigned char)text[end - 1])) end--;
    return text.substr(begin, end - begin);
}

// The profile functions strip one pair of matching quotes from a value they return.
std::string Unquoted(const std::string &value)
{
    // Quotes are stripped only when both ends hold the same quote character. "'a\"" is returned
    // unchanged, and so is a lone quote of length 1.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

bool SameIgnoringCase(const std::string &a, const std::string &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    }
    return true;
}

InstallInfo::InstallInfo(const std::string &text)
{
    Section *current = nullptr;
    bool currentIsFirst = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // A '\r' left by CRLF line ends is dropped here along with the other blanks.
        std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // Without a ']', the rest of the line is the name. Example: "[General" gives
            // "General".
            std::string name = Trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // Find runs before this section is added, so it only sees earlier ones. A repeated
            // section is still stored, but Find and Read always return the first.
            currentIsFirst = Find(name) == nullptr;
            if (!currentIsFirst) repeated_.push_back("[" + name + "]");
            sections_.push_back({name, {}});
            current = &sections_.back();
            continue;
        }
        // Keys before the first section header are dropped.
        if (!current) continue;
        size_t equals = line.find('=');
        // A line without '=' becomes a key with the whole line as its name and an empty value.
        std::string name = Trimmed(line.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
        bool known = false;
        for (const Key &k : current->keys) known = known || SameIgnoringCase(k.name, name);
        // Repeated keys are reported only in the first section of a name; a repeated section has
        // already been reported as a whole.
        if (known && currentIsFirst) repeated_.push_back("[" + current->name + "] " + name);
        current->keys.push_back({name, value});
    }
}

const InstallInfo::Section *InstallInfo::Find(const std::string &section) const
{
    for (const Section &s : sections_) {
        if (SameIgnoringCase(s.name, section)) return &s;
    }
    return nullptr;
}

std::optional<std::string> InstallInfo::Read(const std::string &section, const std::string &key) const
{
    const Section *s = Find(section);
    if (!s) return std::nullopt;
    for (const Key &k : s->keys) {
        // The cut is applied after the quotes are stripped.
        if (SameIgnoringCase(k.name, key)) return Unquoted(k.value).substr(0, kMaxValue);
    }
    return std::nullopt;
}

long InstallInfo::ReadInt(const std::string &section, const std::string &key, long fallback) const
{
    std::optional<std::string> value = Read(section, key);
    if (!value) return fallback;
    const char *p = value->c_str();
    while (*p == ' ' || *p == '\t') p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    if (!isdigit((unsigned char)*p)) return fallback;
    long long n = 0;
    // Digits stop being taken once n reaches 0x7FFFFFFF, and the value is then clamped. Example:
    // "99999999999" stops at 9999999999 and gives 2147483647; with '-' it gives -2147483647.
    for (; isdigit((unsigned char)*p) && n < 0x7FFFFFFF; p++) n = n * 10 + (*p - '0');
    if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    return (long)(negative ? -n : n);
}

bool InstallInfo::ReadBool(const std::string &section, const std::string &key, bool fallback) const
{
    // The fallback becomes 1 or 0. "0" is false, "7" is true, and "yes" holds no number, so it
    // gives the fallback.
    return ReadInt(section, key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> InstallInfo::Keys(const std::string &section) const
{
    std::vector<std::string> names;
    if (const Section *s = Find(section)) {
        for (const Key &k : s->keys) names.push_back(k.name);
    }
    return names;
}
