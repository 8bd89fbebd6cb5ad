// The one small layer through which scenes, templates, settings and outputs
// reach the file system.
#pragma once

#include <string>

namespace cm::files {

// Reads a whole file; false with a reason in `error` when it cannot.
bool readText(const std::string& path, std::string& out, std::string& error);
// Writes to a temporary file beside `path`, flushes it to disk and renames it
// over `path`, so a crash leaves either the old file or the new one.
bool writeAtomic(const std::string& path, const std::string& data, std::string& error);
bool exists(const std::string& path);
// Creates a directory and its parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);
bool renameFile(const std::string& from, const std::string& to, std::string& error);
// The directory part of a path ("a/b/c.json" -> "a/b"; "c.json" -> ".").
std::string directoryOf(const std::string& path);
// `relative` resolved against directory `base` (absolute paths stay as they are).
std::string join(const std::string& base, const std::string& relative);
// Lexically normalised absolute form of a path, for caching by path.
std::string canonical(const std::string& path);
// `path` as seen from directory `base` ("/a/b/c.json" from "/a/d" -> "../b/c.json").
std::string relative(const std::string& path, const std::string& base);

}  // namespace cm::files
