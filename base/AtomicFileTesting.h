#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

// Tests only: what WriteFileAtomically writes its bytes with, in place of
// std::fwrite, so that a test can make a write fail after any number of bytes.
// An empty function puts std::fwrite back.
using TFileWriter = std::function<std::size_t(const void* data, std::size_t size, std::FILE* file)>;
void SetFileWriterForTesting(TFileWriter writer);
