// Record files as the record stores read them (VL_SerializedFileWriter::FromBytes): every input is
// read as a track's point list and as a record with a field of every stored kind. Any bytes give a
// record or a format error, never a crash, a hang or an allocation beyond what the bytes hold, and
// what is read writes back as the same bytes.
#include "fuzz/RecordChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vfuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    vfuzz::checkRecordFile<VL_LocationList>(bytes);
    vfuzz::checkRecordFile<vfuzz::FuzzRecord>(bytes);
    return 0;
}
