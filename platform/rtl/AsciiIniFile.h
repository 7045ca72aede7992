// The plain-text ini file: CRLF lines, [Section] headers, Key=Value lines.
// Section and key names match without regard to the case of A-Z. Text is UTF-8.
#pragma once

#include "platform/rtl/NameIndex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised when the file can be neither opened nor created ("Cannot open ini-file."), or by a caller whose
// rewrite of the file failed ("Cannot save ini-file.").
class IniFileError : public std::runtime_error {
  public:
    enum class Failure { Open, Save };
    explicit IniFileError(Failure failure = Failure::Open)
        : std::runtime_error(failure == Failure::Open ? "Cannot open ini-file." : "Cannot save ini-file.") {}
};

class TAsciiIniFile {
  public:
    // Opens and reads the file. A missing file is created and deleted again at once (to prove it can be
    // made) and reads as empty. Throws IniFileError when the file can be neither opened nor created.
    explicit TAsciiIniFile(std::string fileName);
    // Closes the file (see Close) unless it was closed already.
    ~TAsciiIniFile();

    TAsciiIniFile(const TAsciiIniFile&) = delete;
    TAsciiIniFile& operator=(const TAsciiIniFile&) = delete;

    const std::string& FileName() const { return m_fileName; }

    // A present key gives its value, even an empty one; a missing key or section gives the default.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "$", optional sign; anything else (or beyond 32 bits) gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // "True" or "False" in any letter case; anything else gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Replaces the value of the first such key, or appends the key to its section (a new section goes last).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void EraseSection(std::string_view section);

    // Rewrites the whole file when anything was written or erased since it was opened. The new text goes to
    // a temporary file beside the old one, which is then renamed over it, so a failed write leaves the old
    // file whole; where no such file can be made, the file is written in place. Returns false when the
    // rewrite failed; true otherwise.
    bool Close();

    // The file text as a rewrite produces it.
    std::string Text() const;

  private:
    struct Key {
        std::string name;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
        std::unique_ptr<rtl::NameIndex<std::vector<Key>>> keyIndex; // made once the section holds many keys

        Key* findKey(std::string_view key);
        void addKey(Key key);
    };

    void parse(std::string_view text);
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& addSection(std::string name);
    const Key* findKey(std::string_view section, std::string_view key) const;

    std::string m_fileName;
    std::deque<Section> m_sections; // in file order
    rtl::NameIndex<std::deque<Section>> m_sectionIndex;
    bool m_modified = false;
    bool m_closed = false;
};
