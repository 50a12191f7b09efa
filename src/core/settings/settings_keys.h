/*
 * From each .def file, builds an Index enum with one entry per row in row order, plus a constexpr
 * handle for each row whose index is that entry; kCount gives the number of rows. The schema
 * tables include the same .def files in the same order, so a handle's index is also its row in the
 * schema.
 */
#pragma once
// Named handles for every settings key: cv::prog::CaptureDestination, cv::board::TextColor...
#include "core/settings/settings_schema.h"

namespace cv {

namespace keys_detail {
template <class O> using BoolHandle = BoolKey<O>;
template <class O> using IntHandle = IntKey<O>;
template <class O> using ColourHandle = ColourKey<O>;
template <class O> using TextHandle = TextKey<O>;
// Wide and secret texts share TextKey, so they use the same Get and Set as plain text.
template <class O> using WideTextHandle = TextKey<O>;
template <class O> using SecretTextHandle = TextKey<O>;
template <class O> using FontStylesHandle = FontStylesKey<O>;
}  // namespace keys_detail

namespace prog {
enum class Index : uint16_t {
#define CV_PROGRAM_KEY(name, type, def, repair) name,
#include "core/settings/program_keys.def"
#undef CV_PROGRAM_KEY
  kCount
};
// type##Handle pastes in the row's type word, so a row of type Int gets an IntHandle.
#define CV_PROGRAM_KEY(name, type, def, repair)                                     \
  inline constexpr keys_detail::type##Handle<TProgramSettings> name{                \
      static_cast<uint16_t>(Index::name)};
#include "core/settings/program_keys.def"
#undef CV_PROGRAM_KEY
inline constexpr size_t kKeyCount = static_cast<size_t>(Index::kCount);
}  // namespace prog

namespace board {
enum class Index : uint16_t {
#define CV_BOARD_KEY(name, type, def, repair) name,
#include "core/settings/board_keys.def"
#undef CV_BOARD_KEY
  kCount
};
#define CV_BOARD_KEY(name, type, def, repair)                                       \
  inline constexpr keys_detail::type##Handle<TTextBoardSettings> name{              \
      static_cast<uint16_t>(Index::name)};
#include "core/settings/board_keys.def"
#undef CV_BOARD_KEY
inline constexpr size_t kKeyCount = static_cast<size_t>(Index::kCount);
}  // namespace board

}  // namespace cv
