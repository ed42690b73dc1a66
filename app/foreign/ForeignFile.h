// Opening and reading the sibling products' database files: read-only, regular
// files only, errors as the readers' result codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace foreign {

// The reader's code for an errno from open or read.
int FileError(int err);

// Opens a regular file for reading; on success fd and size are set.
int OpenReadOnly(const std::string &path, int &fd, uint64_t &size);

// Reads n bytes at offset of a file of the given size; a range reaching past
// the end gives kDamagedFile.
int ReadFully(int fd, uint64_t size, uint64_t offset, size_t n, uint8_t *out);

} // namespace foreign
