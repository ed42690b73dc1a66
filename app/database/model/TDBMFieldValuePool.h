// Memory of field values and terms. A whole reference read makes an empty value for
// every field its type defines and one term per author or keyword, and frees them all
// when the reference goes: each thread keeps the blocks it freed, by size, and hands
// them out again, so a read reuses the previous read's blocks instead of asking the
// heap for dozens of them.
//
// Contract: FieldValueAllocate(size) gives a block of at least `size` bytes, aligned
// as operator new aligns; FieldValueFree(block, size) takes it back with the same
// size. A block may be freed on another thread than the one that made it. Each
// thread keeps a bounded number of blocks and gives them back to the heap when it
// ends; sanitizer builds use the heap directly, so that a value used after it was
// freed is still caught.
#pragma once

#include <cstddef>

void *FieldValueAllocate(std::size_t size);
void FieldValueFree(void *block, std::size_t size) noexcept;
