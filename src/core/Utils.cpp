// SPDX-FileCopyrightText: 2026 The QUBLO 2.0 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Log.h"

namespace {

constexpr const char* kBlanks = " \t\n\r";

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Compares two digit runs by value without converting (runs may be long).
int CompareDigitRuns(const std::string& a, size_t& i, const std::string& b, size_t& j)
{
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    // With the zeros skipped the runs start at their first significant digit, so "007" and "7"
    // have runs of equal length.
    const size_t startA = i;
    const size_t startB = j;
    while (i < a.size() && IsDigit(a[i])) ++i;
    while (j < b.size() && IsDigit(b[j])) ++j;
    const size_t lenA = i - startA;
    const size_t lenB = j - startB;
    // More significant digits means the larger number ("10" beats "9"); runs of equal length order
    // by bytes, which for digits is their value. i and j are left past the runs for the caller.
    if (lenA != lenB) {
        return lenA < lenB ? -1 : 1;
    }
    return a.compare(startA, lenA, b, startB, lenB);
}

// Closes a descriptor on every way out.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) { }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    // Copying is deleted, so each descriptor is closed exactly once, on whichever return leaves
    // the scope.
    ~OpenFile() { close(fd); }
    int fd;
};

} // namespace

void Trim(std::string& s)
{
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    const size_t lastChar = s.find_last_not_of(kBlanks);
    // For example "  a b \n" becomes "a b"; a string of blanks only is emptied above.
    s = s.substr(first, lastChar - first + 1);
}

void ToUpper(std::string& s)
{
    for (char& c : s) {
        // The cast to unsigned char keeps bytes from 0x80 up out of the negative range that
        // std::toupper does not accept.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

void Split(const std::string& s, std::vector<std::string>& out, const std::string& delimiters)
{
    size_t p = 0;
    while (true) {
        // Each search restarts at the next non-delimiter, so ",a,,b" split on "," gives "a" and
        // "b" with no empty tokens.
        const size_t b = s.find_first_not_of(delimiters, p);
        if (b == std::string::npos) {
            return;
        }
        const size_t e = s.find_first_of(delimiters, b);
        out.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
        if (e == std::string::npos) {
            return;
        }
        p = e;
    }
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(pos, end - pos));
        // pos jumps past the newline; a final '\n' puts pos at size(), so no empty last line is
        // added, and an empty text gives no lines.
        pos = end + 1;
    }
    return lines;
}

bool NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // When both sides stand on a digit the runs compare by value: "taxi2" against "taxi10"
        // compares 2 with 10 and is less; equal runs continue past them.
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const int c = CompareDigitRuns(a, i, b, j);
            if (c != 0) {
                return c < 0;
            }
            continue;
        }
        if (a[i] != b[j]) {
            // Bytes compare unsigned, so bytes from 0x80 up sort after ASCII.
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // When one string runs out, the one with less left is first: "taxi" comes before "taxi2".
    if ((a.size() - i) != (b.size() - j)) {
        return (a.size() - i) < (b.size() - j);
    }
    // Equal by value ("a01" vs "a1"): fall back to bytes so the order is total.
    return a < b;
}

bool ListFiles(const char* pattern, std::vector<std::string>& out)
{
    if (pattern == nullptr) {
        return false;
    }
    const std::string full(pattern);
    const size_t slash = full.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : full.substr(0, slash + 1);
    const std::string wildcard = slash == std::string::npos ? full : full.substr(slash + 1);

    std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
    if (!handle) {
        return false;
    }
    std::vector<std::string> found;
    while (const dirent* entry = readdir(handle.get())) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        // With flags 0 a wildcard also matches names that start with '.'.
        if (fnmatch(wildcard.c_str(), name.c_str(), 0) == 0) {
            found.push_back(name);
        }
    }
    // Matches are gathered apart from out, so out stays unchanged when nothing matches; the sort
    // gives a fixed order whatever order readdir returns.
    if (found.empty()) {
        return false;
    }
    std::sort(found.begin(), found.end(), NaturalLess);
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

bool WriteAllBytes(int fd, const uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t written = write(fd, bytes + done, count - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes counts as a failure, so a descriptor that accepts nothing ends the
        // loop instead of spinning.
        if (written <= 0) {
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

EFileRead ReadRegularFile(const std::string& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    // Non-blocking only for the open: a FIFO without a writer would hold it for ever.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Only ENOENT counts as missing; with O_NOFOLLOW a symlink as the last path part fails with
    // ELOOP and is refused.
    if (fd < 0) {
        if (errno == ENOENT) {
            return EFileRead::READ_MISSING;
        }
        if (errno == ELOOP) {
            logging::Write(ELogLevel::Warning, "files", "%s ist ein Verweis, er wird nicht gelesen\n", path.c_str());
            return EFileRead::READ_REFUSED;
        }
        logging::Write(ELogLevel::Warning, "files", "%s nicht lesbar: %s\n", path.c_str(), std::strerror(errno));
        return EFileRead::READ_REFUSED;
    }
    const OpenFile closer(fd);
    struct stat info { };
    // fstat checks the file the descriptor already holds, the same one that is read below.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        logging::Write(ELogLevel::Warning, "files", "%s ist keine gewoehnliche Datei\n", path.c_str());
        return EFileRead::READ_REFUSED;
    }
    const int flags = fcntl(fd, F_GETFL);
    // O_NONBLOCK is cleared again so the reads of a regular file simply wait for data.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        logging::Write(ELogLevel::Warning, "files", "%s nicht lesbar: %s\n", path.c_str(), std::strerror(errno));
        return EFileRead::READ_REFUSED;
    }
    char chunk[4096];
    while (bytes.size() < maxBytes) {
        // Each read asks for at most what is still allowed: with maxBytes 65537 the last read asks
        // for 65537 - 65536 = 1 byte.
        const ssize_t got = read(fd, chunk, std::min(sizeof chunk, maxBytes - bytes.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            logging::Write(ELogLevel::Warning, "files", "%s nicht lesbar: %s\n", path.c_str(), std::strerror(errno));
            // Partial bytes are dropped so a caller never works on half a file.
            bytes.clear();
            return EFileRead::READ_REFUSED;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return EFileRead::READ_OK;
}

bool WriteFreshFile(const std::string& path, const std::string& bytes)
{
    // O_EXCL makes open fail whenever anything already has the name, so an existing file is never
    // written into.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = open(path.c_str(), kFlags, 0666);
    if (fd < 0 && errno == EEXIST) {
        struct stat info { };
        // lstat looks at the name itself; only a regular file or a symlink is unlinked and the
        // open retried once, so a directory there ends in failure.
        if (lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
            unlink(path.c_str()) == 0) {
            fd = open(path.c_str(), kFlags, 0666);
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = WriteAllBytes(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // fsync and close run even after a failed write, so the descriptor is always closed; any of
    // the three failing makes ok false.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        // A file that failed on its way to the disk is removed, leaving nothing behind.
        unlink(path.c_str());
    }
    return ok;
}

bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    // The temporary twin sits in the target's own folder, so std::rename replaces the target in
    // one step.
    const std::string temp = path + ".tmp";
    if (!WriteFreshFile(temp, bytes)) {
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}
