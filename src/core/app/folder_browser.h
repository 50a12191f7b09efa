#pragma once
// The folder browser's rules that need no window: the name of a new folder and the path a chosen
// folder is handed back as.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cv {

// The first of "新建文件夹", "新建文件夹 (2)" .. "新建文件夹 (201)" that does not exist in `parent`
// (a folder path, with or without a closing "\"), as a full path; nothing when all of them exist.
std::optional<std::u16string> NewFolderPath(std::u16string_view parent,
                                            const std::function<bool(const std::u16string&)>& exists);

// A chosen folder without its closing "\"; a path of three characters or less (a drive root)
// keeps it.
std::u16string ChosenFolderPath(std::u16string_view path);

}  // namespace cv
