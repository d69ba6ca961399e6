#pragma once

#include "common/IHashProcessor.h"

#include <cstdint>
#include <string>

namespace CommonUtils {
namespace File {

// Feeds the whole file to the hasher (neither reset before nor finished
// after). False, with a logged error, when the file cannot be opened.
bool CalcFileHash(const std::string& path, IHashProcessor* hasher);
// Feeds `length` bytes from `offset`; a range past the end feeds what is
// there, possibly nothing.
bool CalcFilePartHash(const std::string& path, int64_t offset, uint32_t length, IHashProcessor* hasher);

// Paths are UTF-8; both "/" and "\" separate folders.
std::string CombinePath(const std::string& directory, const std::string& name);
// Up to and including the last separator; empty when there is none.
std::string GetDirectory(const std::string& path);
// After the last separator, trimmed; the whole path when there is none.
std::string GetFileName(const std::string& path);
// After the last "." of the file name, trimmed; empty when the name has none.
std::string GetExtension(const std::string& path);
// Before the last "." of the file name, trimmed; the whole path when the
// name has none.
std::string RemoveExtension(const std::string& path);
// A new unique name "tmp<unique>.<extension>" in the directory (".tmp" when
// the extension is empty). The file is not created.
std::string MakeTempFileName(const std::string& directory, const std::string& extension);

} // namespace File
} // namespace CommonUtils
