// The bytes a memory stream holds, for the frame tests that check what a writer wrote or damage it.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CFileBuf.h"

namespace frames_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(CMemoryFileBuf& stream) { return Bytes(stream.GetData(), stream.GetData() + stream.Size()); }

}  // namespace frames_test
