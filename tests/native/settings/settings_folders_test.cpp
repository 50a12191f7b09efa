/*
 * Checks how ResolveSettingsFolders picks the program, roaming and local settings folders. The
 * inputs are the Windows generation, the system's app-data paths, a Portable.db marker beside the
 * program, and whether folders can be created. All file and folder access goes through the
 * FolderFacts callbacks, so the table can fake each condition and record which files were probed.
 * A second test checks the case-insensitive folder comparisons on SettingsFolders.
 */
#include "core/settings/settings_folders.h"

#include <gtest/gtest.h>

#include <set>

#include "core/base/utf.h"

namespace cv {
namespace {

TEST(SettingsFolders, RulesAsATable) {
  // The expected program folder ends in a backslash, even though facts.programFolder is given
  // without one.
  const std::u16string prog = u"C:\\Apps\\CVC\\";
  const std::u16string roam = u"C:\\Users\\u\\AppData\\Roaming";
  const std::u16string local = u"C:\\Users\\u\\AppData\\Local";
  const std::u16string roamCvc = roam + u"\\Corvane\\CVC\\";
  const std::u16string localCvc = local + u"\\Corvane\\CVC\\";
  struct Case {
    const char* what;
    int os;
    bool portableMarker;
    std::u16string roamingPath, localPath;
    std::set<std::u16string> cannotCreate;
    SettingsFolders expected;
  };
  // Fields run in the order program, roaming, local, portable. Generation 5 and newer uses
  // app-data folders, while lower or unknown generations, and the marker, keep settings beside the
  // program. When roaming cannot be created, roaming falls back to the program folder, and a
  // failed local folder becomes empty.
  const Case cases[] = {
      {"Vista, both folders", 7, false, roam, local, {}, {prog, roamCvc, localCvc, false}},
      {"XP, both folders", 6, false, roam, local, {}, {prog, roamCvc, localCvc, false}},
      {"Windows 2000", 5, false, roam, local, {}, {prog, roamCvc, localCvc, false}},
      {"portable marker wins", 7, true, roam, local, {}, {prog, prog, u"", true}},
      {"portable on an old system", 1, true, roam, local, {}, {prog, prog, u"", true}},
      {"NT 4 keeps everything beside the program", 4, false, roam, local, {}, {prog, prog, u"", false}},
      {"unknown Windows counts as old", -1, false, roam, local, {}, {prog, prog, u"", false}},
      {"roaming cannot be created", 7, false, roam, local, {roamCvc}, {prog, prog, localCvc, false}},
      {"local cannot be created", 7, false, roam, local, {localCvc}, {prog, roamCvc, u"", false}},
      {"same system paths: no local folder", 6, false, roam, roam, {}, {prog, roamCvc, u"", false}},
      {"paths differing in case only still count as different", 6, false, roam, u"C:\\USERS\\U\\APPDATA\\ROAMING",
       {}, {prog, roamCvc, u"C:\\USERS\\U\\APPDATA\\ROAMING\\Corvane\\CVC\\", false}},
      {"path with a trailing backslash", 7, false, roam + u"\\", u"", {}, {prog, roamCvc, u"", false}},
      {"no roaming path from the system", 7, false, u"", local, {}, {prog, prog, localCvc, false}},
  };
  for (const auto& c : cases) {
    FolderFacts facts;
    facts.programFolder = u"C:\\Apps\\CVC";  // without the backslash, as some callers give it
    facts.roamingAppData = c.roamingPath;
    facts.localAppData = c.localPath;
    facts.osGeneration = c.os;
    std::set<std::u16string> probed;
    // Every probed path is recorded, and only the marker file exists, and only when the case asks
    // for it.
    facts.fileExists = [&](const std::u16string& p) {
      probed.insert(p);
      return c.portableMarker && p == prog + u"Portable.db";
    };
    facts.ensureFolder = [&](const std::u16string& f) { return !c.cannotCreate.count(f); };
    EXPECT_EQ(ResolveSettingsFolders(facts), c.expected) << c.what;
    // The marker must be looked for in every case, even when the system is too old to use app-data
    // folders.
    EXPECT_TRUE(probed.count(prog + u"Portable.db")) << c.what;
  }
}

TEST(SettingsFolders, SameFolderIgnoresCase) {
  // Local matches roaming except for letter case, so the two count as the same folder. The
  // resolver table, by contrast, keeps system paths that differ only in case apart.
  SettingsFolders f{u"C:\\P\\", u"C:\\Data\\", u"c:\\DATA\\", false};
  EXPECT_FALSE(f.HasSeparateLocal());
  f.local = u"C:\\Local\\";
  EXPECT_TRUE(f.HasSeparateLocal());
  f.roaming = u"c:\\p\\";
  EXPECT_TRUE(f.RoamingIsProgram());
}

}  // namespace
}  // namespace cv
