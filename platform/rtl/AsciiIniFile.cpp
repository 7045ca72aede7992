#include "platform/rtl/AsciiIniFile.h"

#include "platform/rtl/ShortString.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A section with this many keys finds them through an index; fewer are compared one by one.
constexpr std::size_t kIndexedKeys = 8;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Line ends inside a written name or value would make new lines of the file; they become blanks.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Leading blanks, optional sign, optional "$" for hexadecimal, digits, nothing after. Hexadecimal takes
// 32 bits as they stand ($FFFFFFFF is -1); decimal must fit a signed 32-bit value.
bool parseInteger(std::string_view text, std::int32_t& result) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const bool hex = i < text.size() && text[i] == '$';
    if (hex) {
        ++i;
    }
    const unsigned base = hex ? 16 : 10;
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (i == text.size()) {
        return false;
    }
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = hex ? hexDigit(text[i]) : ((text[i] >= '0' && text[i] <= '9') ? text[i] - '0' : -1);
        if (digit < 0) {
            return false;
        }
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > limit) {
            return false;
        }
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative) {
        bits = 0u - bits;
    }
    result = static_cast<std::int32_t>(bits);
    return true;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    bool closeChecked() { return ::close(std::exchange(m_fd, -1)) == 0; }

  private:
    int m_fd;
};

// Reads from the file position to the end.
bool readAll(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

enum class ReadResult { Read, Missing, Failed };

// Reads a whole regular file. Anything but a regular file (a folder, a pipe, a device) fails.
ReadResult readRegularFile(const std::string& path, std::string& text) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return ReadResult::Failed;
    }
    return readAll(file.get(), text) ? ReadResult::Read : ReadResult::Failed;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A symbolic link is kept: the file it points to is the one replaced.
std::string replacedPath(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            std::string resolved(real);
            ::free(real);
            return resolved;
        }
    }
    return path;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes `text` from the start of the file on; `written` counts the bytes that reached it.
bool writeFromStart(int fd, std::string_view text, std::size_t& written) {
    written = 0;
    while (written < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the disk hold `size` bytes for the file before a byte of it is overwritten.
bool reserve(int fd, std::size_t size) {
    if (size == 0) {
        return true;
    }
    int result = 0;
    do {
        result = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    } while (result == EINTR);
    return result == 0;
}

// Writes the file where it stands: where no new file can be made beside it (a folder that takes no new
// file, a name at the length limit). Not atomic, but the settings are not lost: the new length is
// reserved first, so a full disk leaves the file untouched, and should a write fail anyway, the old
// bytes and length are put back.
bool rewriteInPlace(const std::string& path, std::string_view text) {
    constexpr int kFlags = O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    bool created = false;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0) {
        return false;
    }
    FileDescriptor file(fd);
    struct stat info {};
    std::string old;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !readAll(fd, old) || !reserve(fd, text.size())) {
        if (created) {
            ::unlink(path.c_str());
        }
        return false;
    }
    std::size_t written = 0;
    if (writeFromStart(fd, text, written) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
        ::fsync(fd) == 0) {
        return file.closeChecked();
    }
    std::size_t restored = 0;
    writeFromStart(fd, std::string_view(old).substr(0, written), restored);
    ::ftruncate(fd, static_cast<off_t>(old.size()));
    ::fsync(fd);
    if (created) {
        ::unlink(path.c_str());
    }
    return false;
}

// Writes the text to a new file beside `path` and renames it over `path`. The old file stays whole
// until the rename; a file that may not be written keeps its contents.
bool replaceFile(const std::string& fileName, std::string_view text) {
    const std::string path = replacedPath(fileName);
    struct stat old {};
    const bool hasOld = ::stat(path.c_str(), &old) == 0;
    if (hasOld && (!S_ISREG(old.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        return false;
    }

    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            // A full disk keeps the old file whole; only a folder that refuses the new name writes in place.
            const bool refused = errno == EACCES || errno == EPERM || errno == ENAMETOOLONG;
            return refused && rewriteInPlace(path, text);
        }
    }
    if (fd < 0) {
        return false;
    }
    FileDescriptor file(fd);
    bool written = writeAll(file.get(), text);
    if (written && hasOld) {
        written = ::fchmod(file.get(), old.st_mode & 07777) == 0;
    }
    written = written && ::fsync(file.get()) == 0;
    written = file.closeChecked() && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    FileDescriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        ::fsync(folder.get());
    }
    return true;
}

} // namespace

TAsciiIniFile::TAsciiIniFile(std::string fileName) : m_fileName(std::move(fileName)) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string text;
        switch (readRegularFile(m_fileName, text)) {
        case ReadResult::Read:
            parse(text);
            return;
        case ReadResult::Failed:
            throw IniFileError();
        case ReadResult::Missing:
            break;
        }
        const int created = ::open(m_fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created >= 0) {
            ::close(created);
            ::unlink(m_fileName.c_str());
            return;
        }
        if (errno != EEXIST) {
            break;
        }
        // Someone made the file meanwhile: read it.
    }
    throw IniFileError();
}

TAsciiIniFile::~TAsciiIniFile() {
    if (!m_closed) {
        Close();
    }
}

