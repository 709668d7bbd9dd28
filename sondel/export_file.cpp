/*
 * Turns one run's results into fixed-width text and puts it on disk in a single step.
 * writeExportFile builds the text line by line, then hands it to replaceFile, which also serves
 * callers with text of their own. Both clean the name through exportPath first. Errors travel back
 * as message strings, and an empty string means success.
 */
#include "export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "fortran_format.h"

namespace sondel {

namespace {

std::string failure(const std::string& path, int error) {
  return "Cannot write \"" + path + "\": " + std::generic_category().message(error);
}

// The file actually written: a symbolic link is followed to its file, so
// the link itself stays.
std::string targetOf(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "data.txt" gives ".", "/data.txt" gives "/" and "out/data.txt" gives "out".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the data, so the loop goes on with the rest.
    data.remove_prefix(size_t(written));
  }
  return true;
}

}  // namespace

std::string exportLine(float period, float impedanceRe, float impedanceIm, float rhoa,
                       float phase) {
  const float frequency = 1.0f / period;
  std::string line;
  // Five fields of 2 + 15 characters make the 85 of kExportLineLength. A value of 100 has three
  // digits before the point, so five decimals remain: "100.00000", right-aligned in 11 characters
  // with four blanks after it.
  for (float value : {frequency, rhoa, phase, impedanceRe, impedanceIm})
    line += spaces(2) + formatG(value, 15, 8);
  return line + "\r\n";
}

std::string exportText(const MtResults& r) {
  const size_t n = r.periods.size();
  if (n == 0 || r.impedances.size() != 2 * n || r.rhoa.size() != n || r.phases.size() != n)
    return {};
  std::string text;
  text.reserve(n * (kExportLineLength + 2));
  for (size_t i = 0; i < n; ++i)
    text += exportLine(r.periods[i], r.impedances[2 * i], r.impedances[2 * i + 1], r.rhoa[i],
                       r.phases[i]);
  return text;
}

std::string exportPath(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  const size_t last = name.find_last_not_of(' ');
  return std::string(name.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

bool exportFileExists(std::string_view name) {
  const std::string path = exportPath(name);
  struct stat info;
  // stat follows links, so a link whose file is gone counts as absent, while a folder of that name
  // counts as existing.
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::string writeExportFile(std::string_view name, const MtResults& results) {
  const std::string text = exportText(results);
  if (text.empty()) return "No results to write to \"" + exportPath(name) + "\"";
  return replaceFile(name, text);
}

std::string replaceFile(std::string_view name, std::string_view contents) {
  const std::string path = exportPath(name);
  if (path.empty()) return "No file name given";
  const std::string target = targetOf(path);

  // A new name in the same folder, so that the rename cannot cross file
  // systems; O_EXCL never takes over someone else's file.
  const std::string stem = folderOf(target) + "/.sondel-" + std::to_string(getpid()) + "-";
  std::string temporary;
  int fd = -1;
  // Only a name already taken moves on to the next number; any other error ends the search at
  // once.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = stem + std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return failure(path, errno);
  }
  if (fd < 0) return failure(path, EEXIST);

  struct stat old;
  // The umask has already cut the mode given to open, so the old bits are set again here, before
  // the rename makes the file visible.
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    (void)fchmod(fd, old.st_mode & 07777);  // best effort: the contents matter more

  int error = 0;
  // The first error is kept: a failed write skips fsync, and neither close nor unlink can replace
  // the reason reported.
  if (!writeAll(fd, contents) || fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return failure(path, error);
  }
  return {};
}

}  // namespace sondel
