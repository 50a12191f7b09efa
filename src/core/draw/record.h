#pragma once
// The byte form of a list of annotation objects: what a Draw-board record keeps of the objects and
// what the board's private clipboard format carries. Little-endian, versioned; every object is a
// length-prefixed block so that a later version may append fields an older reader skips. The
// reader trusts nothing: every length is checked against what is left and against fixed limits.
#include <cstdint>
#include <span>
#include <vector>

#include "core/base/result.h"
#include "core/draw/object.h"

namespace cv::draw {

inline constexpr uint32_t kRecordMagic = 0x4F445643;  // "CVDO"
inline constexpr uint16_t kRecordVersion = 1;
inline constexpr uint32_t kMaxRecordObjects = 100000;

// Fails only when memory runs out.
Result<std::vector<uint8_t>> WriteObjects(std::span<const Object> objects);
Result<std::vector<Object>> ReadObjects(std::span<const uint8_t> bytes);

}  // namespace cv::draw