void TAsciiIniFile::parse(std::string_view text) {
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }
    Section* current = nullptr;
    while (!text.empty()) {
        // A line ends at CR LF, LF or CR.
        const auto end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        if (end == std::string_view::npos) {
            text = {};
        } else {
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (crlf ? 2 : 1));
        }

        line = line.substr(0, rtl::CharsPrefixSize(line, rtl::ShortStringMax));
        if (line.empty() || line[0] == '#' || line[0] == '%' || line[0] == ';') {
            continue;
        }
        if (line[0] == '[') {
            const std::string_view name = line.substr(1, line.find(']') - 1);
            current = findSection(name);
            if (current == nullptr) {
                current = &addSection(std::string(name));
            }
            continue;
        }
        if (current == nullptr) {
            current = findSection("");
            if (current == nullptr) {
                current = &addSection("");
            }
        }
        const auto equals = line.find('=');
        Key key{std::string(trimBlanks(line.substr(0, equals))), {}};
        if (equals != std::string_view::npos) {
            key.value = trimBlanks(line.substr(equals + 1));
        }
        current->addKey(std::move(key));
    }
}

TAsciiIniFile::Key* TAsciiIniFile::Section::findKey(std::string_view key) {
    if (keyIndex) {
        const auto position = keyIndex->find(keys, key);
        return position ? &keys[*position] : nullptr;
    }
    for (Key& k : keys) {
        if (rtl::sameName(k.name, key)) {
            return &k;
        }
    }
    return nullptr;
}

void TAsciiIniFile::Section::addKey(Key key) {
    keys.push_back(std::move(key));
    if (!keyIndex && keys.size() >= kIndexedKeys) {
        keyIndex = std::make_unique<rtl::NameIndex<std::vector<Key>>>();
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            keyIndex->add(keys, i);
        }
    }
    if (keyIndex) {
        keyIndex->add(keys, keys.size() - 1);
    }
}

TAsciiIniFile::Section* TAsciiIniFile::findSection(std::string_view name) {
    const auto position = m_sectionIndex.find(m_sections, name);
    return position ? &m_sections[*position] : nullptr;
}

const TAsciiIniFile::Section* TAsciiIniFile::findSection(std::string_view name) const {
    return const_cast<TAsciiIniFile*>(this)->findSection(name);
}

TAsciiIniFile::Section& TAsciiIniFile::addSection(std::string name) {
    Section& added = m_sections.emplace_back(Section{std::move(name), {}, nullptr});
    m_sectionIndex.add(m_sections, m_sections.size() - 1);
    return added;
}

const TAsciiIniFile::Key* TAsciiIniFile::findKey(std::string_view section, std::string_view key) const {
    Section* found = const_cast<TAsciiIniFile*>(this)->findSection(section);
    return found != nullptr ? found->findKey(key) : nullptr;
}

std::string TAsciiIniFile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view defaultValue) const {
    const Key* found = findKey(section, key);
    return std::string(found != nullptr ? std::string_view(found->value) : defaultValue);
}

std::int32_t TAsciiIniFile::ReadInteger(std::string_view section, std::string_view key,
                                        std::int32_t defaultValue) const {
    const Key* found = findKey(section, key);
    std::int32_t value = 0;
    return (found != nullptr && parseInteger(found->value, value)) ? value : defaultValue;
}

bool TAsciiIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const Key* found = findKey(section, key);
    if (found != nullptr && rtl::sameName(found->value, "true")) {
        return true;
    }
    if (found != nullptr && rtl::sameName(found->value, "false")) {
        return false;
    }
    return defaultValue;
}

void TAsciiIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    m_modified = true;
    Section* target = findSection(section);
    if (target == nullptr) {
        target = &addSection(oneLine(section));
    }
    if (Key* found = target->findKey(key)) {
        found->value = oneLine(value);
        return;
    }
    target->addKey(Key{oneLine(key), oneLine(value)});
}

void TAsciiIniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void TAsciiIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "True" : "False");
}

void TAsciiIniFile::EraseSection(std::string_view section) {
    m_modified = true;
    if (std::erase_if(m_sections, [&](const Section& s) { return rtl::sameName(s.name, section); }) > 0) {
        m_sectionIndex.clear();
        for (std::size_t i = 0; i < m_sections.size(); ++i) {
            m_sectionIndex.add(m_sections, i);
        }
    }
}

std::string TAsciiIniFile::Text() const {
    std::string text;
    bool first = true;
    for (const Section& section : m_sections) {
        if (section.name.empty() && section.keys.empty()) {
            continue;
        }
        // Keys without a header belong to the unnamed section only at the top of the file; further down
        // they would join the section above, so there the unnamed section keeps an empty header.
        if (!section.name.empty() || !first) {
            text.append("[").append(section.name).append("]").append(kLineEnd).append(kLineEnd);
        }
        for (const Key& key : section.keys) {
            // A key that would read back as a header or a comment keeps one leading blank (it had one when
            // read); reading trims it again.
            if (!key.name.empty() && std::string_view("[#%;").find(key.name[0]) != std::string_view::npos) {
                text.append(" ");
            }
            text.append(key.name).append("=").append(key.value).append(kLineEnd);
        }
        text.append(kLineEnd);
        first = false;
    }
    // A first key that begins with a byte-order mark would lose it on reading: the file gets one of its own.
    if (text.starts_with(kUtf8Bom)) {
        text.insert(0, kUtf8Bom);
    }
    return text;
}

bool TAsciiIniFile::Close() {
    m_closed = true;
    if (!m_modified) {
        return true;
    }
    m_modified = false;
    return replaceFile(m_fileName, Text());
}
