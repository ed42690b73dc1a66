// Feeds arbitrary bytes to the index file reader as a whole index file and walks,
// finds, adds and deletes keys in tree 1.
#include "foreign/legacy/Vl6Index.h"

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    char path[] = "/tmp/vl-fuzz-idx-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
        ::close(fd);
        ::unlink(path);
        return 0;
    }
    ::close(fd);
    {
        legacy::Vl6PageCache cache;
        legacy::Vl6Index index(cache);
        if (index.open(path) == 0) {
            index.selectTree(1);
            std::uint32_t ref = 0;
            std::string key;
            for (int i = 0; i < 64 && index.nextKey(ref, key) == 0; ++i) {
            }
            index.clearKey();
            for (int i = 0; i < 64 && index.prevKey(ref, key) == 0; ++i) {
            }
            index.addKey(7, "FUZZ");
            index.deleteKey(ref, "FUZZ");
            index.close();
        }
    }
    ::unlink(path);
    return 0;
}
